/*
 * Drives the multiplayer game browser through its screen interface, with scripted transport
 * results and hand-stepped time in place of a live network. Most tests put sessions in the
 * counting transport, open the browser over a menu state, send commands or list picks, and step
 * frames. They then check the lists, the texts and map, the transport call counts and the current
 * state. Joins take more than one frame, so the number of Frame calls between a command and its
 * check matters. The last test uses two loopback ends instead, with one control hosting and the
 * other joining.
 */
#include "states/GameBrowser.h"

#include "app/GameStateMgr.h"
#include "network/NetControl.h"
#include "network/msg/NetEntityIds.h"
#include "network/testing/CountingNet.h"
#include "network/transport/LoopbackNet.h"
#include "network/transport/NetClock.h"
#include "states/testing/NetworkGameTestSupport.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using nNetControlTest::tCountingNet;
using nNetworkGameTest::Record;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_GameBrowser::tState_GameBrowser;
using tBrowser = tState_GameBrowser;

// Builds a session as the browser would find it on the network. The game settings travel as the
// serialized bytes of params, so the browser has to decode them again. The first id byte is the
// length of the name, so "Peer Clash" gives 10, while names of equal length such as "A" and "B"
// give the same byte. A test that needs distinct ids must use names of different lengths.
tNetSessionBase Game(const std::string& name, const tNetControl::tSessionParams& params, uint16_t players = 4)
{
    tNetSessionBase session;
    session.fName = name;
    session.fCurrentPlayers = 1;
    const auto bytes = params.mWrite();
    session.mSetLimitAndData(players, bytes.data(), static_cast<uint32_t>(bytes.size()));
    session.fGuid.fBytes[0] = static_cast<uint8_t>(name.size());
    return session;
}

// Fixture with a real net control over a counting transport. The recording states carry the names
// of the states that the browser moves on to, so a test sees where it went by comparing Current().
class BrowserTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        fGame.fMissions = nNetworkGameTest::Catalogue();
        fNet.fConnections = {"IP"};
        fControl.mSetTransport(&fNet);
        fControl.mConnect();
        // The browser starts with a connection already selected. The failed search test relies on
        // this when it checks that the connection has been released.
        ASSERT_TRUE(fControl.mSelectConnection(tNetControl::kConnectionIP));
        SetFrontEndNetControl(&fControl);
    }
    // Puts a menu state below the browser, so that popping the browser has a state to return to.
    // The one frame runs the first search, and the tests count from that single EnumSessions call.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("GameBrowser"));
        Frame();
    }
    void Do(uint32_t code)
    {
        Command(code);
        Frame();
    }
    // Imitates a click in a list. The event carries the column but not the row, so the row must be
    // set in the control before the frame handles the event.
    void Pick(int32_t column, int32_t row)
    {
        fControls.mSelectListRow(column, row);
        tGameEvent event;
        event.fType = tBrowser::kListPick;
        event.fData[0] = static_cast<uint32_t>(column);
        tGameStateMgr::QueueEvent(event);
        Frame();
    }
    // The next timed refresh.
    void Refresh()
    {
        // Time is counted in microseconds, and the extra one takes the clock past the due time
        // instead of exactly onto it.
        Advance(static_cast<int64_t>(Screen().mInterval()) + 1);
        Frame();
    }
    std::vector<std::string>& Column(int32_t id) { return fControls.fLists[id]; }
    // Gives the selected row of each column in kColumns order, so one comparison shows whether the
    // four lists are in step.
    std::vector<int32_t> Selections()
    {
        std::vector<int32_t> rows;
        for (int32_t column : tBrowser::kColumns)
            rows.push_back(fControls.mGetListSelection(column));
        return rows;
    }
    tBrowser& Screen() { return tBrowser::Instance(); }

    // Declared before fControl, which holds a pointer to it. Members are destroyed in reverse
    // order, so the transport outlives the control.
    tCountingNet fNet;
    tNetControl fControl;
    tRecordingState fMenu{"TestMenu", nullptr};
    tRecordingState fLobby{"multiplayer", nullptr};
    tRecordingState fConnections{"GameConnections", nullptr};
    tRecordingState fCustomize{"CustomizeMultiplayer", nullptr};
};

