#include "states/campaign/ContinueCampaign.h"

#include "states/campaign/testing/CampaignBattleTest.h"

#include <gtest/gtest.h>

namespace nDebriefingTest {

using nCampaignTest::CampaignBattleTest;

// Music that plays until told otherwise; every fade with its length and whether it
// stops at once.
class tResultMusic : public tSndMgr_None {
public:
    bool mIsMusicPlaying() override { return fPlaying; }
    void mPlayMusic(uint16_t track) override { fTracks.push_back(track); }
    void mFadeMusic(double length, bool immediate) override { fFades.emplace_back(length, immediate); }
    // Starts true, so a change of music has to wait until a test clears the flag or the time limit
    // passes.
    bool fPlaying = true;
    std::vector<int32_t> fTracks;
    std::vector<std::pair<double, bool>> fFades;
};

class DebriefingTest : public CampaignBattleTest {
protected:
    void SetUp() override
    {
        CampaignBattleTest::SetUp();
        SetSndMgr(&fMusic);
        fBattle.fLoaded = true;
    }
    // The campaign map pushed the briefing, which the battle screen replaced, and the
    // battle's end switches to the debriefing.
    void OpenFromBattle()
    {
        ASSERT_TRUE(fMap.PushIfCurrent("tactical"));
        ASSERT_TRUE(tGameStateMgr::SwitchState(&Debriefing()));
        ASSERT_STREQ(tGameStateMgr::GetStackedStateName(), "PanelMgr");
        fLog.clear();
    }
    // A command whose availability was never set counts as available, so a false result proves
    // that the screen disabled it.
    bool Available(uint32_t command)
    {
        const auto found = fClientUI.fAvailableIds.find(static_cast<int32_t>(command));
        return found == fClientUI.fAvailableIds.end() || found->second;
    }

