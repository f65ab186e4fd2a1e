// The game control commands: the quit menu and its answers, closing the battle session,
// the screen that follows the battle, mission ends and the speeds.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "app/GameStateMgr.h"
#include "battle/screen/BattleKeyBindings.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/command_tests/CommandTestWorld.h"
#include "fx/present/Visual3D.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "ui/ShipFilterLists.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nGameControlTest {

using namespace nCommandTest;
using tState_Namespace_Tactical::FloatField;
using tState_Namespace_Tactical::FollowUpState;
using tState_Namespace_Tactical::tBattleNetMessage;
using tState_Namespace_Tactical::tState_Tactical;

class GameControl : public tCommandKit {
protected:
    // Keeps the type of each dispatched event in order, so a test can see which further commands a
    // command set off.
    struct tSeen : tState_Namespace_Tactical::tDispatchObserver {
        void mDispatched(const tGameEvent& event, int32_t) override { fCodes.push_back(event.fType); }
        std::vector<uint32_t> fCodes;
    };
    // Looks for the whole entry, so the text must match the scene log exactly, size included:
    // "show A3_QuitGame 640x480".
    bool Shown(const std::string& entry) const
    {
        return std::find(fServices.fScenes.begin(), fServices.fScenes.end(), entry) != fServices.fScenes.end();
    }
    nBattleKit::tKitInterface& Interface() { return *dynamic_cast<nBattleKit::tKitInterface*>(State().mInterface()); }
    // Message 17 without fields, on the local queue. The tests below take it as the sign that the
    // session was closed.
    static tBattleNetMessage EndGame() { return {17, -1, 0.0, {}, tBattleNetMessage::kLocalQueue}; }
};

// The same command opens and closes the menu. Opening adds one pause level and closing must take
// it away again, or the game would stay paused behind a menu that is gone.
TEST_F(GameControl, EscapeTwiceInALocalGamePausesShowsTheMenuAndResumes)
{
    Run(0x10002);
    EXPECT_EQ(tGameStateMgr::PauseDepth(), 1);
    EXPECT_TRUE(Shown("show A3_QuitGame 640x480"));
    EXPECT_TRUE(State().IsQuitMenuArmed());
    EXPECT_TRUE(State().IsQuitMenuShown());
    Run(0x10002);
    EXPECT_TRUE(Shown("unload A3_QuitGame"));
    EXPECT_EQ(tGameStateMgr::PauseDepth(), 0);
    EXPECT_FALSE(State().IsQuitMenuShown());
}

TEST_F(GameControl, CampaignsHaveTheirOwnQuitMenuAndTheOnlineOneWaitsForTheWarp)
{
    fServices.fGameType = 4;
    Run(0x10002);
    EXPECT_TRUE(Shown("show A3_CampaignQuit 640x480"));
    // Answers the first menu before the game type changes. The scene log is then cleared, so the
    // next check sees only what type 5 does, and the pause depth of 0 shows that the first menu's
    // pause was released.
    Run(0x10104);
    fServices.fScenes.clear();
    fServices.fGameType = 5;
    Run(0x10002);
    EXPECT_TRUE(fServices.fScenes.empty()) << "the ship is still in the battle";
    EXPECT_EQ(tGameStateMgr::PauseDepth(), 0);
    // Nothing but the ship's warping out changes between the two attempts, so it alone decides
    // whether the menu of type 5 appears.
    fShip->SetWarpingOut(true);
    Run(0x10002);
    EXPECT_TRUE(Shown("show A3_CampaignQuit 640x480")) << "warped out";
}

TEST_F(GameControl, ConfirmNewGameLeavesAFilmAndOtherwiseGoesToTheMainMenu)
{
    // A next state that differs from the expected one proves that the command overwrites it.
    State().SetNextState("Elsewhere");
    fServices.fGameType = 2;
    // Pausing is counted, so two calls make two levels; the command must undo both, not just one.
    tGameStateMgr::SetPaused(true);
    tGameStateMgr::SetPaused(true);
    Run(0x10102);
    EXPECT_EQ(tGameStateMgr::PauseDepth(), 0) << "every level resumed";
    EXPECT_EQ(State().GetNextState(), "SelectGame");
    EXPECT_EQ(fServices.fGameType, 0);
    EXPECT_EQ(fServices.fTexts, std::vector<std::string>{"CloseSession#0 FFFFFF00"});
    EXPECT_EQ(fServices.fMessages, std::vector<tBattleNetMessage>{EndGame()});
}

