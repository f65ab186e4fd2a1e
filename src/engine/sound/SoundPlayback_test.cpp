// Tones made by sndgen played through the sound part onto memory channels: volume and
// pan, a delayed volume between two streamed sounds, a doubled frequency, a fade-out
// and the global volume on the manual clock; then the first again on the part's real
// clock with the reader thread running the passes.
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundFileZip.h"
#include "engine/sound/testing/SelectionRenderTestSupport.h"
#include "engine/sound/testing/SndgenTestSupport.h"
#include "engine/sound/testing/SoundPartTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace nSoundPlaybackTest {

namespace {

using nEngineSoundTest::Peak;
using nEngineSoundTest::ZeroCrossingFrequency;

// One pass in microseconds, 20 ms. At 22050 frames per second that is 441 frames, so a tone of 500
// ms takes exactly 25 passes and 11025 frames.
constexpr double kPass = 20000.0;

// What the finish callback reports, kept under fLock because in the real clock test the callback
// runs on the reader thread. fInterrupted starts at -1 so that "never called" differs from both 0
// and 1.
struct tFinish {
    std::mutex fLock;
    std::condition_variable fDone;
    int fCalls = 0;
    intptr_t fData = 0;
    int fInterrupted = -1;
    double fTime = 0.0;
};
// The callback is a plain function with only an integer of user data, so it finds the running test
// through these two pointers, which SetUp sets anew for each test.
tFinish* gFinish = nullptr;
tgSoundPart* gPart = nullptr;

void OnFinish(intptr_t data, uint8_t interrupted)
{
    std::lock_guard<std::mutex> hold(gFinish->fLock);
    ++gFinish->fCalls;
    gFinish->fData = data;
    gFinish->fInterrupted = interrupted;
    // Takes the part's own time at the moment of the callback, which lets the manual clock tests
    // compare it with exact pass times.
    gFinish->fTime = gPart->mGetCurrentTime();
    gFinish->fDone.notify_all();
}

// Clamps to the end first and then from to to, so a range past the end gives a shorter or empty
// vector instead of reading outside the samples.
std::vector<float> Slice(const std::vector<float>& samples, size_t from, size_t to)
{
    to = std::min(to, samples.size());
    from = std::min(from, to);
    return std::vector<float>(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to));
}

class SoundPlaybackTest : public nSoundTest::SoundPartTest {
protected:
    void SetUp() override
    {
        SoundPartTest::SetUp();
        // Both tones last 500 ms, or 11025 frames. At full channel volume the first peaks at 0.5
        // and the second at 1.0, and the expected levels in the tests are those figures times the
        // volume.
        fA = nEngineSoundTest::MakeWave(fFolder / "a.wav", "tone:440:500:50", "rate=22050 channels=1 bits=16");
        fB = nEngineSoundTest::MakeWave(fFolder / "b.wav", "tone:660:500:100", "rate=22050 channels=1 bits=16");
        ASSERT_TRUE(Initialize());
        ASSERT_TRUE(fFileA.mOpenRead((fFolder / "a.wav").c_str()));
        ASSERT_TRUE(fFileB.mOpenRead((fFolder / "b.wav").c_str()));
        // The sound files start the reader thread; here the test runs the passes itself.
        StopAsynchReader();
        gFinish = &fFinish;
        gPart = &fPart;
    }
    // The order matters: the reader stops first so that no pass runs during the shutdown, and the
    // part shuts down before the selections its channels were given are released. This cannot be
    // left to the destructors, since the fixture's own members, fFinish and the files among them,
    // are destroyed before the inherited part.
    void TearDown() override
    {
        StopAsynchReader();
        fPart.mShutdown();
        for (auto& selection : fFileSelections)
            selection->mRelease();
        SoundPartTest::TearDown();
    }