TEST_F(BrowserTest, GamesAreListedInFourColumnsWithTheirDetails)
{
    fNet.fSessions = {Game("Peer Clash", Record("Beta1.scr"), 4), Game("Second", Record("Gamma.scr", 0), 3)};
    Open();
    EXPECT_EQ(Column(tBrowser::kNameColumn), (std::vector<std::string>{"Peer Clash", "Second"}));
    EXPECT_EQ(Column(tBrowser::kScenarioColumn), (std::vector<std::string>{"beta", "gamma"}));
    // Both sessions have one current player, so 4 and 3 show that this column gives the player
    // limit.
    EXPECT_EQ(Column(tBrowser::kPlayersColumn), (std::vector<std::string>{"4", "3"}));
    EXPECT_EQ(Column(tBrowser::kSpeedColumn), (std::vector<std::string>{"7", "7"}));
    EXPECT_EQ(Screen().mSelected(), "Peer Clash");
    EXPECT_TRUE(Screen().mCompatible());
    EXPECT_EQ(Screen().mTitle(), "~F:Sans12~beta");
    EXPECT_EQ(Screen().mDetails(), "~F:Sans10~Hold the line");
    EXPECT_EQ(Screen().mMap().mGetMode(), 1);
    EXPECT_EQ(Screen().mMap().mGetMapWidth(), 12);
    // A briefing without "<" gives an empty details text.
    Pick(tBrowser::kSpeedColumn, 1);
    EXPECT_EQ(Screen().mTitle(), "~F:Sans12~gamma");
    EXPECT_EQ(Screen().mDetails(), "");
    EXPECT_EQ(Screen().mMap().mGetMapWidth(), 8);
}

TEST_F(BrowserTest, TheListRefreshesEveryFiveSecondsThenEveryFifthOfASecondAfterJoin)
{
    fNet.fSessions = {Game("Peer Clash", Record("Beta1.scr"))};
    Open();
    EXPECT_EQ(fNet.Calls("EnumSessions"), 1);
    Advance(4900000);
    Frame();
    EXPECT_EQ(fNet.Calls("EnumSessions"), 1);
    Advance(200000);
    Frame();
    EXPECT_EQ(fNet.Calls("EnumSessions"), 2);
    // The failed join keeps the browser on the screen, so that later refreshes can still be
    // counted.
    fNet.Script("JoinSession", kNetCheckFailed);
    Do(tBrowser::kJoin);
    EXPECT_EQ(Screen().mInterval(), 200000.0);
    Frame();
    EXPECT_EQ(fNet.Calls("JoinSession"), 1);
    // The refresh due comes at its time, the later ones every 0.2 s.
    Advance(5000001);
    Frame();
    EXPECT_EQ(fNet.Calls("EnumSessions"), 3);
    Advance(150000);
    Frame();
    EXPECT_EQ(fNet.Calls("EnumSessions"), 3);
    Advance(100000);
    Frame();
    EXPECT_EQ(fNet.Calls("EnumSessions"), 4);
}

TEST_F(BrowserTest, AGameOfAnotherVersionIsRefusedBeforeAnyTraffic)
{
    fNet.fSessions = {Game("Old Game", Record("Beta1.scr", 1, 45))};
    Open();
    EXPECT_FALSE(Screen().mCompatible());
    Do(tBrowser::kJoin);
    // A compatible game would reach the transport in this second frame, so the zero count below
    // means that the join was refused and not merely delayed.
    Frame();
    EXPECT_EQ(Screen().mDetails(), "JoinStatus 8=");
    EXPECT_EQ(fNet.Calls("JoinSession"), 0);
}