TEST_F(GameControl, ConfirmAbortPostsTheAbortAndClosesAfterThreeSeconds)
{
    fServices.fLocalPlayer = 3;
    // The value 9 set for local player 3 must come back as the second value of the posted script
    // event.
    fServices.fPlayerValues[3] = 9;
    fServices.fLocalHost = false;
    Run(0x10103);
    ASSERT_EQ(fServices.fScriptEvents.size(), 1u);
    EXPECT_EQ(fServices.fScriptEvents[0].fEvent, 0x80000);
    EXPECT_EQ(fServices.fScriptEvents[0].fValues, (std::array<int32_t, 5>{2, 9, 0, 0, 0}));
    EXPECT_EQ(fServices.fScriptEvents[0].fReals, (std::array<float, 5>{}));
    // The clock counts microseconds, so three seconds are 3000000. The sum can be taken after the
    // command because only AdvanceMillis moves the clock here.
    const double close = fServices.fNowMicros + 3000000.0;
    EXPECT_EQ(State().GetCloseTime(), close);
    // On its own this mission end would ask for four seconds. The pending close time wins over it
    // and over the repeated abort, which also posts no second script event.
    Queue(0x206, 4);
    Run(0x10103);
    EXPECT_EQ(State().GetCloseTime(), close) << "a later end does not move the close time";
    EXPECT_EQ(fServices.fScriptEvents.size(), 1u);
    // 3001 ms is just past the three seconds. The first frame may close the session; the second
    // shows that the message is not sent again.
    AdvanceMillis(3001.0);
    Frame();
    Frame();
    EXPECT_EQ(fServices.fMessages, std::vector<tBattleNetMessage>{EndGame()}) << "closes once";
}

TEST_F(GameControl, MissionEndsSetTheCloseTimeAndTheFollowUp)
{
    Queue(0x206, 4);
    Frame();
    // The parameter is the delay in seconds: 4 gives the current time plus 4000000 microseconds.
    EXPECT_EQ(State().GetCloseTime(), fServices.fNowMicros + 4000000.0);
    EXPECT_EQ(fServices.fMissionOverNotices, 1);
    // A pending close time is not replaced by a later end, so it is cleared before each further
    // case.
    State().SetCloseTime(0.0);
    Run(0x205);
    EXPECT_EQ(State().GetNextState(), "EndCampaign");
    State().SetCloseTime(0.0);
    fServices.fNetworkGame = true;
    fServices.fLobbyFlag = true;
    Run(0x205);
    // The counts cover the whole test, so 1 also shows that the two local mission ends before did
    // not quit.
    EXPECT_EQ(fServices.fQuits, 1);
    EXPECT_EQ(fServices.fSessionCloses, 1);
}

// No command is sent here: switching the state alone must quit and close the session, once each.
TEST_F(GameControl, LeavingWithTheLobbyFlagQuitsOnce)
{
    fServices.fLobbyFlag = true;
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    EXPECT_EQ(fServices.fQuits, 1);
    EXPECT_EQ(fServices.fSessionCloses, 1);
}

// (network, game type, film, stacked screen) and the screen that follows.
struct tFollowUpCase {
    bool fNetwork;
    int32_t fGameType;
    bool fFilm;
    const char* fStacked;
    const char* fState;
};

