/*
 * Drives the two menus through the state manager against recording fakes: a test enters a menu,
 * queues commands or keys, runs a frame, then reads the current state's name and what the fakes
 * logged. Queued input takes effect in Frame, so the checks come after it. MenuTest holds the ways
 * into the menus, and recording states stand in for the target screens where only the switch
 * matters. The tests at the end use no fixture and reach the program's own log, player record,
 * session and entity manager.
 */
#include "states/SetupMenus.h"

#include "entity/core/EntityMgr.h"
#include "missions/log/MissionLog.h"
#include "network/VQXPlayer.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "states/FrontEndServices.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_Setup::tState_Setup;

class MenuTest : public ScreenTest {
protected:
    // The sound manager is set before the push because entering the menu starts the music. A
    // failed ASSERT leaves only this helper, so the calling test still runs on.
    void EnterMainMenu()
    {
        SetSndMgr(&fSound);
        ASSERT_TRUE(tGameStateMgr::PushStateByName("SelectGame"));
    }
    // Goes by way of the main menu instead of pushing "CS_setup" directly, so that "SelectGame"
    // lies beneath it to go back to. The UI log is cleared at the end, so a test counts only what
    // happens after entry; the play mode 4 written on the way stays recorded.
    void EnterSetupMenu()
    {
        EnterMainMenu();
        Command(0x10002);
        Frame();
        ASSERT_STREQ(Current(), "CS_setup");
        fUI.fLog.clear();
    }
    // The recording states append "<name> enter" here. They are locals of the test bodies and hold
    // this address, so the log is a fixture member that outlives them.
    std::vector<std::string> fLog;
    nScreenTest::tMusicSndMgr fSound;
};

TEST_F(MenuTest, MainMenuEnterBindsItsTableShowsItsSceneAndStartsTheMenuMusic)
{
    fPlayer.fUIType = 1;
    EnterMainMenu();
    EXPECT_EQ(fUI.fBound.size(), 12u);
    EXPECT_EQ(fUI.fBound["Credits"], 0x10000);
    EXPECT_EQ(fUI.fBound["QuickStart"], 0x10003);
    EXPECT_EQ(fUI.fBound["ExitGame"], 258);
    EXPECT_EQ(fUI.fBound["CancelQuit"], 0x10009);
    EXPECT_EQ(fUI.fLog.front(), "show SelectGame 1 table 640x480");
    // The radio counts from one and the stored type from zero: type 1 shows as 2.
    EXPECT_EQ(fUI.fValues["SelectGame/UITypeRadio"], 2);
    EXPECT_EQ(fSession.fModeWord, 0);
    EXPECT_EQ(fSound.fTracks, (std::vector<int32_t>{28}));
    EXPECT_FALSE(fPlayer.fApplySaved);
}

TEST_F(MenuTest, EscapeOpensTheConfirmationASecondIsDroppedAndCancelRestores)
{
    EnterMainMenu();
    tRecordingState credits("Credits", &fLog);
    Key(kKeyEscape);
    Frame();
    EXPECT_TRUE(tState_Namespace_Setup::tState_SelectGame::Instance().mIsConfirmingExit());
    EXPECT_EQ(fUI.mCount("show CC_A3_ExitGame 0 640x480"), 1u);
    // Both inputs are queued before a single Frame, so one update meets them while the
    // confirmation is open. "Credits" is registered, so an empty log means the command was dropped
    // and not that its switch was refused.
    Key(kKeyEscape);
    Command(0x10000);
    Frame();
    EXPECT_EQ(fUI.mCount("show CC_A3_ExitGame 0 640x480"), 1u) << "the second one is dropped";
    EXPECT_TRUE(fLog.empty()) << "other commands are dropped while confirming";
    Command(0x10009);
    Frame();
    EXPECT_FALSE(tState_Namespace_Setup::tState_SelectGame::Instance().mIsConfirmingExit());
    EXPECT_EQ(fUI.mCount("unload CC_A3_ExitGame"), 1u);
    EXPECT_TRUE(fUI.mIsShown("SelectGame"));
    EXPECT_STREQ(Current(), "SelectGame");
    Command(0x10000);
    Frame();
    EXPECT_STREQ(Current(), "Credits") << "the screen goes on as before";
}

