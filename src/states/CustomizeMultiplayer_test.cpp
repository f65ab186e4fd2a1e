#include "states/CustomizeMultiplayer.h"

#include "app/GameStateMgr.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "network/transport/LoopbackNet.h"
#include "network/transport/NetClock.h"
#include "states/testing/NetworkGameTestSupport.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using nNetControlTest::tCountingNet;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_CustomizeMultiplayer::tState_CustomizeMultiplayer;
using tCustomize = tState_CustomizeMultiplayer;

// Holds a network control on a counting transport, plus the two states the screen can lead to: the
// menu below it and the lobby it pushes.
class CustomizeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The settings are opened before Connect, which passes GetINIMgr() to the new control. The
        // name given here is the one the screen later shows as its starting session name.
        fSettings.emplace("[Network]\r\nSessionName=Road Game\r\n");
        ASSERT_TRUE(fSettings->mOpen());
        fGame.fMissions = nNetworkGameTest::Catalogue();
        fNet.fConnections = {"IP", "Modem", "Serial"};
        Connect(fNet, tNetControl::kConnectionIP);
    }
    // Replaces the network control with a fresh one on the given transport and connection type.
    // The old control is destroyed by the first assignment, so the front end has to be given the
    // new pointer before the screen is used again.
    void Connect(tNetBase& net, uint32_t type)
    {
        fControl = std::make_unique<tNetControl>();
        fControl->mSetSettings(GetINIMgr());
        fControl->mSetTransport(&net);
        fControl->mConnect();
        ASSERT_TRUE(fControl->mSelectConnection(type));
        SetFrontEndNetControl(fControl.get());
    }
    // The menu is made current first, so that leaving the screen has a state to go back to.
    // PopState followed by another Open gives a second, freshly entered visit.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("CustomizeMultiplayer"));
        Frame();
    }
    void Do(uint32_t code)
    {
        Command(code);
        Frame();
    }
    // A click on a row of a list: the row selected, the selection posted.
    void Pick(int32_t list, int32_t row)
    {
        // The row must be selected before the event is handled, because the event carries only the
        // list's id and Update asks the list for its row.
        fControls.mSelectListRow(list, row);
        tGameEvent event;
        event.fType = tCustomize::kListPick;
        event.fData[0] = static_cast<uint32_t>(list);
        tGameStateMgr::QueueEvent(event);
        Frame();
    }
    // Sets a text as if typed into its edit. It works only after Open, since the values are bound
    // in Enter; a name that is not bound gives a null pointer and fails here.
    void Type(const char* value, const std::string& text)
    {
        auto* bound = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues[value]);
        ASSERT_NE(bound, nullptr) << value;
        bound->Set(tString(text.c_str()));
    }
    // Button ids start at two players, so five players is kFirstMaxButton + 3.
    bool MaxButtonDisabled(int32_t players) { return fControls.fDisabled[tCustomize::kFirstMaxButton + players - 2]; }
    tCustomize& Screen() { return tCustomize::Instance(); }

    std::optional<nNetworkGameTest::tSettings> fSettings;
    tCountingNet fNet;
    std::unique_ptr<tNetControl> fControl;
    tRecordingState fMenu{"TestMenu", nullptr};
    // The screen goes on to the state of this name after an announce, so a recording state stands
    // there in place of the real lobby.
    tRecordingState fLobby{"multiplayer", nullptr};
};

TEST_F(CustomizeTest, MissionsAreListedByNameInAnyCaseEachRowNamingTheFirstScriptOfItsName)
{
    Open();
    // The order ignores case, and the two missions named "beta" keep a row each although both rows
    // lead to the same script.
    EXPECT_EQ(fControls.fLists[tCustomize::kMissionList], (std::vector<std::string>{"Alpha", "beta", "beta", "gamma"}));
    EXPECT_EQ(Screen().mScriptNames(), (std::vector<std::string>{"Alpha.scr", "Beta1.scr", "Beta1.scr", "Gamma.scr"}));
    EXPECT_EQ(fGame.fMissionRaces.back(), fPlayer.fRace);
    // Mission 0 is chosen: its maps, its briefing and its map drawn.
    EXPECT_EQ(fControls.fLists[tCustomize::kMapList], (std::vector<std::string>{"Alpha Near", "Alpha Far"}));
    EXPECT_EQ(Screen().mBriefing(), "Intro<Hold the line");
    EXPECT_EQ(Screen().mMap().mGetMode(), 1);
    EXPECT_EQ(Screen().mMap().mGetMapWidth(), 8);
    EXPECT_EQ(Screen().mEra(), 1);
    // The radio value is one above the era.
    EXPECT_EQ(fUI.fValues["CustomMultiplayer/GameEraTypes"], 2);
    auto* name = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues["SessionName"]);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->mGetText().mGetChars(), "Road Game");
}