// In a network game the film and the stacked screen do not matter. In a local game types 2, 4 and
// 5 lead to ContinueCampaign, type 0 to SelectGame or, with a film, FilmRoom. Types 1 and 3 lead
// to EndSkirmish without a film; with one, the stacked EndSkirmish is kept, and with nothing
// stacked FilmRoom follows.
TEST_F(GameControl, LeavingChoosesTheFollowingScreen)
{
    const std::vector<tFollowUpCase> cases = {
        {true, 0, false, nullptr, "SelectGame"},        {true, 1, false, nullptr, "ContinueCampaign"},
        {true, 3, false, nullptr, "ContinueCampaign"},  {true, 5, true, "FilmRoom", "ContinueCampaign"},
        {false, 0, true, nullptr, "FilmRoom"},          {false, 0, true, "", "FilmRoom"},
        {false, 0, true, "FilmRoom", "FilmRoom"},       {false, 0, false, "FilmRoom", "SelectGame"},
        {false, 1, false, "skirmish", "EndSkirmish"},   {false, 3, false, nullptr, "EndSkirmish"},
        {false, 1, true, "EndSkirmish", "EndSkirmish"}, {false, 3, true, nullptr, "FilmRoom"},
        {false, 2, false, nullptr, "ContinueCampaign"}, {false, 4, true, "EndSkirmish", "ContinueCampaign"},
        {false, 5, false, nullptr, "ContinueCampaign"},
    };
    for (const tFollowUpCase& c : cases)
        EXPECT_STREQ(FollowUpState(c.fNetwork, c.fGameType, c.fFilm, c.fStacked), c.fState)
            << c.fNetwork << " " << c.fGameType << " " << c.fFilm << " " << (c.fStacked ? c.fStacked : "-");
    // The table above calls the function directly; this goes through the command. Type 2 gives
    // ContinueCampaign, the session is left once, and the screen waits before its fade instead of
    // switching at once.
    fServices.fGameType = 2;
    Run(0x105);
    EXPECT_EQ(State().GetNextState(), "ContinueCampaign");
    EXPECT_EQ(fServices.fSessionLeaves, 1);
    EXPECT_EQ(State().GetLeaveStage(), tState_Tactical::tLeave::kWaitBeforeFade);
}

// Speed level before, command, film, and the message's level (0: none), the text.
struct tSpeedCase {
    int32_t fLevel;
    uint32_t fCode;
    int32_t fExpectedLevel;
    // Null means that no text may appear, as happens when the level is already at its limit.
    const char* fText;
};

// Levels run from 1 to 11. The text number is 30 plus the new level: 5 raised to 6 shows
// HUDText#36, and 5 lowered to 4 shows HUDText#34.
TEST_F(GameControl, GameSpeedStepsInALocalGame)
{
    const std::vector<tSpeedCase> cases = {
        {11, 0x1001A, 11, nullptr},
        {5, 0x1001A, 6, "HUDText#2+1: HUDText#36 FFFF0000"},
        {5, 0x1001B, 4, "HUDText#2-1: HUDText#34 FFFF0000"},
        {1, 0x1001B, 1, nullptr},
    };
    for (const tSpeedCase& c : cases) {
        SCOPED_TRACE(c.fLevel);
        fServices.fTexts.clear();
        fServices.fMessages.clear();
        fServices.fSpeedLevel = c.fLevel;
        Run(c.fCode);
        // The message goes out even at a limit, carrying the unchanged level; only the text is
        // left out.
        EXPECT_EQ(fServices.fMessages,
                  (std::vector<tBattleNetMessage>{{30, -1, 0.0, {FloatField(static_cast<float>(c.fExpectedLevel))}}}));
        EXPECT_EQ(fServices.fTexts,
                  c.fText != nullptr ? std::vector<std::string>{c.fText} : std::vector<std::string>{});
        EXPECT_EQ(fServices.fSpeedLevel, c.fExpectedLevel);
    }
    fServices.fMessages.clear();
    // With the film state at 2 the same command raises the playback rate by a tenth and sends no
    // message.
    fServices.fFilmState = 2;
    Run(0x1001A);
    EXPECT_FLOAT_EQ(fServices.fPlaybackRate, 1.1f);
    EXPECT_TRUE(fServices.fMessages.empty());
    // The film state is put back first, so the network flag alone is what stops the command.
    fServices.fFilmState = 0;
    fServices.fNetworkGame = true;
    fServices.fSpeedLevel = 5;
    Run(0x1001A);
    EXPECT_TRUE(fServices.fMessages.empty());
    EXPECT_EQ(fServices.fSpeedLevel, 5) << "a network game does nothing";
}