    tSoundSelection* A() { return FileSelection(fFileA, fA); }
    tSoundSelection* B() { return FileSelection(fFileB, fB); }
    // The selections are held by unique_ptr so that the raw pointer given to a channel stays valid
    // when the vector grows. The range passed is the wave data alone, from fOffset for fBytes.
    tSoundSelection* FileSelection(tBasicSoundFileZip& file, const nEngineSoundTest::tWave& wave)
    {
        fFileSelections.push_back(std::make_unique<tBasicFileSoundSelection>());
        EXPECT_EQ(fFileSelections.back()->mSetFileSelection(&file, 0, static_cast<int32_t>(wave.fOffset),
                                                            static_cast<int32_t>(wave.fBytes)),
                  1);
        return fFileSelections.back().get();
    }

    // Passes every step from the part's time until the finish callback came (or 200 passes).
    void PlayOut(double step = kPass)
    {
        double time = fPart.mGetCurrentTime();
        // The cap keeps a callback that never comes from hanging the test: 200 passes of 20 ms are
        // 4 seconds of part time, far beyond the longest sound here. fCalls is read without the
        // lock because the passes, and so the callback, run on this same thread.
        for (int i = 0; i < 200 && fFinish.fCalls == 0; ++i) {
            time += step;
            fPart.mPassAt(time);
        }
    }

    // Declared ahead of the files so that it is destroyed after them.
    nPlatform::tTestFolder fFolder;
    nEngineSoundTest::tWave fA;
    nEngineSoundTest::tWave fB;
    tBasicSoundFileZip fFileA;
    tBasicSoundFileZip fFileB;
    std::vector<std::unique_ptr<tBasicFileSoundSelection>> fFileSelections;
    tFinish fFinish;
};

// Volume 50 of a tone peaking at 0.5 gives 0.25 on the left, and a pan of -100 leaves the right at
// exactly zero. The callback falls on the 25th pass, at 500000 microseconds.
TEST_F(SoundPlaybackTest, AToneAtHalfVolumeHardLeftPlaysOutOnceAfterItsLength)
{
    const int32_t channel = MakeChannel();
    ASSERT_TRUE(fPart.mAttachSoundToChannel(channel, A()));
    ASSERT_TRUE(fPart.mSetVolume(channel, 50, true));
    ASSERT_TRUE(fPart.mSetPan(channel, -100, true));
    ASSERT_TRUE(fPart.mSetFinishSoundCallback(channel, &OnFinish, 42, true));
    ASSERT_TRUE(fPart.mPlayChannel(channel));
    EXPECT_EQ(fPart.mGetNumberOfPlayingChannels(), 1);
    PlayOut();
    EXPECT_EQ(fFinish.fCalls, 1);
    EXPECT_EQ(fFinish.fData, 42);
    EXPECT_EQ(fFinish.fInterrupted, 0);
    EXPECT_EQ(fFinish.fTime, 500000.0);
    EXPECT_EQ(fPart.mGetNumberOfPlayingChannels(), 0);
    const nSoundTest::tMemorySoundChannel& ch = Channel(channel);
    EXPECT_EQ(ch.fLeft.size(), 11025u);
    EXPECT_NEAR(ZeroCrossingFrequency(ch.fLeft, 22050), 440.0, 2.0);
    EXPECT_NEAR(Peak(ch.fLeft), 0.25, 0.01);
    EXPECT_EQ(Peak(ch.fRight), 0.0);
    // Further passes over the finished channel must not report the end a second time.
    for (int i = 0; i < 5; ++i)
        fPart.mPassAt(fPart.mGetCurrentTime() + kPass);
    EXPECT_EQ(fFinish.fCalls, 1);
}