// A join spans two frames. The frame of the command shows status 0, and the next one calls the
// transport and shows the result. A failure leaves the session and stays in the browser.
TEST_F(BrowserTest, AFailedOrRefusedJoinIsShownAndTheSessionLeft)
{
    fNet.fSessions = {Game("Peer Clash", Record("Beta1.scr"))};
    const struct {
        uint32_t fTransport;
        const char* fShown;
    } cases[] = {{kNetCheckFailed, "JoinStatus 1="}, {1136, "JoinStatus 9="}};
    for (const auto& c : cases) {
        Open();
        auto* password = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues["SessionPassword"]);
        ASSERT_NE(password, nullptr);
        password->Set(tString("sesame"));
        // The call counts run on through both cases, so the check is made against the count before
        // this join.
        const int left = fNet.Calls("LeaveSession");
        fNet.Script("JoinSession", c.fTransport);
        Do(tBrowser::kJoin);
        EXPECT_EQ(Screen().mDetails(), "JoinStatus 0=");
        Frame();
        EXPECT_EQ(Screen().mDetails(), c.fShown);
        EXPECT_EQ(fNet.Calls("LeaveSession"), left + 1);
        EXPECT_EQ(fNet.fPassword, "sesame");
        EXPECT_STREQ(Current(), "GameBrowser");
        ASSERT_TRUE(tGameStateMgr::PopState());
        // Leaving the browser clears the password, so the second case starts with an empty one.
        EXPECT_EQ(password->mGetText().mLength(), 0u);
    }
}

TEST_F(BrowserTest, GamesOfAnUnknownMissionOrNoScenarioAreNotListed)
{
    tNetControl::tSessionParams none = Record("Beta1.scr");
    none.fScenarioId = 0;
    // The first two sessions are dropped for different reasons: a mission that is not in the
    // catalogue, and a scenario id of 0. The third then becomes row 0 and is selected.
    fNet.fSessions = {Game("Stranger", Record("Elsewhere.scr")), Game("Bare", none),
                      Game("Peer Clash", Record("Alpha.scr"))};
    Open();
    EXPECT_EQ(Column(tBrowser::kNameColumn), std::vector<std::string>{"Peer Clash"});
    EXPECT_EQ(Screen().mSelected(), "Peer Clash");
}

