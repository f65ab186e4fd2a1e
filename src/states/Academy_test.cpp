/*
 * The tests drive the academy through the real state manager, with recording fakes for the screen,
 * controls, game, player and sound. Open puts a "Previous" state beneath the academy, commands and
 * keys are sent in, and after a frame the fakes' logs are compared. The ids are written out as
 * numbers, so a shift in the board's numbering shows up as a failure.
 */
#include "states/Academy.h"

#include "app/GameStateMgr.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace nAcademyTest {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_Academy::tState_Academy;

// Keeps the cued clips in order; the rest of the sound manager stays the silent base.
class tVoiceSndMgr : public tSndMgr_None {
public:
    void mCueA(int32_t clip) override { fClips.push_back(clip); }
    std::vector<int32_t> fClips;
};

// The type is the kind the academy asks for, 2 for tutorials and 3 for exercises, and the key is
// the index within that kind.
tFrontEndMission Exercise(int32_t type, int32_t key)
{
    tFrontEndMission mission;
    mission.fName = "m" + std::to_string(type) + "_" + std::to_string(key);
    mission.fType = type;
    mission.fKey = key;
    mission.fRaceMask = 0x1;
    return mission;
}

class AcademyTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        SetSndMgr(&fSound);
        // Every tutorial and exercise but the destroyer exercise (kind 3 key 1).
        for (int32_t key = 0; key < 6; ++key) {
            fGame.fMissions.push_back(Exercise(2, key));
            if (key != 1)
                fGame.fMissions.push_back(Exercise(3, key));
        }
        // Keyed by score kind and index, where 1 means exercises and 0 tutorials. The values cover
        // a score above the medal limit, one above the shown limit, a negative one and a
        // tutorial's.
        fPlayer.fScores[{1, 0}] = 7;
        fPlayer.fScores[{1, 2}] = 120;
        fPlayer.fScores[{1, 3}] = -4;
        fPlayer.fScores[{0, 4}] = 3;
    }
    void TearDown() override
    {
        // The sound manager pointer refers to a member of this fixture, so it is reset before the
        // fixture goes away.
        ResetSndMgr();
        ScreenTest::TearDown();
    }
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::PushStateByName("Previous"));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("Academy"));
        ASSERT_STREQ(Current(), "Academy");
    }
    std::vector<std::string> fLog;
    tRecordingState fPrevious{"Previous", &fLog};
    tVoiceSndMgr fSound;
};

TEST_F(AcademyTest, EnterShowsTheBoardWithDisabledExercisesChecksMedalsAndScores)
{
    Open();
    EXPECT_EQ(fUI.fLog.front(), "show Academy 1 table 640x480");
    // Back plus the twelve board entries.
    EXPECT_EQ(fUI.fBound.size(), 13u);
    EXPECT_EQ(fUI.fBound["GoBack"], 260);
    EXPECT_EQ(fUI.fBound["Tech_Dreadnought"], 0x1000B);
    EXPECT_EQ(fUI.fTextBindings.size(), 6u);
    EXPECT_EQ(fGame.fSelections.size(), 12u) << "one look-up per board entry";
    EXPECT_EQ(fControls.fDisabled, (std::map<int32_t, bool>{{0x10007, true}})) << "no destroyer exercise";
    // Index 1 is missing because its exercise is disabled. Index 2 has 120 points, capped to 5
    // medals and "99"; index 3 has -4, shown as none.
    const struct {
        int32_t fIndex;
        bool fChecked;
        int32_t fMedals;
        const char* fText;
    } rows[] = {{0, true, 5, "7"}, {2, true, 5, "99"}, {3, false, 0, "0"}, {4, false, 0, "0"}, {5, false, 0, "0"}};
    const char* const texts[] = {"FrigateScore",      "DestroyerScore",     "LightCruiserScore",
                                 "HeavyCruiserScore", "BattlecruiserScore", "DreadnoughtScore"};
    for (const auto& row : rows) {
        // Uses count because operator[] would insert the check's id and make it look set. The
        // check of exercise n is 0x10006 + 12 + n.
        EXPECT_EQ(fControls.fControlValues.count(0x10012 + row.fIndex), row.fChecked ? 1u : 0u) << row.fIndex;
        EXPECT_EQ(fControls.fControlValues[0x10018 + row.fIndex], row.fMedals) << row.fIndex;
        EXPECT_EQ(fControls.fNamedTexts[texts[row.fIndex]], row.fText) << row.fIndex;
    }
    EXPECT_EQ(fControls.fControlValues.count(0x10019), 0u) << "the disabled exercise shows nothing";
    EXPECT_EQ(fControls.fNamedTexts.count("DestroyerScore"), 0u);
    EXPECT_EQ(fControls.fControlValues[0x10010], 1) << "tutorial 5 has a score: checked";
    EXPECT_EQ(fControls.fControlValues.count(0x1000C), 0u) << "tutorial 1 has none";
}

TEST_F(AcademyTest, ATutorialCuesItsVoiceClipSelectsTheMissionAndStaysCurrent)
{
    Open();
    // Drops the twelve look-ups made on entering, so that just the selection caused by the command
    // is compared.
    fGame.fSelections.clear();
    Command(0x10002);
    Frame();
    EXPECT_EQ(fSound.fClips, (std::vector<int32_t>{103}));
    EXPECT_EQ(fGame.fSelections, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}}));
    EXPECT_STREQ(Current(), "Academy") << "no mission-running state: the switch is refused";
    Command(0x10008);
    Frame();
    EXPECT_EQ(fSound.fClips.size(), 1u) << "exercises have no voice clip";
    EXPECT_EQ(fGame.fSelections.back(), (std::pair<int32_t, int32_t>{3, 2}));
    EXPECT_STREQ(Current(), "Academy");
}

TEST_F(AcademyTest, EnterAndEscapeBothGoBackToThePreviousScreen)
{
    // Both keys run in one test and the UI log carries over, which is why the unload count is 1
    // after Enter and 2 after Escape.
    for (int32_t key : {kKeyEnter, kKeyEscape}) {
        Open();
        tGameEvent event;
        event.fType = tGameEvent::kKeyDown;
        event.fKey = key;
        // The filter is first called directly to check the rewritten type; the Key call below then
        // sends the key through the normal input path.
        tState_Academy::Instance().FilterKeyDown(event);
        EXPECT_EQ(event.fType, 260u) << key;
        Key(key);
        Frame();
        EXPECT_STREQ(Current(), "Previous") << key;
        EXPECT_TRUE(fUI.fBound.empty());
        EXPECT_TRUE(fUI.fTextBindings.empty());
        EXPECT_EQ(fUI.mCount("unload Academy"), key == kKeyEnter ? 1u : 2u);
        // Removes "Previous" so the next round's Open starts from the same stack.
        tGameStateMgr::PopState();
    }
}

}  // namespace nAcademyTest
