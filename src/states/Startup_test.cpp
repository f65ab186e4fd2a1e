/*
 * Runs the start-up state inside a faked front end: a test pushes "startup", feeds it keys, mouse
 * events, commands or elapsed time, runs frames, and then checks the current state, the UI log and
 * the installed sound manager. The fixtures build on each other, from the plain screen to one with
 * an INI file for the sound settings and then to one with a real mixer-backed manager. Settings
 * and answers of the fakes are put in place before the state is entered.
 */
#include "states/Startup.h"

#include "platform/testing/FolderTestSupport.h"
#include "sound/mixer/SndMgrMiles.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;

class StartupTest : public ScreenTest {
protected:
    // The test framework builds a new fixture object for each test, so the address of fReal
    // changes and has to be handed over again here.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The sound start-up goes to a silent stand-in unless a test says otherwise.
        tState_Namespace_Startup::tState_Startup::SetRealSoundManager(&fReal);
    }
    // A failed assertion in this helper returns from the helper only; the calling test goes on.
    void EnterStartup() { ASSERT_TRUE(tGameStateMgr::PushStateByName("startup")); }

    // Answers to the name "SelectGame", the state the start-up moves on to, and writes its calls
    // to fLog, so an empty log proves it was never entered.
    tRecordingState fMenu{"SelectGame", &fLog};
    std::vector<std::string> fLog;
    nScreenTest::tMusicSndMgr fReal;
};

TEST_F(StartupTest, EnterShowsTheIntroWithTheVersionOnBothControls)
{
    EnterStartup();
    // Being the first log entry, the intro comes before any other logged UI call.
    EXPECT_EQ(fUI.fLog.front(), "show Intro640 1 table 640x480");
    EXPECT_EQ(fUI.fTextBindings, (std::set<std::string>{"VersionString", "VersionStringShadow"}));
    EXPECT_EQ(fUI.fTexts, (std::vector<std::pair<int32_t, std::string>>{{0x10003, "v9.9"}, {0x10004, "v9.9"}}));
    EXPECT_EQ(tState_Namespace_Startup::tState_Startup::Instance().mGetCountdown(), 5);
}

TEST_F(StartupTest, TheProgramsServiceSendsTheGamesVersionToBothControls)
{
    SetFrontEndGame(nullptr);
    EnterStartup();
    EXPECT_EQ(fUI.fTexts, (std::vector<std::pair<int32_t, std::string>>{{0x10003, "2.6.7.9"}, {0x10004, "2.6.7.9"}}));
}

TEST_F(StartupTest, EscapeQuitsAtOnce)
{
    EnterStartup();
    Key(kKeyEscape);
    // A letter alone would move on to the menu. Queued behind Escape in the same frame, it must no
    // longer do so.
    Key('A');
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
    EXPECT_TRUE(fLog.empty()) << "the menu was never entered";
    EXPECT_EQ(fUI.mCount("hide Intro640"), 1u) << "the screen's Exit ran";
}

// One input and its expected effect. fKey decides whether fValue is sent as a key or as a mouse
// event code; fName becomes part of the test's name, so it must be unique and alphanumeric.
struct tSkipInput {
    const char* fName;
    bool fKey;
    uint32_t fValue;
    bool fSkips;
};

class StartupInputTest : public StartupTest, public testing::WithParamInterface<tSkipInput> {};

TEST_P(StartupInputTest, KeysAndSomeMouseEventsMoveOnAtOnce)
{
    EnterStartup();
    if (GetParam().fKey)
        Key(static_cast<int32_t>(GetParam().fValue));
    else
        Mouse(GetParam().fValue);
    // Queued behind the input, so a skip has to drop it and a start-up that stays has to consume
    // it; the queue is empty either way.
    Command(0x10123);
    Frame();
    EXPECT_STREQ(Current(), GetParam().fSkips ? "SelectGame" : "startup");
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0) << "the rest of the queue is dropped";
}

// Mouse codes 3, 5 and 7 skip the intro, 1 and 2 do not.
INSTANTIATE_TEST_SUITE_P(Input, StartupInputTest,
                         testing::Values(tSkipInput{"Space", true, kKeySpace, true},
                                         tSkipInput{"Letter", true, 'x', true}, tSkipInput{"Mouse3", false, 3, true},
                                         tSkipInput{"Mouse5", false, 5, true}, tSkipInput{"Mouse7", false, 7, true},
                                         tSkipInput{"Mouse2", false, 2, false}, tSkipInput{"Mouse1", false, 1, false}),
                         [](const testing::TestParamInfo<tSkipInput>& info) { return std::string(info.param.fName); });

TEST_F(StartupTest, WithoutInputTheMenuFollowsTheFifthTickOfStrictlyMoreThanOneSecond)
{
    EnterStartup();
    for (int tick = 0; tick < 4; ++tick) {
        // Time is in microseconds. 1000000 since the last tick is not enough; the extra 1 below
        // makes 1000001 and the tick happens. Four rounds bring the countdown from 5 to 1, and the
        // fifth tick leaves the screen.
        Advance(1000000);
        Frame();
        EXPECT_STREQ(Current(), "startup") << "exactly one second is not a tick";
        Advance(1);
        Frame();
    }
    EXPECT_EQ(tState_Namespace_Startup::tState_Startup::Instance().mGetCountdown(), 1);
    EXPECT_STREQ(Current(), "startup");
    Advance(1000001);
    Frame();
    EXPECT_STREQ(Current(), "SelectGame");
    EXPECT_EQ(fGame.fShipListLoads, 1);
    EXPECT_EQ(fGame.fMissionListLoads, 1);
    EXPECT_EQ(fUI.fTextBindings.size(), 0u) << "the version texts are unbound";
}