    tResultMusic fMusic;
    // Serves both as the battle that the debriefing replaces and as the screen that the film
    // replay pushes by name.
    nShellTest::tRecordingState fBattleScreen{"tactical", &fLog};
};

struct tMusicRow {
    int32_t fVictory;
    int32_t fTrack;
};

class DebriefingMusicTest : public DebriefingTest, public testing::WithParamInterface<tMusicRow> {};

TEST_P(DebriefingMusicTest, TheResultsTrackStartsOnceTheOldMusicStopped)
{
    fBattle.fVictory = GetParam().fVictory;
    OpenFromBattle();
    // Opening must ask for exactly one fade, the immediate one, and start no track yet.
    ASSERT_EQ(fMusic.fFades.size(), 1u);
    EXPECT_TRUE(fMusic.fFades[0].second) << "stopped at once";
    EXPECT_TRUE(fMusic.fTracks.empty()) << "no frame waits for the music";
    // The old music still plays here, so this frame must start nothing.
    Frame();
    EXPECT_TRUE(fMusic.fTracks.empty());
    fMusic.fPlaying = false;
    Frame();
    EXPECT_EQ(fMusic.fTracks, (std::vector<int32_t>{GetParam().fTrack}));
    // A further frame shows that the track is started once and not on every frame.
    Frame();
    EXPECT_EQ(fMusic.fTracks.size(), 1u);
}

// Covers the ends of both ranges and, with 5 and -1, the first values outside them.
INSTANTIATE_TEST_SUITE_P(Victory, DebriefingMusicTest,
                         testing::Values(tMusicRow{0, 27}, tMusicRow{1, 27}, tMusicRow{2, 26}, tMusicRow{4, 26},
                                         tMusicRow{5, 28}, tMusicRow{-1, 28}));

TEST_F(DebriefingTest, TheResultsTrackStartsAfterFiveSecondsWhileTheOldMusicStillPlays)
{
    OpenFromBattle();
    // The clock counts microseconds: 4999999 is just short of 5 s, and one more reaches the limit
    // exactly. The music is never stopped, so only the limit can start the track.
    Advance(4999999);
    Frame();
    EXPECT_TRUE(fMusic.fTracks.empty());
    Advance(1);
    Frame();
    EXPECT_EQ(fMusic.fTracks, (std::vector<int32_t>{27}));
}

TEST_F(DebriefingTest, TheDebriefingShowsItsTextsAndClosesTheSession)
{
    // "Elsewhere" is not among the briefing's named texts, so it must be refused while the other
    // text is placed.
    fAftermath.fDebriefing = {{"DebriefingText", "All ships returned."}, {"Elsewhere", "x"}};
    OpenFromBattle();
    EXPECT_TRUE(fClientUI.mIsShown("DebriefingSP"));
    EXPECT_EQ(fClientUI.fTexts["DebriefingText"], "All ships returned.");
    EXPECT_FALSE(fAftermath.fAccepted["Elsewhere"]);
    // The mission may end only after its debriefing has been prepared and shown.
    EXPECT_EQ(fAftermath.fLog, (std::vector<std::string>{"prepare debriefing", "show debriefing", "end mission"}));
    EXPECT_FALSE(Available(tContCampaign::kPlayAgain));
}

struct tReplayRow {
    int32_t fGameType;
    bool fAutoFilm;
    int32_t fMissionType;
    bool fAvailable;
};

class DebriefingReplayTest : public DebriefingTest, public testing::WithParamInterface<tReplayRow> {};

TEST_P(DebriefingReplayTest, TheReplayIsOfferedOnlyOutsideACampaignWithAutomaticFilming)
{
    fBattle.fGameType = GetParam().fGameType;
    fBattle.fMissionType = GetParam().fMissionType;
    fAftermath.fAutoFilm = GetParam().fAutoFilm;
    OpenFromBattle();
    EXPECT_EQ(Available(tContCampaign::kViewReplay), GetParam().fAvailable);
}

// The first two rows fail because game types 4 and 5 are campaigns, the third for want of filming
// and the fourth through mission type 5. Only the last row passes all the conditions.
INSTANTIATE_TEST_SUITE_P(Cases, DebriefingReplayTest,
                         testing::Values(tReplayRow{4, true, 6, false}, tReplayRow{5, true, 6, false},
                                         tReplayRow{1, false, 4, false}, tReplayRow{1, true, 5, false},
                                         tReplayRow{1, true, 4, true}));

TEST_F(DebriefingTest, TheReplayPlaysTheAutomaticFilmUnderThePlaybackScript)
{
    fBattle.fGameType = 1;
    fBattle.fMissionType = 4;
    fAftermath.fAutoFilm = true;
    // The path is the film folder, a slash and the automatic film's name; other films stay
    // unplayable.
    fAftermath.fPlayable["/films/Auto1.rec"] = true;
    OpenFromBattle();
    Command(tContCampaign::kViewReplay);
    Frame();
    EXPECT_EQ(fAftermath.mCount("mission Gen_Playback.scr"), 1u);
    EXPECT_EQ(fAftermath.mCount("play /films/Auto1.rec"), 1u);
    EXPECT_STREQ(Current(), "tactical");
}

TEST_F(DebriefingTest, WithAutoRunAndMultiPlayerItLeavesOnTheFirstFrame)
{
    fBattle.fAutoRunMultiPlayer = true;
    OpenFromBattle();
    // The first frame finds no event and queues the leave command itself; the second one handles
    // it.
    Frame();
    Frame();
    EXPECT_STREQ(Current(), "PanelMgr");
}

struct tLeaveRow {
    int32_t fMissionType;
    const char* fScreen;
};

class DebriefingLeaveTest : public DebriefingTest, public testing::WithParamInterface<tLeaveRow> {};

TEST_P(DebriefingLeaveTest, TheMissionTypeChoosesTheNextScreenAndTheDebriefingIsNotReturnedTo)
{
    // Gives the row's screen name a state to find, so it has to exist before the debriefing pushes
    // that name.
    nShellTest::tRecordingState next{GetParam().fScreen, &fLog};
    // Type 1 is no campaign, which is why no results may be forwarded below.
    fBattle.fGameType = 1;
    fBattle.fMissionType = GetParam().fMissionType;
    OpenFromBattle();
    Command(tContCampaign::kNextOne);
    Frame();
    EXPECT_STREQ(Current(), GetParam().fScreen);
    // Had the debriefing stayed on the stack, its own name would be here instead.
    EXPECT_STREQ(tGameStateMgr::GetStackedStateName(), "PanelMgr") << "the debriefing was dropped";
    EXPECT_EQ(fBattle.mCount("forward results"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Types, DebriefingLeaveTest,
                         testing::Values(tLeaveRow{2, "TutorialSelector"}, tLeaveRow{3, "TutorialSelector"},
                                         tLeaveRow{4, "skirmish"}, tLeaveRow{5, "GameConnections"},
                                         tLeaveRow{8, "SelectGame"}));

TEST_F(DebriefingTest, ACampaignDebriefingForwardsTheResultsAndReturnsToThePanelManager)
{
    OpenFromBattle();
    // The key filter turns Escape into an event that Update treats just like the next command. The
    // fixture's battle is a single-player campaign unless a test changes it.
    Key(kKeyEscape);
    Frame();
    EXPECT_STREQ(Current(), "PanelMgr");
    EXPECT_EQ(fBattle.mCount("forward results"), 1u);
    EXPECT_EQ(fBattle.mCount("clear play"), 1u);
    EXPECT_EQ(fBattle.mCount("save fleet"), 1u);
    // No battle was started from this screen, so Exit must post the away request.
    EXPECT_EQ(fBattle.mCount("away 0"), 1u);
    EXPECT_EQ(fBattle.mCount("release"), 0u) << "a single-player battle holds nothing";
    EXPECT_FALSE(fClientUI.mIsShown("DebriefingSP"));
    EXPECT_FALSE(fClientUI.mIsShown("MapIcons"));
    EXPECT_TRUE(fClientUI.fCommands.empty()) << "the briefing's bindings went with it";
    EXPECT_EQ(fClientUI.fBoundValues.count("BriefingTextScene"), 0u);
}

TEST_F(DebriefingTest, TheOnlineDebriefingReleasesTheHeldPacketsWhenLeft)
{
    fBattle.fGameType = tCampaignBattle::kOnlineCampaign;
    OpenFromBattle();
    EXPECT_TRUE(fClientUI.mIsShown("DebriefingMP"));
    Command(tContCampaign::kNextOne);
    Frame();
    EXPECT_STREQ(Current(), "PanelMgr");
    const std::vector<std::string>& log = fBattle.fLog;
    // The two entries before the release are checked by position, so nothing may come between the
    // pool option, the log line and the release.
    const auto release = std::find(log.begin(), log.end(), "release");
    ASSERT_NE(release, log.end());
    EXPECT_EQ(*(release - 1), "log Stop Meta message caching");
    EXPECT_EQ(*(release - 2), "pool 0");
    // Leave forwards the results before the pop that runs Exit, so they must come earlier in the
    // log.
    EXPECT_LT(std::find(log.begin(), log.end(), "forward results"), release);
}

TEST_F(DebriefingTest, ALobbysGameClosesTheSessionAndQuits)
{
    // Puts the session into the lobby case that Leave asks about before anything else.
    ASSERT_TRUE(fScreenNetControl.mReadLobbySettings());
    OpenFromBattle();
    Command(tContCampaign::kNextOne);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
    EXPECT_EQ(fBattle.mCount("forward results"), 0u);
}

TEST_F(DebriefingTest, LeavingFadesOverAHundredSecondsAndTheMenuMusicFollowsFromAFrame)
{
    OpenFromBattle();
    // Lets the result's track start first, so that the later change to the menu music can be told
    // apart from it.
    fMusic.fPlaying = false;
    Frame();
    ASSERT_EQ(fMusic.fTracks, (std::vector<int32_t>{27}));
    // With music playing again, the change made on leaving has to wait.
    fMusic.fPlaying = true;
    Command(tContCampaign::kNextOne);
    Frame();
    ASSERT_EQ(fMusic.fFades.size(), 2u);
    EXPECT_EQ(fMusic.fFades[1], (std::pair<double, bool>{100000.0, false}));
    EXPECT_EQ(fMusic.fTracks.size(), 1u) << "leaving waits for no music";
    // The fade is 100 s long, but the wait is limited to 5 s, so the menu track starts while the
    // fade is still under way.
    Advance(5000000);
    Frame();
    EXPECT_EQ(fMusic.fTracks, (std::vector<int32_t>{27, 28}));
}

}  // namespace nDebriefingTest