TEST_F(GameControl, TurningAndFiringSpeedsStepByATenth)
{
    fServices.fClockRate = 2.0f;
    Run(0x1001D);
    Run(0x1001E);
    // Each message carries both speeds, though a command changes one: 0x1001D raises the first
    // from 1.0 to 1.1, and 0x1001E lowers the second from 2.0 to 1.9. The second message has 1.0
    // in front again, so sending a message does not itself change the values the next step starts
    // from.
    EXPECT_EQ(fServices.fMessages,
              (std::vector<tBattleNetMessage>{{31, -1, 0.0, {FloatField(1.1f), FloatField(2.0f)}},
                                              {31, -1, 0.0, {FloatField(1.0f), FloatField(1.9f)}}}));
    // With session state 0 the command sends nothing, so the count stays at the two messages from
    // before.
    fServices.fSessionState = 0;
    Run(0x1001C);
    EXPECT_EQ(fServices.fMessages.size(), 2u);
}

// Unlike the abort with its three seconds, this one closes within the frame of the command; the
// clock is not moved.
TEST_F(GameControl, AbortToCampaignRestoresTheFleetAndCloses)
{
    Run(0x10003);
    EXPECT_EQ(State().GetNextState(), "RunCampaign");
    EXPECT_EQ(fServices.fFleetRestores, 1);
    EXPECT_EQ(fServices.fMessages, std::vector<tBattleNetMessage>{EndGame()});
}

// CameraSelect's parameter and the camera, the radio, the lock after.
struct tCameraCase {
    uint32_t fParameter;
    int32_t fCamera;
    const char* fRadio;
    bool fLocked;
};

TEST_F(GameControl, CameraSelectPicksCamerasSetsTheRadioAndTogglesTheLock)
{
    // The rows build on each other, as the camera and lock carry over. Parameter and camera differ
    // for 0 and 1, which pick cameras 1 and 0, and the radio value is a third numbering: parameter
    // 2 gives 4 and parameter 3 gives 2. Parameter 4 flips the lock, hence two rows; 5 and
    // 0xFFFFFFFF change nothing.
    const std::vector<tCameraCase> cases = {
        {0, 1, "A3_PREFS.CameraRadio=0", true},
        {1, 0, "A3_PREFS.CameraRadio=1", true},
        {2, 2, "A3_PREFS.CameraRadio=4", true},
        {3, 3, "A3_PREFS.CameraRadio=2", true},
        {4, 3, nullptr, false},
        {4, 3, nullptr, true},
        {5, 3, nullptr, true},
        {0xFFFFFFFFu, 3, nullptr, true},
    };
    for (const tCameraCase& c : cases) {
        SCOPED_TRACE(c.fParameter);
        fServices.fTemplateControls.clear();
        fServices.fTexts.clear();
        Run(0x10030, c.fParameter);
        EXPECT_EQ(fCameras.fIndex, c.fCamera);
        EXPECT_EQ(fServices.fTemplateControls,
                  c.fRadio != nullptr ? std::vector<std::string>{c.fRadio} : std::vector<std::string>{});
        EXPECT_EQ(fCameras.fLocked, c.fLocked);
    }
    // The rows end with the lock on, so this releases it, which sets the control to 0 and shows
    // the text.
    Run(0x10030, 4);
    EXPECT_EQ(fServices.fControls[0x10088], 0);
    EXPECT_EQ(fServices.fTexts, std::vector<std::string>{"CameraLock#0 default"});
    for (uint32_t code = 0x10007; code <= 0x1000C; ++code)
        Run(code);
    // The six codes come in pairs per axis. Zoom and turn start with 1, but tilt starts with -1,
    // so 0x1000B tilts by -1 and 0x1000C by 1.
    EXPECT_EQ(fCameras.fInputs,
              (std::vector<std::string>{"zoom 1", "zoom -1", "turn 1", "turn -1", "tilt -1", "tilt 1"}));
}