// A refresh keeps the selection while its game is still listed. "C" stays on row 2 through the
// first refresh, and once it is gone the selection falls back to row 0 in the four columns.
TEST_F(BrowserTest, AGameGoneFromTheNextRefreshMovesTheSelectionToTheFirst)
{
    fNet.fSessions = {Game("A", Record("Alpha.scr")), Game("B", Record("Beta1.scr")), Game("C", Record("Gamma.scr"))};
    Open();
    Pick(tBrowser::kNameColumn, 2);
    EXPECT_EQ(Screen().mSelected(), "C");
    Refresh();
    EXPECT_EQ(Screen().mSelected(), "C");
    EXPECT_EQ(Selections(), (std::vector<int32_t>{2, 2, 2, 2}));
    fNet.fSessions = {Game("A", Record("Alpha.scr")), Game("B", Record("Beta1.scr"))};
    Refresh();
    EXPECT_EQ(Screen().mSelected(), "A");
    EXPECT_EQ(Selections(), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(BrowserTest, AClickInAnyColumnSelectsTheSameRowInTheOthers)
{
    fNet.fSessions = {Game("A", Record("Alpha.scr")), Game("B", Record("Beta1.scr")), Game("C", Record("Gamma.scr"))};
    Open();
    for (int32_t column : tBrowser::kColumns) {
        // The remainder keeps the row within the three games. Adding 1 makes the name column pick
        // row 1, since row 0 is selected from the start and would prove nothing.
        const int32_t row = (column - tBrowser::kNameColumn + 1) % 3;
        Pick(column, row);
        EXPECT_EQ(Selections(), std::vector<int32_t>(4, row));
        EXPECT_EQ(Screen().mSelected(), Column(tBrowser::kNameColumn)[static_cast<std::size_t>(row)]);
    }
}

TEST_F(BrowserTest, WhileTheExitConfirmationShowsJoinAndUpdateDoNothing)
{
    fNet.fSessions = {Game("Peer Clash", Record("Beta1.scr"))};
    Open();
    Key(kKeyEscape);
    Frame();
    EXPECT_TRUE(Screen().mIsConfirmingExit());
    EXPECT_EQ(fUI.fShown.count(kExitConfirmScene), 1u);
    const int searches = fNet.Calls("EnumSessions");
    Do(tBrowser::kJoin);
    Do(tBrowser::kUpdate);
    Frame();
    EXPECT_EQ(fNet.Calls("EnumSessions"), searches);
    EXPECT_EQ(fNet.Calls("JoinSession"), 0);
    EXPECT_EQ(Screen().mDetails(), "~F:Sans10~Hold the line");
    Do(tBrowser::kCancelQuit);
    EXPECT_FALSE(Screen().mIsConfirmingExit());
    Do(tBrowser::kUpdate);
    // Exactly one more search shows that the Update sent during the confirmation was dropped and
    // not held back until the cancel.
    EXPECT_EQ(fNet.Calls("EnumSessions"), searches + 1);
}

TEST_F(BrowserTest, AnEmptyListClearsTheMapAndBothTexts)
{
    fNet.fSessions = {Game("Peer Clash", Record("Beta1.scr"))};
    Open();
    EXPECT_EQ(Screen().mMap().mGetMode(), 1);
    fNet.fSessions.clear();
    // Update searches at once, without waiting for the five seconds to pass.
    Do(tBrowser::kUpdate);
    EXPECT_EQ(Screen().mMap().mGetMode(), 0);
    EXPECT_EQ(Screen().mTitle(), "");
    EXPECT_EQ(Screen().mDetails(), "");
    EXPECT_EQ(Screen().mSelected(), "");
}

TEST_F(BrowserTest, AMapPastTheMissionsMapsShowsNoMap)
{
    // Map index 9 lies beyond the maps of the mission. The game is still listed with its title,
    // but the map view stays in mode 0, while index 0 of the same mission shows a map.
    fNet.fSessions = {Game("Far", Record("Beta1.scr", 9)), Game("Near", Record("Beta1.scr", 0))};
    Open();
    EXPECT_EQ(Screen().mTitle(), "~F:Sans12~beta");
    EXPECT_EQ(Screen().mMap().mGetMode(), 0);
    Pick(tBrowser::kNameColumn, 1);
    EXPECT_EQ(Screen().mMap().mGetMode(), 1);
}

TEST_F(BrowserTest, AFailedSearchReleasesTheConnectionAndGoesToTheConnections)
{
    // Scripted before Open, so the failure meets the first search and the browser gives way within
    // its opening frame.
    fNet.Script("EnumSessions", kNetNoSessionGuid);
    Open();
    EXPECT_STREQ(Current(), "GameConnections");
    EXPECT_FALSE(fControl.IsConnectionSelected());
}

TEST_F(BrowserTest, CreateGoesToTheGamesSetUp)
{
    Open();
    Do(tBrowser::kCreate);
    EXPECT_STREQ(Current(), "CustomizeMultiplayer");
}

TEST_F(BrowserTest, TheScriptedStartJoinsTheGameOfItsNameInAnyCase)
{
    fGame.fAutoRun = fGame.fMultiPlayer = true;
    fGame.fMultiGameName = "road game";
    fNet.fSessions = {Game("Other", Record("Alpha.scr")), Game("Road Game", Record("Beta1.scr"))};
    fNet.Script("JoinSession", kNetCheckFailed);
    Open();
    EXPECT_EQ(Screen().mSelected(), "Road Game");
    EXPECT_EQ(Selections(), std::vector<int32_t>(4, 1));
    // No command is sent here. The scripted start walks through the same two frames as a pressed
    // Join, first the status and then the transport call.
    Frame();
    EXPECT_EQ(Screen().mDetails(), "JoinStatus 0=");
    Frame();
    EXPECT_EQ(fNet.Calls("JoinSession"), 1);
    EXPECT_EQ(fNet.fPassword, "");
}

// Started by a lobby program: the browser waits for the lobby's connection (a dot a
// try), then goes on to the lobby; Create, Join and Update do nothing.
TEST_F(BrowserTest, ALobbyLaunchedBrowserWaitsForTheLobbysConnection)
{
    // This read succeeds before the failure is scripted, so the failure falls on the browser's own
    // try during Open and adds the one dot. The next try, after the refresh interval, succeeds.
    ASSERT_TRUE(fControl.mReadLobbySettings());
    fNet.Script("ReadLobbySettings", kNetCheckFailed);
    Open();
    EXPECT_EQ(Screen().mDetails(), "JoinStatus 0=.");
    Do(tBrowser::kCreate);
    Do(tBrowser::kJoin);
    Do(tBrowser::kUpdate);
    EXPECT_STREQ(Current(), "GameBrowser");
    EXPECT_EQ(fNet.Calls("EnumSessions"), 0);
    Refresh();
    EXPECT_STREQ(Current(), "multiplayer");
    EXPECT_EQ(fSession.fTakenAsHost, std::vector<bool>{false});
    EXPECT_EQ(fPlayer.fShipIds.back(), std::make_pair(4242, 0));
}

// The browser on the second of two loopback ends offering "IP"; the first hosts.
TEST_F(ScreenTest, AJoinOverLoopbackTakesTheLocalPlayerAndGoesToTheLobby)
{
    tSteppingNetClock clock;
    clock.mSet(1000);
    tLoopbackHub hub(clock, 0, "IP");
    tLoopbackNet* hostEnd = hub.mAddEnd();
    tLoopbackNet* joinEnd = hub.mAddEnd();
    tNetControl host;
    host.mSetTransport(hostEnd);
    host.mConnect();
    ASSERT_TRUE(host.mSelectConnection(tNetControl::kConnectionIP));
    host.SetSessionNameAndPassword("Peer Clash", "");
    // The session must be open and its parameters published before the browser's first frame, or
    // the search would have no game to list.
    ASSERT_TRUE(host.mOpenSession());
    ASSERT_TRUE(host.SetSessionParams(Record("Beta1.scr"), 4));
    tNetControl joiner;
    joiner.mSetTransport(joinEnd);
    joiner.mConnect();
    ASSERT_TRUE(joiner.mSelectConnection(tNetControl::kConnectionIP));
    SetFrontEndNetControl(&joiner);
    fGame.fMissions = nNetworkGameTest::Catalogue();
    tRecordingState menu("TestMenu", nullptr);
    tRecordingState lobby("multiplayer", nullptr);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&menu));
    ASSERT_TRUE(tGameStateMgr::PushStateByName("GameBrowser"));
    Frame();
    EXPECT_EQ(tBrowser::Instance().mSelected(), "Peer Clash");
    ASSERT_TRUE(tBrowser::Instance().mCompatible());
    Command(tBrowser::kJoin);
    Frame();
    Frame();
    EXPECT_STREQ(Current(), "multiplayer");
    EXPECT_EQ(fSession.fTakenAsHost, std::vector<bool>{false});
    // The host is the first player, so the joining side gets player id 2, and its ship id is the
    // first in that player's range.
    EXPECT_EQ(joiner.GetLocalPlayerId(), 2);
    EXPECT_EQ(fPlayer.fShipIds.back(), std::make_pair(nEntityIds::FirstIdOfPlayer(2), 0));
    // The pops come while the local states and the joiner still exist.
    ASSERT_TRUE(tGameStateMgr::PopState());
    ASSERT_TRUE(tGameStateMgr::PopState());
}

}  // namespace
