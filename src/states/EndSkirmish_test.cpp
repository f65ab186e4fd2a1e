/*
 * Drives the debriefing screen through the state manager, with recording states for its neighbours
 * and fake UI, control and aftermath services whose logs are compared. The fixture supplies a
 * canned debriefing, and AfterBattle brings the state stack to the shape a finished battle leaves.
 * A test then posts commands or keys, runs a frame so that they are handled, and checks the
 * current state, the stack depth and the logged calls. Flags on the fakes must be set before the
 * step that reads them, which for entry means before AfterBattle.
 */
#include "states/EndSkirmish.h"

#include "app/GameStateMgr.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace nEndSkirmishTest {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_EndSkirmish::tState_EndSkirmish;

constexpr int32_t kViewReplayControl = 0x10006;

class EndSkirmishTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Four entries name texts the screen binds; the last names none of them, so the path for a
        // refused text is exercised too.
        fAftermath.fDebriefing = {{"DebriefingMissionTitle", "Patrol Drill"},
                                  {"DebriefingText", "All targets destroyed.\n"},
                                  {"DebriefingMapArea", "Battle report for\n"},
                                  {"DebriefingPersonalData", "Mission time: 00:01:05\n"},
                                  {"NoSuchText", "dropped"}};
    }
    // The skirmish screen (or the tutorial selector) pushed the battle, which ended in
    // the debriefing.
    void AfterBattle(tGameState* pusher = nullptr)
    {
        // The menu and the pusher lie at the bottom, the battle goes on top, and the final switch
        // puts the debriefing in the battle's place. The helper returns void because gtest's fatal
        // assertions need that.
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushState(pusher ? pusher : &fSkirmish));
        // Taken with the pusher on top. The debriefing in the battle's place therefore makes this
        // depth plus one, and a proper leave brings back exactly this depth.
        fDepthBeforeBattle = tGameStateMgr::GetStackDepth();
        ASSERT_TRUE(tGameStateMgr::PushState(&fBattle));
        ASSERT_TRUE(tGameStateMgr::SwitchState(&tState_EndSkirmish::Instance()));
        ASSERT_STREQ(Current(), "EndSkirmish");
    }

    std::vector<std::string> fLog;
    tRecordingState fMenu{"SelectGame", &fLog};
    tRecordingState fSkirmish{"skirmish", &fLog};
    tRecordingState fTutorials{"TutorialSelector", &fLog};
    tRecordingState fBattle{"tactical", &fLog};
    size_t fDepthBeforeBattle = 0;
};

TEST_F(EndSkirmishTest, EnterBindsTheCommandsAndTextsShowsTheSceneAndFillsTheDebriefing)
{
    AfterBattle();
    EXPECT_EQ(fUI.fBound.size(), 8u);
    const std::map<std::string, int32_t> commands = {
        {"NextOne", 261},     {"ViewReplay", 0x10006}, {"PlayAgain", 0x10005},  {"SupplyDock", 0x10000},
        {"ViewFMV", 0x10001}, {"ScrollUp", 0x10002},   {"ScrollDown", 0x10003}, {"MenuDone", 0x10004}};
    EXPECT_EQ(fUI.fBound, commands);
    EXPECT_EQ(fUI.fTextBindings,
              (std::set<std::string>{"BriefingText", "PersonalData", "MissionTitle", "MapArea", "DebriefingText",
                                     "DebriefingPersonalData", "DebriefingMissionTitle", "DebriefingMapArea"}));
    EXPECT_EQ(fUI.mCount("show debriefing 1 table 640x480"), 1u);
    EXPECT_STREQ(tState_EndSkirmish::Instance().mGetSceneName(), "debriefing");
    // The whole log is compared, which fixes the order as well: built, then shown, then the
    // mission ended.
    EXPECT_EQ(fAftermath.fLog, (std::vector<std::string>{"prepare debriefing", "show debriefing", "end mission"}));
    EXPECT_EQ(fControls.fNamedTexts["DebriefingMissionTitle"], "Patrol Drill");
    EXPECT_EQ(fControls.fNamedTexts["DebriefingText"], "All targets destroyed.\n");
    EXPECT_EQ(fControls.fNamedTexts["DebriefingMapArea"], "Battle report for\n");
    EXPECT_EQ(fControls.fNamedTexts["DebriefingPersonalData"], "Mission time: 00:01:05\n");
    EXPECT_FALSE(fAftermath.fAccepted["NoSuchText"]) << "a text the screen lacks is skipped";
    // count is used here because operator[] on the map would itself create the entry.
    EXPECT_EQ(fControls.fNamedTexts.count("NoSuchText"), 0u);
    EXPECT_TRUE(fControls.fDisabled[kViewReplayControl]) << "automatic filming is off";
}