TEST_F(SoundPlaybackTest, ADelayedVolumeTakesEffectAtTheJointOfTwoStreamedTones)
{
    const int32_t channel = MakeChannel(tSoundChannelFormat::kStreaming);
    ASSERT_TRUE(fPart.mSetVolume(channel, 100, true));
    ASSERT_TRUE(fPart.mAttachSoundToChannel(channel, A()));
    // The false is the point of the test: the volume waits in the queue between the two tones, so
    // the first keeps 0.5 x 100% = 0.50 and the second gets 1.0 x 30% = 0.30.
    ASSERT_TRUE(fPart.mSetVolume(channel, 30, false));
    ASSERT_TRUE(fPart.mAttachSoundToChannel(channel, B()));
    ASSERT_TRUE(fPart.mSetFinishSoundCallback(channel, &OnFinish, 1, true));
    ASSERT_TRUE(fPart.mPlayChannel(channel));
    PlayOut();
    ASSERT_EQ(fFinish.fCalls, 1);
    const std::vector<float>& left = Channel(channel).fLeft;
    ASSERT_EQ(left.size(), 22050u);
    EXPECT_NEAR(Peak(Slice(left, 0, 11025)), 0.50, 0.01);
    // Skips one pass of 441 frames after the joint, so that the level is measured where it has
    // settled.
    const std::vector<float> second = Slice(left, 11025 + 441, 22050);
    EXPECT_NEAR(Peak(second), 0.30, 0.01);
    EXPECT_NEAR(ZeroCrossingFrequency(second, 22050), 660.0, 3.0);
    // The second tone at volume 100 would peak at 1.0, so this bound shows that none of it was
    // heard before the new volume took hold.
    EXPECT_LE(Peak(Slice(left, 11025, 11025 + 441)), 0.51);
}

TEST_F(SoundPlaybackTest, DoubleTheFrequencyEndsInHalfTheTime)
{
    const int32_t channel = MakeChannel();
    ASSERT_TRUE(fPart.mAttachSoundToChannel(channel, A()));
    ASSERT_TRUE(fPart.mSetFrequency(channel, 44100, true));
    ASSERT_TRUE(fPart.mSetFinishSoundCallback(channel, &OnFinish, 3, true));
    ASSERT_TRUE(fPart.mPlayChannel(channel));
    EXPECT_EQ(fPart.mGetFrequency(channel), 44100);
    PlayOut();
    ASSERT_EQ(fFinish.fCalls, 1);
    // The tone now ends after 250000 microseconds, which is 12.5 passes, so the callback can only
    // come on a later pass, within one step of that time. The number of frames stays 11025, as the
    // same samples are played, only faster.
    EXPECT_GT(fFinish.fTime, 250000.0);
    EXPECT_LE(fFinish.fTime, 250000.0 + kPass);
    EXPECT_EQ(Channel(channel).fLeft.size(), 11025u);
}

// The looping channel would play on for ever, so the callback has to come from the fade, with the
// interrupted flag at 1. Steps of 10 ms follow the fade more finely than kPass would.
TEST_F(SoundPlaybackTest, ALoopingStreamFadesOutAndStopsAsCutOff)
{
    const int32_t channel = MakeChannel(tSoundChannelFormat::kStreaming | tSoundChannelFormat::kLooping);
    ASSERT_TRUE(fPart.mAttachSoundToChannel(channel, B()));
    ASSERT_TRUE(fPart.mSetVolume(channel, 100, true));
    ASSERT_TRUE(fPart.mSetFinishSoundCallback(channel, &OnFinish, 7, true));
    ASSERT_TRUE(fPart.mPlayChannel(channel));
    ASSERT_TRUE(fPart.mFadeOutAndStop(channel, 500.0));
    PlayOut(10000.0);
    ASSERT_EQ(fFinish.fCalls, 1);
    EXPECT_EQ(fFinish.fData, 7);
    EXPECT_EQ(fFinish.fInterrupted, 1);
    EXPECT_EQ(fFinish.fTime, 500000.0);
    // A reference, not a copy, so the size check after the extra passes sees any frames added
    // since and proves that the stopped channel stays silent.
    const std::vector<float>& left = Channel(channel).fLeft;
    // The frames just before 250 ms: half the level.
    EXPECT_NEAR(Peak(Slice(left, 5292, 5512)), 0.5, 0.01);
    EXPECT_LE(left.size(), 11025u);
    EXPECT_LE(Peak(Slice(left, 10584, 11025)), 0.03);
    for (int i = 0; i < 5; ++i)
        fPart.mPassAt(fPart.mGetCurrentTime() + kPass);
    EXPECT_LE(left.size(), 11025u);
    EXPECT_EQ(fPart.mGetStatus(channel), tSoundChannel::kStopped);
}