TEST_F(CustomizeTest, AModemOrSerialGameKeepsTwoPlayersWhateverTheMission)
{
    for (uint32_t type : {tNetControl::kConnectionModem, tNetControl::kConnectionSerial}) {
        Connect(fNet, type);
        Open();
        for (int32_t row = 0; row < 4; ++row) {
            // Every row is tried, because choosing a mission is what would raise the limit on
            // other connections.
            Pick(tCustomize::kMissionList, row);
            EXPECT_EQ(Screen().mMaxPlayers(), 2);
            EXPECT_FALSE(MaxButtonDisabled(2));
            for (int32_t players = 3; players <= 6; ++players)
                EXPECT_TRUE(MaxButtonDisabled(players)) << players;
        }
        // Radio value 4 would mean five players; on these links the command must leave the count
        // at two.
        fUI.fValues["CustomMultiplayer/PlayerNum"] = 4;
        Do(tCustomize::kMaxPlayersChanged);
        EXPECT_EQ(Screen().mMaxPlayers(), 2);
        // The screen is left so that the next connection type starts with a new Enter.
        ASSERT_TRUE(tGameStateMgr::PopState());
    }
}

TEST_F(CustomizeTest, AMissionOfFourPlayersOnIpShowsThreeAndDisablesFiveAndSix)
{
    Open();
    // Row 1 is the first "beta", a mission for four players. The radio shows one less than the
    // count, so 3 is expected.
    Pick(tCustomize::kMissionList, 1);
    EXPECT_EQ(Screen().mMaxPlayers(), 4);
    EXPECT_EQ(fUI.fValues["CustomMultiplayer/PlayerNum"], 3);
    for (int32_t players = 2; players <= 6; ++players)
        EXPECT_EQ(MaxButtonDisabled(players), players > 4) << players;
    // Radio value 2 stands for three players, within the mission's four.
    fUI.fValues["CustomMultiplayer/PlayerNum"] = 2;
    Do(tCustomize::kMaxPlayersChanged);
    EXPECT_EQ(Screen().mMaxPlayers(), 3);
}

TEST_F(CustomizeTest, EraRadioOneTwoThreeGiveEraZeroOneTwo)
{
    Open();
    // The buttons count from 1 and the eras from 0, so values 1, 2 and 3 must give 0, 1 and 2.
    for (int32_t radio : {1, 2, 3}) {
        fUI.fValues["CustomMultiplayer/GameEraTypes"] = radio;
        Do(tCustomize::kEraChanged);
        EXPECT_EQ(Screen().mEra(), radio - 1);
    }
}

TEST_F(CustomizeTest, ASecondClickOnTheSelectedMapAnnounces)
{
    Open();
    // Enter has chosen map 0, so the first click on row 1 only selects it and no session may be
    // created yet.
    Pick(tCustomize::kMapList, 1);
    EXPECT_EQ(Screen().mSelectedMap(), 1);
    EXPECT_EQ(Screen().mMap().mGetMapWidth(), 12);
    EXPECT_EQ(fNet.Calls("CreateSession"), 0);
    // The row is now the selected one, so this click queues an announce; the further frame makes
    // sure that the queued event is handled.
    Pick(tCustomize::kMapList, 1);
    Frame();
    EXPECT_EQ(fNet.Calls("CreateSession"), 1);
    EXPECT_STREQ(Current(), "multiplayer");
}

TEST_F(CustomizeTest, WithoutANetworkMissionNothingCanBeAnnounced)
{
    fGame.fMissions.clear();
    Open();
    EXPECT_TRUE(fControls.fDisabled[tCustomize::kAnnounceButton]);
    // The message is written as key, variant and "=", the form the expected error texts below have
    // too.
    EXPECT_EQ(Screen().mBriefing(), "NoMission 0=");
    EXPECT_EQ(fControls.fFocus, tCustomize::kHiddenFocus);
}

TEST_F(CustomizeTest, TabMovesAmongTheThreeEditsEnterFocusesTheHiddenControlEscapeGoesBack)
{
    Open();
    fControls.fFocus = tCustomize::kNameEdit;
    // Starting at the name, three presses of Tab have to come back to the name.
    for (int32_t next : {tCustomize::kPasswordEdit, tCustomize::kLimitEdit, tCustomize::kNameEdit}) {
        Key(257);
        EXPECT_EQ(fControls.fFocus, next);
    }
    // From a control outside the three edits, Tab must not move the focus.
    fControls.fFocus = tCustomize::kMissionList;
    Key(257);
    EXPECT_EQ(fControls.fFocus, tCustomize::kMissionList);
    Key(kKeyEnter);
    EXPECT_EQ(fControls.fFocus, tCustomize::kHiddenFocus);
    // Escape only turns the key event into the back command; the frame lets Update carry it out.
    Key(kKeyEscape);
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
}