TEST_F(StartupTest, AutoRunMovesOnAfterAboutOneSecond)
{
    // Must be set before entering, because the countdown is already 0 right after Enter. A single
    // tick then moves on.
    fGame.fAutoRun = true;
    EnterStartup();
    EXPECT_EQ(tState_Namespace_Startup::tState_Startup::Instance().mGetCountdown(), 0);
    Advance(1000001);
    Frame();
    EXPECT_STREQ(Current(), "SelectGame");
}

TEST_F(StartupTest, AMissingIntroDoesNotStopTheScreen)
{
    // The scene cannot be shown, yet the push succeeds and the five ticks run as usual.
    fUI.fMissing.insert("Intro640");
    EnterStartup();
    EXPECT_STREQ(Current(), "startup");
    for (int tick = 0; tick < 5; ++tick) {
        Advance(1000001);
        Frame();
    }
    EXPECT_STREQ(Current(), "SelectGame");
}

TEST_F(StartupTest, ARefusedSwitchIsTriedAgainEachSecond)
{
    // The menu refuses to be entered. With auto-run each attempt needs just one tick, so every
    // tick adds one line to fLog.
    fMenu.fEnterAnswer = false;
    fGame.fAutoRun = true;
    EnterStartup();
    Advance(1000001);
    Frame();
    EXPECT_EQ(fLog, (std::vector<std::string>{"SelectGame enter"}));
    tGameStateMgr::SwitchState(&tState_Namespace_Startup::tState_Startup::Instance());
    Advance(1000001);
    Frame();
    EXPECT_EQ(fLog.size(), 2u);
}

// Adds an INI file with an empty "[Sound]" section. Tests add keys through Set before they enter
// the state; a key left out shows the default.
class StartupSoundTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        fFolder.Write("VQX.INI", "[Sound]\n");
        ASSERT_NE(GetINIMgr()->mOpen((fFolder / "VQX.INI").c_str()), nullptr);
    }
    void Set(const char* key, int32_t value) { GetINIMgr()->mSetInt("Sound", key, value); }
    nPlatform::tTestFolder fFolder;
};

TEST_F(StartupSoundTest, SoundStartsOnTheSecondUpdateWithTheVolumesOfTheSettings)
{
    Set("GlobalVolume", 70);
    Set("MusicVolume", 20);
    EnterStartup();
    Frame();
    EXPECT_EQ(SndMgr(), &SilentSndMgr()) << "the first Update only counts";
    Frame();
    EXPECT_EQ(SndMgr(), &fReal);
    EXPECT_EQ(fReal.mGetGlobalVolume(), 70);
    EXPECT_EQ(fReal.mGetMusicVolume(), 20);
    // No voice volume was set, so 50 is the default.
    EXPECT_EQ(fReal.mGetVoiceVolume(), 50);
}

TEST_F(StartupSoundTest, DisabledSoundKeepsTheSilentManagerAndLaterCallsSucceed)
{
    Set("Disable", 1);
    EnterStartup();
    // Leaves in the first frame, before the second update could start the sound, so the start-up
    // of the sound has to happen on the way out.
    Key(kKeySpace);
    Frame();
    EXPECT_STREQ(Current(), "SelectGame");
    EXPECT_EQ(SndMgr(), &SilentSndMgr()) << "started on leaving";
    EXPECT_EQ(SndMgr()->mPlay(5, 0), 1u);
    EXPECT_FALSE(SndMgr()->mIsMusicPlaying());
    SndMgr()->mPlayMusic(28);
    // The silent manager answers 1 even though music 28 was asked for.
    EXPECT_EQ(SndMgr()->mGetMusic(), 1);
    EXPECT_EQ(SilentSndMgr().mGetGlobalVolume(), 100);
    EXPECT_EQ(SilentSndMgr().mGetMusicVolume(), 50);
}

// The program's shutdown stops the sound manager before it exits the current screen.
TEST_F(StartupSoundTest, LeavingWhileTheProgramClosesStartsNoSound)
{
    // One frame is below the second update, so only the exit could start the sound. An ordinary
    // exit does; this one, during shutdown, must not.
    EnterStartup();
    Frame();
    tGameStateMgr::Shutdown();
    EXPECT_EQ(SndMgr(), &SilentSndMgr());
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), nullptr);
}

// A "MaxChannels" setting and the channel count expected from it.
struct tChannels {
    int32_t fSetting;
    int32_t fChannels;
};

class StartupChannelsTest : public StartupSoundTest, public testing::WithParamInterface<tChannels> {};

TEST_P(StartupChannelsTest, MaxChannelsReachTheRealManagerClamped)
{
    tSndMgr_Miles real;
    // Output to memory and no service thread keep the test independent of a sound device and of
    // timing. Both are chosen before the screen starts the manager.
    real.mSetOutput(nPlatform::tMixer::eOutput::kMemory);
    real.mSetServiceThread(false);
    tState_Namespace_Startup::tState_Startup::SetRealSoundManager(&real);
    Set("MaxChannels", GetParam().fSetting);
    EnterStartup();
    Key(kKeySpace);
    Frame();
    EXPECT_EQ(SndMgr(), &real);
    EXPECT_EQ(real.mGetChannelCount(), GetParam().fChannels);
    // The manager is a local of this test, so the global must let go of it before it is shut down
    // and destroyed.
    ResetSndMgr();
    real.mShutdown();
}

// One value on each side of the range: 5 is raised to 8 and 40 is lowered to 32.
INSTANTIATE_TEST_SUITE_P(Clamp, StartupChannelsTest, testing::Values(tChannels{5, 8}, tChannels{40, 32}),
                         [](const testing::TestParamInfo<tChannels>& info) {
                             return "Setting" + std::to_string(info.param.fSetting);
                         });

}  // namespace