// Two different volumes show that the global one scales each channel instead of replacing its
// level: 1.0 falls to 0.5 and 0.6 to 0.3. Five passes before and five after give 2205 frames each,
// well short of the tone's end.
TEST_F(SoundPlaybackTest, TheGlobalVolumeHalvesEveryPlayingChannel)
{
    std::vector<int32_t> channels;
    for (int32_t volume : {100, 60}) {
        channels.push_back(MakeChannel());
        ASSERT_TRUE(fPart.mAttachSoundToChannel(channels.back(), B()));
        ASSERT_TRUE(fPart.mSetVolume(channels.back(), volume, true));
        ASSERT_TRUE(fPart.mPlayChannel(channels.back()));
    }
    for (int i = 1; i <= 5; ++i)
        fPart.mPassAt(i * kPass);
    ASSERT_TRUE(fPart.mSetGlobalVolume(50));
    for (int i = 6; i <= 10; ++i)
        fPart.mPassAt(i * kPass);
    for (int32_t channel : channels) {
        const std::vector<float>& left = Channel(channel).fLeft;
        ASSERT_EQ(left.size(), 4410u);
        EXPECT_NEAR(Peak(Slice(left, 2205, 4410)), Peak(Slice(left, 0, 2205)) / 2, 0.01);
    }
}

TEST_F(SoundPlaybackTest, OnTheRealClockTheReaderThreadPlaysTheToneOut)
{
    fClock.fRealTime.store(true);
    fPart.mSetTimeFunction(&GetClockPartTime);
    fPart.mPassAt(0.0);
    const int32_t channel = MakeChannel();
    ASSERT_TRUE(fPart.mAttachSoundToChannel(channel, A()));
    ASSERT_TRUE(fPart.mSetVolume(channel, 50, true));
    ASSERT_TRUE(fPart.mSetPan(channel, -100, true));
    ASSERT_TRUE(fPart.mSetFinishSoundCallback(channel, &OnFinish, 42, true));
    // The reader runs before the channel is played, since from here on it alone makes the passes.
    StartAsynchReader();
    ASSERT_TRUE(fPart.mPlayChannel(channel));
    {
        std::unique_lock<std::mutex> wait(fFinish.fLock);
        // The predicate covers a callback that came before the wait began as well as false
        // wake-ups. Ten seconds is only a limit for failure; the tone takes half a second.
        ASSERT_TRUE(fFinish.fDone.wait_for(wait, std::chrono::seconds(10), [this] { return fFinish.fCalls > 0; }));
        EXPECT_EQ(fFinish.fData, 42);
        EXPECT_EQ(fFinish.fInterrupted, 0);
    }
    // The reader thread is still running, so the samples are copied while the part's control is
    // held and examined after it is given back. The block above has already let go of fLock, so
    // the test does not hold both at once.
    ASSERT_TRUE(fPart.mTakeControl("test", __LINE__, false, 0));
    const std::vector<float> left = Channel(channel).fLeft;
    const std::vector<float> right = Channel(channel).fRight;
    fPart.mReleaseControl();
    EXPECT_EQ(left.size(), 11025u);
    EXPECT_NEAR(ZeroCrossingFrequency(left, 22050), 440.0, 2.0);
    EXPECT_NEAR(Peak(left), 0.25, 0.01);
    EXPECT_EQ(Peak(right), 0.0);
    Clear();
    // Shuts down while the reader still runs, and Clear just before limits the count of "trouble"
    // to what the shutdown writes. TearDown calls both mShutdown and StopAsynchReader again, so
    // each has to bear being repeated.
    fPart.mShutdown();
    EXPECT_EQ(Count("trouble"), 0);
    EXPECT_EQ(fPart.mGetActualNumberOfSoundChannels(), 0);
    StopAsynchReader();
    EXPECT_FALSE(AsynchReaderIsRunning());
    // Checked last, with the reader stopped, so that a second callback made by a late pass or by
    // the shutdown would be counted too.
    std::lock_guard<std::mutex> hold(fFinish.fLock);
    EXPECT_EQ(fFinish.fCalls, 1);
}

}  // namespace

}  // namespace nSoundPlaybackTest
