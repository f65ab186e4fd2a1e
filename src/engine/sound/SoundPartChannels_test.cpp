// The sound part's operations on channels: refusals, active mode, the global values,
// transport on all channels, release, delays, flags and the recording channel.
#include "engine/sound/testing/SoundPartTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nSoundPartChannelsTest {

namespace {

using nSoundTest::SoundPartTest;

// Drives a sound part through its channel calls and checks return values, printed messages, the
// command pool and the values recorded by the test channels. The first test runs on a part that
// has not been initialised; the others use a fixture that initialises it in SetUp and can hand out
// a channel that is already playing. Clear empties the captured output, so it has to come before
// the call whose message is being checked. Several tests end by checking that the control lock is
// free, because a call that returned early while holding it would block later callers on other
// threads.
constexpr int32_t kStatic = tSoundChannelFormat::kStatic;

TEST_F(SoundPartTest, BeforeInitialisationEveryOperationRefuses)
{
    // The refusal value follows the return type: false for operations, -1 for a status or a new
    // handle, and 0 for the playing count.
    EXPECT_FALSE(fPart.mSetVolume(0, 50, true));
    EXPECT_EQ(fPart.mGetStatus(0), -1);
    EXPECT_FALSE(fPart.mIsLooping(0));
    EXPECT_EQ(fPart.mGetNumberOfPlayingChannels(), 0);
    EXPECT_EQ(fPart.mCreateSoundChannel(tSoundChannelFormat()), -1);
    EXPECT_FALSE(fPart.mSetGlobalVolume(50));
    EXPECT_FALSE(fPart.mPauseAllChannels());
    Clear();
    // The listener position is a pointer that callers dereference, so even an uninitialised part
    // has to return a usable vector. It is (0, 0, 1) here, and the message is the sign that the
    // value is a fallback.
    const tVector3* position = fPart.mGet3DListenerPosition();
    EXPECT_TRUE(Printed("Sound was not initialized!"));
    EXPECT_EQ(position->fX, 0.0f);
    EXPECT_EQ(position->fY, 0.0f);
    EXPECT_EQ(position->fZ, 1.0f);
    EXPECT_FALSE(fPart.mIsControlHeld());
}

class SoundOperationsTest : public SoundPartTest {
protected:
    // The base SetUp has to run first, since Initialize works on what it prepares. A failed ASSERT
    // here makes the framework skip the test body.
    void SetUp() override
    {
        SoundPartTest::SetUp();
        ASSERT_TRUE(Initialize());
    }
    // A playing static channel of the given extra kind.
    int32_t Playing(int32_t extra = 0)
    {
        const int32_t handle = MakeChannel(kStatic | extra);
        // EXPECT is used because ASSERT returns without a value and cannot compile in a function
        // that returns a handle. A failure is therefore reported, but the handle is still
        // returned.
        EXPECT_TRUE(fPart.mAttachSoundToChannel(handle, Selection(22050 * 4)));
        EXPECT_TRUE(fPart.mPlayChannel(handle));
        return handle;
    }
};

// Each case sends one operation to a channel whose kind forbids it, then uses a second, ordinary
// channel to show that the part still works afterwards.
TEST_F(SoundOperationsTest, RefusalsNameTheirReasonAndReleaseTheLock)
{
    struct tCase {
        const char* fName;
        int32_t fKind;
        std::function<bool(tgSoundPart&, int32_t)> fCall;
        const char* fText;
    };
    // Declared before the table because the position case captures it by reference; it has to
    // outlive the calls in the loop.
    const tVector3 v{1, 2, 3};
    const std::vector<tCase> cases = {
        {"fixed pan", tSoundChannelFormat::kFixedPan, [](tgSoundPart& p, int32_t h) { return p.mSetPan(h, 10, true); },
         "you are trying to change the pan of a fixed pan Channel!"},
        {"fixed volume", tSoundChannelFormat::kFixedVolume,
         [](tgSoundPart& p, int32_t h) { return p.mSetVolume(h, 10, true); },
         "you are trying to change the volume of a fixed Volume Channel!"},
        {"fixed volume fade", tSoundChannelFormat::kFixedVolume,
         [](tgSoundPart& p, int32_t h) { return p.mFadeVolume(h, 10, 100.0, true); },
         "you are trying to change the volume of a fixed Volume Channel!"},
        {"fixed frequency", tSoundChannelFormat::kFixedFrequency,
         [](tgSoundPart& p, int32_t h) { return p.mSetFrequency(h, 11025, true); },
         "you are trying to change the frequency of a fixed Frequency Channel!"},
        {"not 3D position", 0, [&](tgSoundPart& p, int32_t h) { return p.mSet3DSoundPosition(h, v, true); },
         "We are not a 3D channel!"},
        {"not 3D cone", 0, [](tgSoundPart& p, int32_t h) { return p.mSet3DSoundCone(h, 30.0f, 5, true); },
         "We are not a 3D channel!"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        const int32_t refusing = MakeChannel(kStatic | c.fKind);
        const int32_t other = MakeChannel(kStatic);
        // Counted after both channels exist, so that a difference can come only from the refused
        // call. An equal count afterwards means the refusal kept no command from the pool.
        const int32_t free = fPart.mCountFreeCommands();
        Clear();
        EXPECT_FALSE(c.fCall(fPart, refusing));
        EXPECT_TRUE(Printed(c.fText));
        EXPECT_FALSE(fPart.mIsControlHeld());
        EXPECT_EQ(fPart.mCountFreeCommands(), free);
        EXPECT_TRUE(fPart.mSetVolume(other, 40, true));
        EXPECT_EQ(Channel(other).mGetVolume(), 40);
        // Empties the table so that the next case does not start with channels left by this one.
        EXPECT_TRUE(fPart.mReleaseAllSoundChannels());
    }
    // The counterpart of the refusal: with the 3D flag set the same call is accepted, and the
    // stored fY is 2, the second component of v.
    const int32_t spatial = MakeChannel(kStatic | tSoundChannelFormat::k3D);
    EXPECT_TRUE(fPart.mSet3DSoundPosition(spatial, v, true));
    EXPECT_EQ(fPart.mGet3DSoundPosition(spatial)->fY, 2.0f);
}

// In mode 1 a queued request still returns true, so the return value does not tell a caller that
// anything was queued. The printed message, the unchanged pool count and the two empty command
// lists show that the request was dropped.
TEST_F(SoundOperationsTest, ActiveModeQueuesNothingForAQueuedCommand)
{
    fPart.mSetMode(1);
    const int32_t handle = MakeChannel(kStatic);
    const int32_t free = fPart.mCountFreeCommands();
    Clear();
    EXPECT_TRUE(fPart.mSetVolume(handle, 50, false));
    EXPECT_TRUE(Printed("immediate must be kTrue!"));
    EXPECT_EQ(fPart.mCountFreeCommands(), free);
    EXPECT_TRUE(Channel(handle).mDelayedCommands().mIsEmpty());
    EXPECT_TRUE(Channel(handle).mImmediateCommands().mIsEmpty());
    EXPECT_TRUE(fPart.mAttachSoundToChannel(handle, Selection(10)));
    EXPECT_TRUE(Printed("mAttachSoundToChannel not supported in active mode!"));
    EXPECT_EQ(Channel(handle).mNumberOfAttachmentsQueuedUp(), 0);
    EXPECT_TRUE(fPart.mPlaySpecialLoop(handle, 0, 0, 0, 0));
    EXPECT_TRUE(Printed("mPlaySpecialLoop not supported in active mode!"));
    // Puts the mode back to 0 before the fixture is torn down.
    fPart.mSetMode(0);
}

// Global settings are kept apart from each channel's own values. Setting one passes over the
// channels whose kind fixes that property.
TEST_F(SoundOperationsTest, GlobalValuesAreClampedAndSentToEveryChannelThatIsNotFixed)
{
    const int32_t a = Playing();
    const int32_t b = Playing();
    const int32_t fixedVolume = Playing(tSoundChannelFormat::kFixedVolume);
    const int32_t fixedPan = Playing(tSoundChannelFormat::kFixedPan);
    ASSERT_TRUE(fPart.mSetVolume(a, 30, true));
    ASSERT_TRUE(fPart.mSetVolume(b, 70, true));
    struct tCase {
        int32_t fGiven;
        int32_t fStored;
        double fPercent;
    };
    // 150 is clamped to 100 and gives the factor 1.0, -5 is clamped to 0 and gives 0.0, and 50 is
    // kept and gives 0.5. These factors are exact in binary, so comparing doubles for equality
    // works.
    for (const tCase& c : {tCase{150, 100, 1.0}, tCase{-5, 0, 0.0}, tCase{50, 50, 0.5}}) {
        const size_t fixedBefore = Channel(fixedVolume).fAppliedVolumes.size();
        ASSERT_TRUE(fPart.mSetGlobalVolume(c.fGiven));
        EXPECT_EQ(fPart.mGetGlobalVolume(), c.fStored);
        EXPECT_EQ(fPart.mGetVolumePercent(), c.fPercent);
        // The recorded volume is still the channel's own: at a global 50 it stays 30, not 15.
        EXPECT_EQ(Channel(a).fAppliedVolumes.back(), 30);
        EXPECT_EQ(Channel(b).fAppliedVolumes.back(), 70);
        EXPECT_EQ(Channel(fixedVolume).fAppliedVolumes.size(), fixedBefore);
    }
    const size_t pans = Channel(fixedPan).fAppliedPans.size();
    const size_t aPans = Channel(a).fAppliedPans.size();
    ASSERT_TRUE(fPart.mSetGlobalPan(-20));
    EXPECT_EQ(fPart.mGetGlobalPan(), -20);
    EXPECT_EQ(Channel(fixedPan).fAppliedPans.size(), pans);
    // Exactly one more pan reaches the ordinary channel, while the fixed one gets none.
    EXPECT_EQ(Channel(a).fAppliedPans.size(), aPans + 1);

    Clear();
    // NaN fails ordinary range comparisons, so it needs its own case beside zero. Both are refused
    // with a message, and the factor stays at 1.
    EXPECT_FALSE(fPart.mSetGlobalFrequency(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(fPart.mSetGlobalFrequency(0.0f));
    EXPECT_EQ(Count("tgSoundPart mSetGlobalFrequency"), 2);
    EXPECT_EQ(fPart.mGetGlobalFrequency(), 1.0f);
    EXPECT_TRUE(fPart.mSetGlobalFrequency(2.0f));
    EXPECT_EQ(Channel(a).fAppliedFrequencies.back(), 22050);
    EXPECT_EQ(fPart.mGetNumberOfPlayingChannels(), 4);
}

// The statuses seen here are 4 for stopped, 8 for paused and 32 for playing. Resuming leaves a
// stopped channel at 4, but pausing all channels moves it to 8 as well, so after that its status
// no longer tells it from one that was playing.
TEST_F(SoundOperationsTest, ResumePlaysOnlyPausedChannels)
{
    const int32_t paused = Playing();
    const int32_t stopped = MakeChannel(kStatic);
    ASSERT_TRUE(fPart.mPauseChannel(paused));
    EXPECT_EQ(fPart.mGetStatus(paused), 8);
    ASSERT_TRUE(fPart.mResumePausedChannels());
    EXPECT_EQ(fPart.mGetStatus(paused), 32);
    EXPECT_EQ(fPart.mGetStatus(stopped), 4);
    ASSERT_TRUE(fPart.mPauseAllChannels());
    EXPECT_EQ(fPart.mGetStatus(stopped), 8);
    ASSERT_TRUE(fPart.mStopAllChannels());
    EXPECT_EQ(fPart.mGetStatus(paused), 4);
}

TEST_F(SoundOperationsTest, ReleasingTheLastChannelFreesTheTable)
{
    ASSERT_EQ(MakeChannel(), 0);
    ASSERT_EQ(MakeChannel(), 1);
    ASSERT_TRUE(fPart.mReleaseSoundChannel(1));
    // The table keeps its full size while handle 0 is still registered; releasing that one drops
    // the size to 0. The next channel brings the table back and starts again at handle 0.
    EXPECT_EQ(fPart.mGetMaxNumberOfSoundChannels(), 512);
    EXPECT_FALSE(fPart.mReleaseSoundChannel(1));
    ASSERT_TRUE(fPart.mReleaseSoundChannel(0));
    EXPECT_EQ(fPart.mGetMaxNumberOfSoundChannels(), 0);
    EXPECT_EQ(fPart.mGetSoundChannel(0), nullptr);
    EXPECT_EQ(MakeChannel(), 0);
    EXPECT_EQ(fPart.mCountFreeCommands(), 4096);
}

TEST_F(SoundOperationsTest, DelaysFlagsAndTheRecordingChannel)
{
    const int32_t handle = Playing();
    fPart.mPassAt(1000000.0);
    ASSERT_TRUE(fPart.mDelayImmediateCommandsFor(handle, 500000.0, true));
    tSoundChannelCommand* delay = Channel(handle).mGetFirstImmediateCommand();
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->mGetCommandType(), kDelayImmediateCommandsUntilThisTime);
    // The command stores an absolute time, not a duration: the pass at 1000000 plus a delay of
    // 500000 gives 1500000.
    EXPECT_EQ(delay->mGetDelayImmediateCommandsUntilThisTime(), 1500000.0);

    const int32_t type = Channel(handle).mGetSoundType();
    // Setting twice and then clearing twice shows that the flag is set and masked as a bit. Adding
    // or toggling it would give a different type on the second round.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(fPart.mSetRetained(handle));
        EXPECT_EQ(Channel(handle).mGetSoundType(), type | tSoundChannelFormat::kRetained);
    }
    EXPECT_TRUE(fPart.mIsRetained(handle));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(fPart.mClearRetained(handle));
        EXPECT_EQ(Channel(handle).mGetSoundType(), type);
    }
    EXPECT_TRUE(fPart.mSetAutoRelease(handle));
    EXPECT_TRUE(fPart.mIsAutoRelease(handle));
    EXPECT_TRUE(fPart.mClearAutoRelease(handle));
    EXPECT_FALSE(fPart.mIsAutoRelease(handle));

    // No recording channel has been created, so each of these calls has to refuse and leave the
    // lock free.
    EXPECT_FALSE(fPart.mReleaseRecordChannel());
    EXPECT_FALSE(fPart.mAttachSoundToRecordChannel(Selection(10)));
    EXPECT_FALSE(fPart.mPlayRecordChannel());
    EXPECT_FALSE(fPart.mPauseRecordChannel());
    EXPECT_FALSE(fPart.mStopRecordChannel());
    EXPECT_FALSE(fPart.mIsControlHeld());
}

}  // namespace

}  // namespace nSoundPartChannelsTest