// Confirming from the set-up menu shuts the state manager down, and that runs the menu's Exit:
// both the confirmation and the menu's own scene are unloaded, once each.
TEST_F(MenuTest, ConfirmQuitUnloadsTheConfirmationAndQuits)
{
    EnterSetupMenu();
    Key(kKeyEscape);
    Frame();
    Command(0x1000c);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
    EXPECT_EQ(fUI.mCount("unload CC_A3_ExitGame"), 1u);
    EXPECT_EQ(fUI.mCount("unload CS_setup"), 1u) << "the screen's Exit ran";
}

// Both targets are registered, so either command could switch. The first one does, and the switch
// drops what is still queued: "campaign" never enters and the queue count is 0.
TEST_F(MenuTest, TheFirstSwitchingCommandEndsTheUpdateAndTheRestGoWithTheQueue)
{
    tRecordingState credits("Credits", &fLog);
    tRecordingState campaign("campaign", &fLog);
    EnterMainMenu();
    Command(0x10000);
    Command(0x10001);
    Frame();
    EXPECT_EQ(fLog, (std::vector<std::string>{"Credits enter"}));
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0);
    EXPECT_TRUE(fPlayer.fPlayModes.empty()) << "Credits sets no play mode";
    EXPECT_TRUE(fUI.fBound.empty()) << "released on Exit";
}

// Here the update keeps asking for events after the switch, yet 0x10001 has no effect, because
// switching to "HotKeys" has already emptied the queue.
TEST_F(MenuTest, OptionsLetsTheLoopGoOnButTheSwitchEmptiedTheQueue)
{
    tRecordingState hotKeys("HotKeys", &fLog);
    tRecordingState campaign("campaign", &fLog);
    EnterMainMenu();
    Command(0x10005);
    Command(0x10001);
    Frame();
    EXPECT_EQ(fLog, (std::vector<std::string>{"HotKeys enter"}));
    EXPECT_STREQ(Current(), "HotKeys");
}

// A refused switch leaves the queue as it was, so 0x10004 still acts in the same frame.
TEST_F(MenuTest, ARefusedSwitchLetsTheNextQueuedCommandAct)
{
    tRecordingState connections("GameConnections", &fLog);
    EnterMainMenu();
    Command(0x10001);  // "campaign" does not exist yet
    Command(0x10004);
    Frame();
    EXPECT_STREQ(Current(), "GameConnections");
    // Two writes: the play mode is set for the refused 0x10001 too, then again for 0x10004.
    EXPECT_EQ(fPlayer.fPlayModes, (std::vector<int32_t>{0, 0}));
}

TEST_F(MenuTest, SwitchesToScreensThatDoNotExistLeaveTheMenuCurrent)
{
    EnterMainMenu();
    Command(0x10001u);
    Frame();
    EXPECT_STREQ(Current(), "SelectGame");
    // The options screen, the vessel library and the film room exist.
    Command(0x10007u);
    Frame();
    EXPECT_STREQ(Current(), "FilmRoom");
    // Takes the film room off the stack so that the main menu is current again and receives the
    // next command.
    ASSERT_TRUE(tGameStateMgr::PopState());
    Command(0x10005u);
    Frame();
    EXPECT_STREQ(Current(), "HotKeys");
    ASSERT_TRUE(tGameStateMgr::PopState());
    Command(0x10006u);
    Frame();
    EXPECT_STREQ(Current(), "VesselLibrary");
}

TEST_F(MenuTest, MultiplayerReachesTheGameConnectionsInPlayModeZero)
{
    EnterMainMenu();
    Command(0x10004u);
    Frame();
    EXPECT_STREQ(Current(), "GameConnections");
    // Only the last write counts here, whatever was written before it.
    EXPECT_EQ(fPlayer.fPlayModes.back(), 0);
    EXPECT_EQ(fScreenNet.fSelected, "IP");
}

// Entering only queues the command, which is why the count is 1 before the frame; the switch waits
// for the first update.
TEST_F(MenuTest, AutoRunPostsQuickStartAndLeavesForGameConnectionsOnTheFirstUpdate)
{
    tRecordingState connections("GameConnections", &fLog);
    fGame.fAutoRun = true;
    EnterMainMenu();
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 1);
    Frame();
    EXPECT_STREQ(Current(), "GameConnections");
}

// Takes the event off the queue itself instead of running a frame, so the check is on the command
// number and not on the screen it leads to.
TEST_F(MenuTest, AutoRunWithMultiPlayerPostsMultiplayer)
{
    fGame.fAutoRun = true;
    fGame.fMultiPlayer = true;
    EnterMainMenu();
    tGameEvent event;
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fType, 0x10004u);
}

