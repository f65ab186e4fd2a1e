/*
 * Runs the single-player briefing screen with a fake battle, client UI and clock: what it shows on
 * entry, when it accepts input, and how it is left. Each test changes the mission or scripts
 * first, opens the briefing, and then sends commands or keys that take effect in the next Frame.
 * The first frames after opening take no input, so tests that are not about them call
 * PassStartFrames before sending any. Results are read from the logs of the fakes and from the
 * name of the current state.
 */
#include "states/campaign/RunCampaign.h"

#include "states/campaign/testing/CampaignBattleTest.h"

#include <gtest/gtest.h>

namespace nBriefingTest {

using nCampaignTest::CampaignBattleTest;

// Adds nothing to the shared fixture; it names the suite and is the base of BriefingQuitTest.
class BriefingTest : public CampaignBattleTest {};

TEST_F(BriefingTest, TheSinglePlayerBriefingShowsTheMissionsAreaAndTexts)
{
    OpenBriefing();
    // Loading comes first in the battle's log, ahead of anything the screen asks of it.
    EXPECT_EQ(fBattle.fLog.front(), "load Errand");
    EXPECT_TRUE(fClientUI.mIsShown("BriefingSP"));
    EXPECT_EQ(fClientUI.mCount("show BriefingSP 1 table 640x480"), 1u);
    EXPECT_TRUE(fClientUI.mIsShown("MapIcons"));
    EXPECT_EQ(Briefing().GetMapAreaIndex(), 1);
    // The scene's 640 x 480 lie in the middle of the 800 x 600 window.
    const tMapDisplay& map = Briefing().GetMapDisplay();
    EXPECT_EQ(map.mGetMode(), 1);
    EXPECT_EQ(map.mGetMapWidth(), 11);
    // The centred scene starts at (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60, so the map lies
    // at 100, 50 within the scene.
    EXPECT_EQ(map.mGetArea().fLeft, 180);
    EXPECT_EQ(map.mGetArea().fTop, 110);
    EXPECT_EQ(fClientUI.fTexts["BriefingText"], "Escort the tender.");
    EXPECT_EQ(fClientUI.fTexts["MissionTitle"], "The Errand");
    EXPECT_EQ(Briefing().GetStatusString(), "Escort the tender.");
    EXPECT_EQ(fClientUI.fCommands["MenuDone"], 0x10003);
    EXPECT_EQ(fClientUI.fCommands.size(), 11u);
    EXPECT_EQ(fClientUI.fBoundValues.count("BriefingTextScene"), 1u);
    EXPECT_EQ(fBattle.mCount("reserve names"), 0u) << "the first briefing";
}

TEST_F(BriefingTest, AnAreaPastTheScriptsListShowsTheFirst)
{
    // The list ends at index 2, so 3 falls back to index 0, whose map is 10 wide.
    fBattle.fMission.fValueE = 3;
    OpenBriefing();
    EXPECT_EQ(Briefing().GetMapAreaIndex(), 0);
    EXPECT_EQ(Briefing().GetMapDisplay().mGetMapWidth(), 10);
}

TEST_F(BriefingTest, MenuDoneIsDisabledThenTheScriptsSuspendedThenItIsEnabledAndStartsTheMissionOnce)
{
    OpenBriefing();
    EXPECT_FALSE(MenuDoneAvailable());
    // Sent before the first frame, the command has to wait in the queue. Frame one suspends the
    // scripts, frame two enables the button, and frame three takes the command and starts the
    // mission.
    Command(tRunCampaign::kMenuDone);
    Frame();
    EXPECT_EQ(fBattle.mCount("suspend"), 1u);
    EXPECT_FALSE(MenuDoneAvailable());
    Frame();
    EXPECT_TRUE(MenuDoneAvailable());
    EXPECT_EQ(fBattle.mCount("start Errand"), 0u) << "no input before the screen is ready";
    Frame();
    EXPECT_EQ(fBattle.mCount("start Errand"), 1u);
    Frame();
    EXPECT_EQ(fBattle.mCount("start Errand"), 1u);
}

TEST_F(BriefingTest, AMissionTheCatalogueLacksLeavesTheMapUnstartedAndStartsNothing)
{
    // With no scripts there is no map to start, so its mode stays 0. The scene still appears, and
    // MenuDone must have no effect.
    fBattle.fScripts.clear();
    OpenBriefing();
    EXPECT_TRUE(fClientUI.mIsShown("BriefingSP"));
    EXPECT_EQ(Briefing().GetMapDisplay().mGetMode(), 0);
    PassStartFrames();
    Command(tRunCampaign::kMenuDone);
    Frame();
    EXPECT_EQ(fBattle.mCount("start Errand"), 0u);
}

TEST_F(BriefingTest, ADebugKeyShowsTheNextAreaByEnteringAgain)
{
    ASSERT_TRUE(fIni->SwitchOn());
    OpenBriefing();
    PassStartFrames();
    Key(tCampaignState::kKeyF7);
    Frame();
    EXPECT_STREQ(Current(), "RunCampaign");
    EXPECT_EQ(Briefing().GetMapAreaIndex(), 2);
    EXPECT_EQ(Briefing().GetMapDisplay().mGetMapWidth(), 12);
    EXPECT_EQ(fBattle.mCount("reserve names"), 1u) << "a later briefing names the ships again";
    // Area 2 is the last one, so the next key has to go round to 0. Entering again also begins the
    // start frames anew, hence the second PassStartFrames before the key.
    fBattle.fMission.fValueE = 2;
    PassStartFrames();
    Key(tCampaignState::kKeyF8);
    Frame();
    EXPECT_EQ(Briefing().GetMapAreaIndex(), 0) << "past the last area the first";
}

TEST_F(BriefingTest, EscapeOpensTheQuitDialogUnlessTheDebugKeysAreOn)
{
    OpenBriefing();
    PassStartFrames();
    Key(kKeyEscape);
    Frame();
    EXPECT_TRUE(Briefing().IsQuitDialogOpen());
    EXPECT_TRUE(fClientUI.mIsShown("A3_CampaignQuit"));
    // Both commands wait for the same frame, MenuDone first, so it meets the dialog while that is
    // still open. In the other order the dialog would already be closed when MenuDone came.
    Command(tRunCampaign::kMenuDone);
    Command(tRunCampaign::kCancelQuit);
    Frame();
    EXPECT_FALSE(Briefing().IsQuitDialogOpen());
    EXPECT_FALSE(fClientUI.mIsShown("A3_CampaignQuit"));
    EXPECT_EQ(fBattle.mCount("start Errand"), 0u) << "the dialog drops other events";
    ASSERT_TRUE(fIni->SwitchOn());
    Key(kKeyEscape);
    Frame();
    EXPECT_FALSE(Briefing().IsQuitDialogOpen());
}

// A command of the quit dialog and the state it must lead to.
struct tQuitChoice {
    uint32_t fCommand;
    const char* fScreen;
};

class BriefingQuitTest : public BriefingTest, public testing::WithParamInterface<tQuitChoice> {};

TEST_P(BriefingQuitTest, TheDialogsChoicesLeadToTheMainMenu)
{
    OpenBriefing();
    PassStartFrames();
    Key(kKeyEscape);
    Frame();
    Command(GetParam().fCommand);
    Frame();
    EXPECT_STREQ(Current(), GetParam().fScreen);
    EXPECT_FALSE(fClientUI.mIsShown("A3_CampaignQuit"));
    EXPECT_FALSE(fClientUI.mIsShown("BriefingSP"));
    EXPECT_EQ(fBattle.mCount("away 0"), 1u) << "left without a battle";
    EXPECT_EQ(fBattle.mCount("save fleet"), 1u);
    // Leaving has to release every command bound on entry, or they would stay bound to a screen
    // that is gone.
    EXPECT_TRUE(fClientUI.fCommands.empty());
    EXPECT_FALSE(fClientUI.mIsShown("MapIcons"));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, BriefingQuitTest,
    testing::Values(tQuitChoice{tState_Namespace_RunCampaign::tState_RunCampaign::kConfirmAbort, "SelectGame"},
                    tQuitChoice{tState_Namespace_RunCampaign::tState_RunCampaign::kConfirmNewGame, "SelectGame"}));

TEST_F(BriefingTest, ConfirmQuitEndsTheGame)
{
    OpenBriefing();
    PassStartFrames();
    Key(kKeyEscape);
    Frame();
    Command(tRunCampaign::kConfirmQuit);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
    EXPECT_FALSE(Briefing().IsQuitDialogOpen());
}

}  // namespace nBriefingTest