TEST_F(CustomizeTest, AnnounceErrorsAreShownAndTheScreenStays)
{
    // One announce that fails: the name typed, a session already listed, the network call to fail
    // with its result (null for none), and the text expected.
    struct tCase {
        const char* fName;
        const char* fListed;
        const char* fFailing;
        uint32_t fResult;
        const char* fShown;
    };
    // The cases follow the order of the checks: an empty name, a name in use apart from its case,
    // a failed search, and a failed opening. Each gets one check further than the one before, so
    // the search scripted to fail in the third must work again in the fourth.
    const tCase cases[] = {
        {"", "Other", nullptr, 0, "SessionError 3="},
        {"road GAME", "Road Game", nullptr, 0, "SessionError 0="},
        {"Road Game", "Other", "EnumSessions", kNetNoSessionGuid, "SessionError 4="},
        {"Road Game", "Other", "CreateSession", kNetCheckFailed, "SessionError 4="},
    };
    for (const tCase& c : cases) {
        tNetSessionBase listed;
        listed.fName = c.fListed;
        fNet.fSessions = {listed};
        Open();
        Type("SessionName", c.fName);
        if (c.fFailing != nullptr)
            fNet.Script(c.fFailing, c.fResult);
        Do(tCustomize::kAnnounce);
        EXPECT_EQ(Screen().mBriefing(), c.fShown) << c.fName;
        EXPECT_STREQ(Current(), "CustomizeMultiplayer");
        ASSERT_TRUE(tGameStateMgr::PopState());
    }
    // Only the last case gets as far as creating a session, and the failed attempt is counted.
    EXPECT_EQ(fNet.Calls("CreateSession"), 1);
}

TEST_F(CustomizeTest, TheRecordKeepsTypedValuesToItsWidths)
{
    Open();
    struct tCase {
        const char* fLimit;
        float fSpeed;
        uint16_t fExpectedLimit;
        uint8_t fExpectedSpeed;
    };
    // Limits are cut at the first character that is not a digit and held at 65535. Speeds are
    // rounded and held to 0-11: 7.4 gives 7, 6.5 gives 7, 11.6 gives 11 and -3 gives 0.
    for (const tCase& c : {tCase{"300", 7.0f, 300, 7}, tCase{"70000", 7.4f, 65535, 7}, tCase{"12ab", 11.6f, 12, 11},
                           tCase{"", -3.0f, 0, 0}, tCase{"65535", 6.5f, 65535, 7}}) {
        Type("BPVLimit", c.fLimit);
        auto* speed = dynamic_cast<tMinMaxFloat*>(fControls.fBoundValues["GameSpeed"]);
        ASSERT_NE(speed, nullptr);
        speed->mSetValue(c.fSpeed);
        const tNetControl::tSessionParams params = Screen().MakeRecord();
        EXPECT_EQ(params.fPointLimit, c.fExpectedLimit) << c.fLimit;
        EXPECT_EQ(params.fGameSpeed, c.fExpectedSpeed) << c.fSpeed;
    }
}

// Started by a lobby program: the announce completes the lobby's connection instead of
// opening a session, and the fleet's first ship takes the next free id.
TEST_F(CustomizeTest, ALobbyLaunchedGameCompletesTheLobbysConnection)
{
    // Reading the lobby's settings raises the flag that makes mAnnounce skip the name check, the
    // session search and the opening.
    ASSERT_TRUE(fControl->mReadLobbySettings());
    ASSERT_TRUE(fControl->GetLobbyFlag());
    Open();
    Do(tCustomize::kAnnounce);
    EXPECT_EQ(fNet.Calls("ConnectFromLobby"), 1);
    EXPECT_EQ(fNet.Calls("CreateSession"), 0);
    EXPECT_EQ(fNet.Calls("EnumSessions"), 0);
    EXPECT_EQ(fPlayer.fShipIds.back(), std::make_pair(4242, 0));
    EXPECT_EQ(fSession.fTakenAsHost, std::vector<bool>{true});
    EXPECT_STREQ(Current(), "multiplayer");
    // Two states are on top of the menu here: the lobby, then the set-up screen.
    ASSERT_TRUE(tGameStateMgr::PopState());
    ASSERT_TRUE(tGameStateMgr::PopState());
    // A failed lobby connection shows the error and stays.
    fNet.Script("ReadLobbySettings", kNetCheckFailed);
    Open();
    Do(tCustomize::kAnnounce);
    EXPECT_EQ(Screen().mBriefing(), "SessionError 4=");
    EXPECT_STREQ(Current(), "CustomizeMultiplayer");
}