TEST_F(MenuTest, ALobbyLaunchTurnsToTheNetworkScreens)
{
    tRecordingState customize("CustomizeMultiplayer", &fLog);
    tRecordingState browser("GameBrowser", &fLog);
    EnterMainMenu();
    // The lobby flags are set after the menu was entered, so it is the update that must notice
    // them. As host it takes "CustomizeMultiplayer"; "GameBrowser" is registered as the other
    // possible target.
    fSession.fLobby = true;
    fSession.fHost = true;
    Frame();
    EXPECT_STREQ(Current(), "CustomizeMultiplayer");
}

TEST_F(MenuTest, SkirmishPushesTheSetupMenuWhichReturnsWithGoBack)
{
    fPlayer.fUIType = 2;
    EnterMainMenu();
    // The depth before the switch is compared with the depth after going back: equal values show
    // that the set-up menu was popped, and not that a second "SelectGame" was pushed on top.
    const size_t depth = tGameStateMgr::GetStackDepth();
    Command(0x10002);
    Frame();
    ASSERT_STREQ(Current(), "CS_setup");
    EXPECT_EQ(fPlayer.fPlayModes, (std::vector<int32_t>{4}));
    EXPECT_EQ(fUI.fBound.size(), 16u);
    EXPECT_EQ(fUI.fValues["CS_setup/UITypeRadio"], 3);
    Command(260);
    Frame();
    EXPECT_STREQ(Current(), "SelectGame");
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), depth);
}

// The walk back compares pointers. The first back makes the lookalike the current sub-scene and
// shows it like any other, with the menu still current; only the second meets the real marker and
// returns to the main menu.
TEST_F(MenuTest, TheBackWalkEndsAtTheMarkerPointerNotAtTheSameSpelling)
{
    EnterSetupMenu();
    // An array of its own has an address different from the marker's. It is static because the
    // menu instance keeps the pointer and outlives the test body.
    static const char lookalike[] = "SelectGame";
    tState_Setup::Instance().mPushSubScene(lookalike);
    Command(260);
    Frame();
    EXPECT_STREQ(Current(), "CS_setup");
    EXPECT_EQ(tState_Setup::Instance().mGetCurrentSubScene(), lookalike);
    EXPECT_EQ(fUI.mCount("showloaded SelectGame"), 1u);
    Command(260);
    Frame();
    EXPECT_STREQ(Current(), "SelectGame");
}

TEST_F(MenuTest, TheBackWalkToTheOwnSceneRefreshesTheRadio)
{
    EnterSetupMenu();
    tState_Setup& setup = tState_Setup::Instance();
    setup.mPushSubScene(setup.GetName());
    // The type changes after entry, so the walk back has to read it again: 1 shows as 2.
    fPlayer.fUIType = 1;
    Command(260);
    Frame();
    EXPECT_EQ(fUI.fValues["CS_setup/UITypeRadio"], 2);
}

// The own scene is unloaded first, then the sub-scenes, last pushed first. "SelectGame" comes last
// because entering the menu from the main menu had already put it at the bottom.
TEST_F(MenuTest, SetupExitReleasesItsTableAndUnloadsItsSceneThenTheStackTopFirst)
{
    tRecordingState credits("Credits", &fLog);
    EnterSetupMenu();
    tState_Setup::Instance().mPushSubScene("Lower");
    tState_Setup::Instance().mPushSubScene("Upper");
    // Command numbers belong to the menu that is current: 0x10001 opens "Credits" here but
    // "campaign" in the main menu.
    Command(0x10001);
    Frame();
    ASSERT_STREQ(Current(), "Credits");
    EXPECT_TRUE(fUI.fBound.empty());
    EXPECT_EQ(fUI.fLog,
              (std::vector<std::string>{"unload CS_setup", "unload Upper", "unload Lower", "unload SelectGame"}));
    EXPECT_TRUE(tState_Setup::Instance().mGetSubScenes().empty());
}

class UITypeTest : public MenuTest, public testing::WithParamInterface<int32_t> {};

// Value 3 stores type 2, for example. The single write also shows that entering the menu stores
// nothing by itself.
TEST_P(UITypeTest, ChoosingRadioValueNStoresTypeNMinusOneThroughThePlayer)
{
    EnterSetupMenu();
    fUI.fValues["CS_setup/UITypeRadio"] = GetParam();
    Command(0x10008);
    Frame();
    EXPECT_EQ(fPlayer.fUIType, GetParam() - 1);
    EXPECT_EQ(fPlayer.fUITypeWrites, 1);
    EXPECT_STREQ(Current(), "CS_setup");
}

