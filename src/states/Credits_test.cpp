/*
 * Drives the credits through the game's state stack with a recording UI, a fake sound manager and
 * a clock that moves only when a test advances it. A test pushes the credits from a menu state,
 * queues input, and runs frames to have it handled. The results are read from three records: the
 * UI calls, the state changes and the started tracks.
 */
#include "states/Credits.h"

#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_Credits::tState_Credits;

class CreditsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Without a third page the credits end after CREDITS2.
        fUI.fMissing.insert("CREDITS3");
        SetSndMgr(&fSound);
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        // Drops the entries from switching to the menu, so the log holds only what the test itself
        // causes.
        fLog.clear();
    }
    void EnterCredits() { ASSERT_TRUE(fMenu.PushIfCurrent("Credits")); }
    static const tState_Credits& Credits() { return tState_Credits::Instance(); }

    std::vector<std::string> fLog;
    tRecordingState fMenu{"SelectGame", &fLog};
    nScreenTest::tMusicSndMgr fSound;
};

TEST_F(CreditsTest, EnterShowsTheFirstPageAndChangesMusicWithoutWaiting)
{
    EnterCredits();
    EXPECT_EQ(Credits().mGetPage(), 1);
    EXPECT_EQ(fUI.fLog.front(), "show CREDITS1 1 640x480");
    EXPECT_EQ(fSound.fFades, (std::vector<double>{100.0}));
    // The fake reports music as playing until a test clears fPlaying, and this holds the new track
    // back.
    EXPECT_TRUE(fSound.fTracks.empty()) << "music still plays: the track waits for a frame";
    EXPECT_TRUE(Credits().mGetMusicChange().mIsPending());
    Frame();
    EXPECT_TRUE(fSound.fTracks.empty());
    fSound.fPlaying = false;
    Frame();
    EXPECT_EQ(fSound.fTracks, (std::vector<int32_t>{6}));
    // The pending change has removed its frame call once the track started.
    EXPECT_EQ(tFrameCallList::Instance()->Count(), 0u);
}

TEST_F(CreditsTest, TheTrackStartsAfterFiveSecondsWhileMusicStillPlays)
{
    EnterCredits();
    // One microsecond short of five seconds; the next step reaches the limit exactly, and that is
    // enough.
    Advance(4999999);
    Frame();
    EXPECT_TRUE(fSound.fTracks.empty());
    Advance(1);
    Frame();
    EXPECT_EQ(fSound.fTracks, (std::vector<int32_t>{6}));
}

TEST_F(CreditsTest, PagesAdvanceOnKeysAndClicksAndTheLastReturnsWithTheMenuMusic)
{
    EnterCredits();
    fSound.fPlaying = false;
    Frame();
    Key(kKeyEnter);
    Frame();
    EXPECT_EQ(fUI.fLog.back(), "show CREDITS2 1 640x480");
    EXPECT_EQ(fUI.mCount("hide CREDITS1"), 1u);
    Key('q');
    Frame();
    EXPECT_STREQ(Current(), "Credits") << "other keys do nothing";
    // The click asks for CREDITS3, which is missing, so the credits leave instead of showing a
    // page.
    Mouse(2);
    Frame();
    EXPECT_STREQ(Current(), "SelectGame");
    EXPECT_EQ(fLog, (std::vector<std::string>{"SelectGame exit", "SelectGame enter"}));
    EXPECT_EQ(fSound.fTracks, (std::vector<int32_t>{6, 28}));
}

TEST_F(CreditsTest, LeavingReturnsToTheScreenThatPushedTheCreditsAndNotTheOneBelowIt)
{
    tRecordingState setup{"Skirmish", &fLog};
    ASSERT_TRUE(fMenu.PushIfCurrent("Skirmish"));
    // The stack is now SelectGame, Skirmish, Credits, and leaving must remove the top alone.
    ASSERT_TRUE(setup.PushIfCurrent("Credits"));
    Key(kKeyEscape);
    Frame();
    EXPECT_STREQ(Current(), "Skirmish");
    EXPECT_STREQ(tGameStateMgr::GetStackedStateName(), "SelectGame");
}

TEST_F(CreditsTest, APageAdvancesAfterTenTicks)
{
    EnterCredits();
    for (int second = 0; second < 9; ++second) {
        // A tick needs more than 1000000 microseconds, hence the extra one. Nine ticks bring the
        // count from 10 to 1, and the tenth turns the page within the same frame.
        Advance(1000001);
        Frame();
    }
    EXPECT_EQ(Credits().mGetPage(), 1);
    Advance(1000001);
    Frame();
    EXPECT_EQ(Credits().mGetPage(), 2);
}

TEST_F(CreditsTest, EscapeLeaves)
{
    EnterCredits();
    Key(kKeyEscape);
    // Space is queued behind Escape, and the credits leave before they would read it.
    Key(kKeySpace);
    Frame();
    EXPECT_STREQ(Current(), "SelectGame");
}

TEST_F(CreditsTest, WithoutTheFirstPageEnteringQuitsTheGame)
{
    fUI.fMissing.insert("CREDITS1");
    Frame();
    // The quit is raised inside Enter and comes out through the push.
    EXPECT_THROW(fMenu.PushIfCurrent("Credits"), tGameStateMgr_QuitException);
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
}

TEST_F(CreditsTest, WithTheSilentManagerTheFadeAndWaitEndsAtOnce)
{
    // Takes the fake away, so there is no playing music to wait for and both changes finish
    // without a frame call.
    ResetSndMgr();
    EnterCredits();
    EXPECT_FALSE(Credits().mGetMusicChange().mIsPending());
    Key(kKeyEscape);
    Frame();
    EXPECT_FALSE(Credits().mGetMusicChange().mIsPending());
    EXPECT_EQ(tFrameCallList::Instance()->Count(), 0u);
}

TEST_F(CreditsTest, LeavingWhileTheFirstChangeWaitsPlaysOnlyTheMenuMusic)
{
    EnterCredits();
    Key(kKeyEscape);
    Frame();
    // The menu change replaces the waiting credits change instead of queuing behind it, so there
    // is one frame call and track 6 is never started.
    EXPECT_EQ(tFrameCallList::Instance()->Count(), 1u);
    fSound.fPlaying = false;
    Frame();
    EXPECT_EQ(fSound.fTracks, (std::vector<int32_t>{28}));
}

}  // namespace