TEST_F(GameControl, MouseAndHudModes)
{
    Run(0x1002E);
    EXPECT_EQ(State().GetMouseMode(), 3);
    EXPECT_EQ(fServices.fCursors.back(), "test");
    // The command first goes from mode 3 to mode 1, and from mode 1 back to 0, with the cursor
    // following each time.
    Run(0x1002D);
    EXPECT_EQ(State().GetMouseMode(), 1);
    EXPECT_EQ(fServices.fCursors.back(), "TransOK");
    Run(0x1002D);
    EXPECT_EQ(State().GetMouseMode(), 0);
    EXPECT_EQ(fServices.fCursors.back(), "standard 0");
    Run(0x1014E);
    EXPECT_EQ(tState_Tactical::GetHudMode(), 2);
    Run(0x1014C);
    EXPECT_EQ(tState_Tactical::GetHudMode(), 0);
    // The recorded levels are not the mode numbers: mode 2 asks for level 3, while mode 0 asks for
    // level 0.
    EXPECT_EQ(fServices.fHudLevels, (std::vector<int32_t>{3, 0}));
}

TEST_F(GameControl, ATauntPlaysOnTheShipAndGoesToTheTargetsOwner)
{
    Run(0x10151);
    EXPECT_TRUE(fServices.fMessages.empty()) << "no target";
    fWorld.AddShip(4000, {50, 0, 0});
    fShip->SetTargetID(4000);
    Run(0x10151);
    ASSERT_EQ(fServices.fMessages.size(), 1u);
    const tBattleNetMessage& taunt = fServices.fMessages[0];
    EXPECT_EQ(taunt.fId, 101);
    EXPECT_EQ(taunt.fTarget, 4000);
    EXPECT_EQ(taunt.fDelay, -1.0);
    EXPECT_EQ(taunt.fFields[0], 1);
    EXPECT_EQ(taunt.fFields[1], 4000);
    // The message is put in the queue of the target's owner, found from the target's id, not in
    // that of the player.
    EXPECT_EQ(taunt.fQueueOf, fWorld.fManager.OwnerOfId(4000));
    // A single cue after two attempts shows that the one without a target played nothing either.
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{48});
}

// A model whose radius follows its scale.
class tScaledModel : public t3DVisual {
public:
    bool mRelease() override { return true; }
    void mDraw(tView3D*, float, int32_t) override {}
    // The radius is 20 at scale 1 and changes with the scale, so the test can tell whether the
    // ship took over the new radius.
    float mGetRadius() override { return 20.0f * fScale; }
    void mSetScale(float scale) override { fScale = scale; }
    float mGetScale() override { return fScale; }
    float fScale = 1.0f;
};

TEST_F(GameControl, TheTargetModelScaleStepsByTheParameterAboveZeroInALocalGame)
{
    tEntityShip* target = fWorld.AddShip(4000, {50, 0, 0});
    auto* model = new tScaledModel;
    target->SetModel(model);
    Run(0x1014B, 2);
    EXPECT_FLOAT_EQ(model->fScale, 1.0f) << "no target";
    fShip->SetTargetID(4000);
    struct tCase {
        uint32_t fCode, fTimes;
        float fScale;
    };
    // Each step is 0.05 times the parameter, and the cases run on one model: 1.0 rises to 1.1,
    // then falls to 1.05. Thirty steps down would give -0.45 and twenty-two -0.05, so both are
    // refused whole, not cut short; twenty give 0.05.
    for (const tCase& c : {tCase{0x1014B, 2, 1.1f}, tCase{0x1014A, 1, 1.05f}, tCase{0x1014A, 30, 1.05f},
                           tCase{0x1014A, 22, 1.05f}, tCase{0x1014A, 20, 0.05f}}) {
        SCOPED_TRACE(c.fTimes);
        Run(c.fCode, c.fTimes);
        EXPECT_NEAR(model->fScale, c.fScale, 1e-5f);
        EXPECT_FLOAT_EQ(target->GetRadius(), 20.0f * model->fScale);
    }
    fServices.fNetworkGame = true;
    // In a local game this would raise 0.05 to 0.25.
    Run(0x1014B, 4);
    EXPECT_NEAR(model->fScale, 0.05f, 1e-5f) << "a network game";
}