// The generator names the cases Value1 to Value3; such names must be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, UITypeTest, testing::Values(1, 2, 3), [](const testing::TestParamInfo<int32_t>& info) {
    return "Value" + std::to_string(info.param);
});

TEST_F(MenuTest, QuickBattleSendsTheMapToEveryFlaggedPlayerAndStaysOnPowerup)
{
    EnterSetupMenu();
    fSession.fFlagged = {7, 9};
    // Reaching the set-up menu wrote play mode 4; clearing it leaves just the quick battle's own
    // write.
    fPlayer.fPlayModes.clear();
    Command(0x10005);
    Frame();
    EXPECT_TRUE(fSession.fLocalSession);
    EXPECT_EQ(fSession.fMapsSent,
              (std::vector<std::string>{"7 assets/maps/testmap.bmp Intercept", "9 assets/maps/testmap.bmp Intercept"}));
    EXPECT_EQ(fPlayer.fShipIds, (std::vector<std::pair<int32_t, int32_t>>{{4242, 0}}));
    EXPECT_EQ(fPlayer.fPlayModes, (std::vector<int32_t>{0}));
    // This absence is what keeps the menu current. Registering a state under this name would let
    // the switch succeed and break the next check.
    EXPECT_EQ(tGameStateMgr::FindStateByName("powerup"), nullptr);
    EXPECT_STREQ(Current(), "CS_setup");
}

TEST_F(MenuTest, SetupAutoRunPostsQuickStartUnlessMultiPlayer)
{
    tRecordingState selector("SingleCampaignSelector", &fLog);
    fGame.fAutoRun = true;
    // Pushed directly, because with auto-run on the main menu would leave for another screen by
    // itself. The flag is set first, since entering the menu is what posts the command.
    ASSERT_TRUE(tGameStateMgr::PushStateByName("CS_setup"));
    Frame();
    EXPECT_STREQ(Current(), "SingleCampaignSelector");
}

// The main menu, built at start-up, opens the log's first page.
TEST(SelectGameLog, TheLogHasACurrentPageFromStartUp)
{
    EXPECT_NE(tMissionLogPage::Current(), nullptr);
    EXPECT_EQ(tMissionLogPage::Current(), tMissionLogPage::Newest());
}

// Without a fake, the screens reach the program's player record: the interface type
// is its difficulty level, the play mode its game type.
TEST(FrontEndPlayerDefault, IsTheProgramsPlayerRecord)
{
    // Null takes the fake away, so the calls below reach the default player.
    SetFrontEndPlayer(nullptr);
    FrontEndPlayer().mGetUIType();
    FrontEndPlayer().mSetUIType(2);
    EXPECT_EQ(ProgramPlayer().GetDifficultyLevel(), 2u);
    EXPECT_EQ(FrontEndPlayer().mGetUIType(), 2);
    FrontEndPlayer().mSetPlayMode(1);
    EXPECT_EQ(ProgramPlayer().GetGameType(), 1u);
    FrontEndPlayer().mSetShipId(1030, 0);
    EXPECT_EQ(ProgramPlayer().GetShipID(0), 1030);
    // The record is shared by the whole program, so the play mode and ship id go back to 0 for
    // whatever runs next.
    FrontEndPlayer().mSetPlayMode(0);
    FrontEndPlayer().mSetShipId(0, 0);
    // The session plays the record the front end fills.
    EXPECT_EQ(&PlayerRecord(), &ProgramPlayer());
}

// Without a fake, the mode word is the program's game session's and the next free id
// the entity manager's, of the local player's block.
TEST(FrontEndSessionDefault, IsTheProgramsSessionAndEntityManager)
{
    SetFrontEndSession(nullptr);
    // The session outlives this test, so its mode is kept here and put back below.
    const uint32_t before = GameSession().GetGameMode();
    FrontEndSession().mSetModeWord(5);
    EXPECT_EQ(GameSession().GetGameMode(), 5u);
    FrontEndSession().mSetModeWord(static_cast<int32_t>(before));
    const int32_t id = FrontEndSession().mNextFreeEntityId();
    EXPECT_TRUE(EntityMgr().IsControlledLocally(id)) << id;
}

}  // namespace