// The screen on the first of two loopback ends offering "IP"; a second network control
// on the other end looks for the game.
class CustomizeLoopbackTest : public CustomizeTest {
protected:
    void SetUp() override
    {
        // The base set-up connects to the counting network first; the Connect below then replaces
        // that control with one on the loopback's host end.
        CustomizeTest::SetUp();
        fClock.mSet(1000);
        fHostEnd = fHub.mAddEnd();
        fPeerEnd = fHub.mAddEnd();
        Connect(*fHostEnd, tNetControl::kConnectionIP);
        fPeer.mSetSettings(GetINIMgr());
        fPeer.mSetTransport(fPeerEnd);
        fPeer.mConnect();
        // Both controls must be on the same connection type, as the peer later searches for the
        // host's session over it.
        ASSERT_TRUE(fPeer.mSelectConnection(tNetControl::kConnectionIP));
    }

    // The hub is built from the clock, so the clock has to be declared before it.
    tSteppingNetClock fClock;
    tLoopbackHub fHub{fClock, 0, "IP"};
    tLoopbackNet* fHostEnd = nullptr;
    tLoopbackNet* fPeerEnd = nullptr;
    tNetControl fPeer;
};

TEST_F(CustomizeLoopbackTest, AnnouncingOpensTheSessionWithItsRecordAndMostPlayers)
{
    // Only the first of the two settings is on, so the record may carry the flag for races but not
    // the one for points.
    nNetworkGameTest::tSettings settings("[Network]\r\nHideRaceFromOthers=1\r\nHideBPVFromOthers=0\r\n");
    ASSERT_TRUE(settings.mOpen());
    Open();
    Pick(tCustomize::kMissionList, 2);  // the second "beta" row names the first's script
    // The map is picked after the mission, because choosing a mission goes back to map 0.
    Pick(tCustomize::kMapList, 1);
    fUI.fValues["CustomMultiplayer/GameEraTypes"] = 3;
    Do(tCustomize::kEraChanged);
    Type("SessionName", "Road Game");
    Type("SessionPassword", "sesame");
    Type("BPVLimit", "70000");
    dynamic_cast<tMinMaxFloat*>(fControls.fBoundValues["GameSpeed"])->mSetValue(7.4f);
    // A second click on the selected map starts the announce.
    Pick(tCustomize::kMapList, 1);
    Frame();
    EXPECT_STREQ(Current(), "multiplayer");
    EXPECT_TRUE(fControl->mIsHost());
    EXPECT_EQ(fSession.fTakenAsHost, std::vector<bool>{true});
    EXPECT_EQ(fPlayer.fPlayModes.back(), 5);
    // Every team of the chosen mission has three ships' strengths of the limit.
    ASSERT_FALSE(fGame.fStrengths.empty());
    EXPECT_EQ(fGame.fStrengths.back().first, "Beta1.scr");
    const tShipStrength ship(-1, -1, 0, 65535);
    // The mission has three ships per player, and the typed 70000 is held at 65535, which each
    // ship's strength repeats.
    EXPECT_EQ(fGame.fStrengths.back().second, tStrength(std::vector<tShipStrength>(3, ship)));
    bool found = false;
    // The peer's search shows what was really published, not just what the screen meant to send.
    const auto& sessions = fPeer.EnumerateSessions(found, 1);
    ASSERT_TRUE(found);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].fName, "Road Game");
    // The limit comes from the chosen mission, as the players radio was not touched.
    EXPECT_EQ(sessions[0].fMaxPlayers, 4);
    ASSERT_TRUE(sessions[0].mHasParams());
    tNetControl::tSessionParams expected;
    expected.fScenarioId = MissionNameHash("Beta1.scr");
    expected.fMapIndex = 1;
    expected.fGameSpeed = 7;
    expected.fEra = 2;
    expected.fPointLimit = 65535;
    expected.fFlags = tNetControl::tSessionParams::kHideRacesFlag;
    EXPECT_EQ(sessions[0].fParams, expected);
    EXPECT_EQ(fControl->GetSessionPassword(), "sesame");
    // The first pop leaves the lobby and the second leaves the set-up screen, which ends the
    // binding of the password.
    ASSERT_TRUE(tGameStateMgr::PopState());
    ASSERT_TRUE(tGameStateMgr::PopState());
    // Exit empties the password.
    EXPECT_EQ(fControls.fBoundValues.count("SessionPassword"), 0u);
}

}  // namespace