TEST_F(GameControl, TheFleetBarToggleKeepsTheFleetPanelAndReturnsToTheLastPanel)
{
    tSeen seen;
    State().SetDispatchObserver(&seen);
    Run(0x1015A);
    // The extra frame gives commands set off by the toggle time to be dispatched before the list
    // is compared. Switching on brings 0x10114 ahead of 0x1010B; switching off brings 0x1010B
    // alone.
    Frame();
    EXPECT_EQ(seen.fCodes, (std::vector<uint32_t>{0x1015A, 0x10114, 0x1010B}));
    seen.fCodes.clear();
    Run(0x1015A);
    Frame();
    EXPECT_EQ(seen.fCodes, (std::vector<uint32_t>{0x1015A, 0x1010B})) << "dropped: back to the last panel";
}

TEST_F(GameControl, SavingTheRedAlertPresetWritesTheClassSection)
{
    nPlatform::tTestFolder folder;
    ASSERT_TRUE(nPlatform::MakeFolder(folder / "Assets"));
    ASSERT_TRUE(nPlatform::MakeFolder(folder / "Assets/WeaponGroups"));
    // File access is pointed at the test folder, so the preset is written there. The folders it
    // goes into are made beforehand, the outer one first.
    SetCRTFileRootForTesting(folder.Path());
    fSetServices.fHasShip = true;
    fSetServices.fClassName = "CA";
    Run(0x1015C);
    const std::string saved = nPlatform::ReadFileText(folder / "Assets/WeaponGroups/wqsb.ini");
    // rfind with position 0 can match only at the start, so the file must begin with the section
    // named after the ship's class.
    EXPECT_EQ(saved.rfind("[CA]", 0), 0u) << saved;
    EXPECT_EQ(fServices.fTexts, std::vector<std::string>{"Saving system prefs FFFFFF00"});
    SetCRTFileRootForTesting("");
}

TEST_F(GameControl, ChatCommandsToggleTheChatModeAndCancelClearsTheLine)
{
    // The key state is built from constant functions, so the keyboard of the machine running the
    // test has no effect.
    ResetBattleKeyMapForTesting(tKeyState{[](int32_t) { return false; }, [] { return false; }, [] { return false; },
                                          [](const tGameEvent&) { return true; }});
    PollHeldKeyBindings();
    tKeyBindings* keys = GetBattleKeyMap();
    ASSERT_NE(keys, nullptr);
    // The mode is compared with its starting value, so the test holds whichever mode the map
    // begins in.
    const bool before = keys->mIsAlternate();
    Run(0x10004);
    EXPECT_NE(keys->mIsAlternate(), before);
    Run(0x10005);
    EXPECT_EQ(keys->mIsAlternate(), before);
    EXPECT_EQ(Interface().fChatCalls, (std::vector<std::string>{"text ''", "all"}));
    ResetBattleKeyMapForTesting();
}

TEST_F(GameControl, FilterCommandsSelectEntriesTheListsHoldAndEnterResetsThem)
{
    tShipFilterLists& lists = ShipFilterLists();
    Run(tShipFilterLists::kRaceCommand, 3);
    Run(tShipFilterLists::kHullCommand, 2);
    EXPECT_EQ(lists.RaceList().GetSelected(), 3);
    EXPECT_EQ(lists.HullList().GetSelected(), 2);
    // The entry count is the first index past the end, and 0xFFFFFFFF is -1 as a signed number.
    // Both must leave the earlier selection in place rather than clamp it.
    Run(tShipFilterLists::kRaceCommand, static_cast<uint32_t>(lists.RaceList().GetEntryCount()));
    Run(tShipFilterLists::kHullCommand, 0xFFFFFFFFu);
    EXPECT_EQ(lists.RaceList().GetSelected(), 3) << "past the list";
    EXPECT_EQ(lists.HullList().GetSelected(), 2) << "negative";
    // Leaving and entering again must bring the selections 3 and 2 back to 0.
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    EnterBattle();
    EXPECT_EQ(lists.RaceList().GetSelected(), 0);
    EXPECT_EQ(lists.HullList().GetSelected(), 0);
    // The lists are shared through one function and outlive the fixture, so they are reset for the
    // tests that follow.
    ResetShipFilterLists();
}

}  // namespace nGameControlTest