TEST_F(EndSkirmishTest, TheReplayNeedsAutomaticFilmingAndTheFilmAndReturnsHere)
{
    fAftermath.fAutoFilm = true;
    AfterBattle();
    EXPECT_FALSE(fControls.fDisabled[kViewReplayControl]);
    Command(0x10006);
    Frame();
    EXPECT_STREQ(Current(), "EndSkirmish") << "no Auto1.rec: nothing";
    // The film was asked for once and refused, since fPlayable has no entry for that path yet.
    EXPECT_EQ(fAftermath.mCount("play /films/Auto1.rec"), 1u);
    fAftermath.fPlayable["/films/Auto1.rec"] = true;
    Command(0x10006);
    // Queued behind the replay in the same frame. The replay must win: had this command been acted
    // on as well, the skirmish screen would be current instead of the battle.
    Command(261);
    Frame();
    EXPECT_STREQ(Current(), "tactical");
    EXPECT_EQ(fAftermath.mCount("save fleet"), 1u) << "Exit saves the fleet";
    // The battle showing the film returns to the screen that pushed it.
    ASSERT_TRUE(tGameStateMgr::SwitchOrReturnTo(tGameStateMgr::FindStateByName("EndSkirmish")));
    EXPECT_STREQ(Current(), "EndSkirmish");
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), fDepthBeforeBattle + 1) << "the skirmish screen under it";
    EXPECT_EQ(fAftermath.mCount("prepare debriefing"), 1u) << "the debriefing's lines are added once";
    EXPECT_EQ(fAftermath.mCount("show debriefing"), 2u);
    EXPECT_EQ(fControls.fNamedTexts["DebriefingMissionTitle"], "Patrol Drill");
    // The next battle's debriefing is built again.
    Command(261);
    Frame();
    // Leaving by 261 ends the life of the first debriefing, so this second battle raises the count
    // from 1 to 2.
    AfterBattle();
    EXPECT_EQ(fAftermath.mCount("prepare debriefing"), 2u);
}

TEST_F(EndSkirmishTest, PlayAgainRestartsTheMissionAtSpeedSixWithTheFleetRestored)
{
    AfterBattle();
    fAftermath.fHasMission = false;
    // Drops the calls made on entry, so that the comparisons below see just what the command
    // causes.
    fAftermath.fLog.clear();
    Command(0x10005);
    Frame();
    EXPECT_STREQ(Current(), "EndSkirmish") << "no mission: nothing";
    EXPECT_TRUE(fAftermath.fLog.empty());
    fAftermath.fHasMission = true;
    Command(0x10005);
    Frame();
    // The first three calls come from the command itself; "save fleet" is last because it belongs
    // to Exit, run by the switch to the battle.
    EXPECT_EQ(fAftermath.fLog, (std::vector<std::string>{"speed 6", "restore fleet", "restart mission", "save fleet"}));
    EXPECT_STREQ(Current(), "tactical");
    // The battle replaces the debriefing. Stacking it on top would give the depth before the
    // battle plus two.
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), fDepthBeforeBattle + 1) << "as in the first battle";
}

// (command, play mode) and the screen the debriefing leaves to.
TEST_F(EndSkirmishTest, NextOneAndExitLeaveWithoutStackingTheDebriefing)
{
    const struct {
        uint32_t fCode;
        int32_t fPlayMode;
        const char* fNext;
    } cases[] = {
        {261, 0, "skirmish"}, {258, 1, "skirmish"}, {261, 2, "TutorialSelector"}, {258, 2, "TutorialSelector"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fCode) + " " + std::to_string(c.fPlayMode));
        // Starts each case from an empty stack, so that depths left by the case before do not
        // count.
        tGameStateMgr::ClearStateStack();
        fAftermath.fPlayMode = c.fPlayMode;
        // The screen expected next is also the one that pushed the battle, so leaving must uncover
        // it rather than stack a second copy.
        AfterBattle(tGameStateMgr::FindStateByName(c.fNext));
        Command(c.fCode);
        Frame();
        EXPECT_STREQ(Current(), c.fNext);
        EXPECT_EQ(tGameStateMgr::GetStackDepth(), fDepthBeforeBattle) << "as before the battle";
        EXPECT_TRUE(fUI.fBound.empty());
        EXPECT_TRUE(fUI.fTextBindings.empty());
        EXPECT_FALSE(fUI.mIsShown("debriefing"));
    }
}

TEST_F(EndSkirmishTest, ScrollFilmSupplyDockAndMenuDoneCodesAndKeysDoNothing)
{
    AfterBattle();
    fAftermath.fLog.clear();
    // The first five codes are bound on entry, yet have no effect; the last two are not among the
    // bound commands.
    for (uint32_t code : {0x10000u, 0x10001u, 0x10002u, 0x10003u, 0x10004u, 260u, 0x12345u})
        Command(code);
    Key(kKeyEnter);
    Key(kKeyEscape);
    Frame();
    EXPECT_STREQ(Current(), "EndSkirmish");
    EXPECT_TRUE(fAftermath.fLog.empty());
}

TEST_F(EndSkirmishTest, WithoutAMissionLogTheTextsStayEmpty)
{
    // Set before AfterBattle because the texts are filled during entry. The mission must still be
    // ended once without a log.
    fAftermath.fHasLog = false;
    AfterBattle();
    EXPECT_TRUE(fControls.fNamedTexts.empty());
    EXPECT_EQ(fAftermath.mCount("end mission"), 1u);
}

}  // namespace nEndSkirmishTest
