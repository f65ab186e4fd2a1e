/*
 * Checks the platform sound part against a fake device that counts the calls made to it by their
 * text. The cases follow the part's life: the primary format set at initialise, the listener made
 * on first use, and the release at shutdown, with the created and released counts read as a
 * measure of leaks. The speaker table needs no part and calls the static function directly. The
 * last case builds its own parts, because it needs initialises that fail.
 */
#include "engine/sound/SoundMemoryBlocks.h"
#include "engine/sound/testing/PlatformSoundTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nEngineSoundTest::PlatformSoundTest;
using nEngineSoundTest::tTestPlatformPart;

using PlatformSoundPart = PlatformSoundTest;

// The angles sit on both sides of each limit: 6 and 7, 14 and 15, 59 and 60. Three speakers stand
// for the counts that are not known.
TEST(PlatformSoundPartSpeakers, TheSpeakerConfigurationFollowsCountAndAngle)
{
    struct tCase {
        int32_t fSpeakers, fAngle;
        bool fSet;
        uint32_t fConfiguration;
    } cases[] = {
        {2, 6, true, 4 | (5u << 16)},
        {2, 7, true, 4 | (10u << 16)},
        {2, 14, true, 4 | (10u << 16)},
        {2, 15, true, 4 | (20u << 16)},
        {2, 59, true, 4 | (20u << 16)},
        {2, 60, true, 4 | (180u << 16)},
        {1, 0, true, 2},
        {4, 0, true, 3},
        {8, 0, true, 5},
        {16, 0, true, 1},
        {3, 0, false, 0},
    };
    for (const tCase& c : cases) {
        uint32_t configuration = 0;
        EXPECT_EQ(twSoundPart::SpeakerConfig(c.fSpeakers, c.fAngle, configuration), c.fSet) << c.fSpeakers;
        // An unknown count promises no value, so the configuration is compared only where one is
        // set.
        if (c.fSet) {
            EXPECT_EQ(configuration, c.fConfiguration) << c.fSpeakers << " " << c.fAngle;
        }
    }
}

TEST_F(PlatformSoundPart, TheDeviceIsOpenedExclusiveWithTheStereoPrimaryFormat)
{
    const nPlatform::tSoundWaveFormat& primary = fPart->mGetPrimaryFormat();
    EXPECT_EQ(primary.fChannels, 2);
    EXPECT_EQ(primary.fBlockAlign, 4);
    // 4 bytes a frame times 44100 frames a second.
    EXPECT_EQ(primary.fAvgBytesPerSec, 176400u);
    // The primary buffer is gone by now, so the call recorded by the device is the proof that the
    // format reached it.
    EXPECT_EQ(fDevice->mCount("SetFormat 2 44100 16"), 1);
    EXPECT_EQ(fDevice->mCooperativeLevel(), nPlatform::kSoundExclusive);
    // Two speakers with an angle under 7 give the geometry 5 in the upper half.
    EXPECT_EQ(fDevice->mSpeakerConfig(), 4u | (5u << 16));
    EXPECT_TRUE(fPart->mHasPrimary16Bit());
    EXPECT_TRUE(fPart->mHasPrimaryStereo());
    EXPECT_TRUE(fPart->mHasPrimary8BitMono());
    EXPECT_EQ(fPart->mGetMinSecondarySampleRate(), 100u);
    EXPECT_EQ(fPart->mGetMaxSecondarySampleRate(), 200000u);
    EXPECT_EQ(fPart->mGetMaxHwMixingAllBuffers(), 0u);
    EXPECT_EQ(fPart->mGetStartState(0), 1);
    EXPECT_EQ(fPart->mCreateRecordChannel(0), -1);
    // The primary buffer was made and given back.
    EXPECT_EQ(twStandardSoundChannel::NumberCreated(), 1);
    EXPECT_EQ(twStandardSoundChannel::NumberReleased(), 1);
    EXPECT_EQ(fDevice->mLiveBuffers(), 0);
}

TEST_F(PlatformSoundPart, TheFirstListenerOperationMakesTheListenerAndLaterOnesReuseIt)
{
    // The initialise has already counted its temporary primary buffer, so the checks below measure
    // from here.
    const int32_t created = twStandardSoundChannel::NumberCreated();
    fDevice->mFailCall("QueryInterfaceListener", 1);
    // A primary 3D buffer without its listener is not kept: the next use tries again.
    EXPECT_FALSE(fPart->mSet3DListenerPosition(tVector3{1, 2, 3}));
    EXPECT_EQ(fDevice->mLiveBuffers(), 0);
    EXPECT_EQ(twStandardSoundChannel::NumberCreated() - twStandardSoundChannel::NumberReleased(), 0);
    EXPECT_TRUE(fPart->mSet3DListenerPosition(tVector3{1, 2, 3}));
    // Two more than before: one buffer from the attempt that lost its listener, and one from the
    // attempt that worked.
    EXPECT_EQ(twStandardSoundChannel::NumberCreated(), created + 2);
    EXPECT_TRUE(fPart->mSet3DListenerOrientation(tVector3{0, 0, 1}, tVector3{0, 1, 0}));
    EXPECT_TRUE(fPart->mSet3DListenerVelocity(tVector3{0, 0, 0}));
    EXPECT_TRUE(fPart->mSet3DListenerUnitScaleInMeters(2.0));
    // Three further listener calls made no new buffer, so the first one is being reused.
    EXPECT_EQ(twStandardSoundChannel::NumberCreated(), created + 2);
    // Asked for twice but recorded once: the first attempt failed before there was a listener to
    // set.
    EXPECT_EQ(fDevice->mCount("Listener SetPosition 1 2 3"), 1);
    EXPECT_EQ(fDevice->mCount("Listener SetDistanceFactor 2"), 1);
    EXPECT_FLOAT_EQ(fPart->mGet3DListenerUnitScaleInMeters(), 2.0);
    EXPECT_FLOAT_EQ(fPart->mGet3DListenerPosition()->fZ, 3.0f);
}

TEST_F(PlatformSoundPart, ShutdownReleasesEverythingAndTellsTheCounts)
{
    ASSERT_NE(mMake(tSoundChannelFormat()), nullptr);
    ASSERT_NE(mMake(tSoundChannelFormat(65000, 1, 22050, 16, tSoundChannelFormat::kStatic | tSoundChannelFormat::k3D)),
              nullptr);
    fPart->mShutdown();
    // The counts cover more than the two channels made here. The temporary primary buffer of the
    // initialise is one of the four, and equal totals mean that nothing was left alive.
    EXPECT_TRUE(Printed("Finishing up: Number created=4,numberReleased=4"));
    EXPECT_EQ(fPart->mGetDevice(), nullptr);
}

// Brings a clock but no ready part, so that each case can make one and see it fail.
class PlatformSoundPartSetUp : public nEngineSoundTest::EngineSoundTest {
protected:
    nSoundTest::tManualClockPart fClock;
};

TEST_F(PlatformSoundPartSetUp, AFailedInitialiseLeavesNothingBehind)
{
    // Two ways to fail: no window, which stops before a device is made, and a window with a maker
    // that returns null.
    struct tCase {
        intptr_t fWindow;
        bool fDevice;
    } cases[] = {{0, true}, {1, false}};
    for (const tCase& c : cases) {
        tTestPlatformPart part;
        // Before mStart the part reports -64 and refuses to make channels.
        EXPECT_EQ(part.mGetStartState(0), -64);
        EXPECT_EQ(part.mCreateSoundChannel(tSoundChannelFormat()), -1);
        part.mStart();
        tSoundInitInfo info;
        info.mSetWindowHandle(c.fWindow);
        // Asks for memory blocks, so that the portable half has something that the failure must
        // take away again.
        info.mSetSoundMemoryBlockCount(4);
        int32_t made = 0;
        info.mSetDeviceMaker([&](const tSoundInitInfo&) -> std::unique_ptr<nPlatform::tSoundDevice> {
            ++made;
            if (!c.fDevice)
                return nullptr;
            return std::make_unique<nPlatformTest::tFakeSoundDevice>();
        });
        EXPECT_FALSE(part.mInitialize(&info));
        // The window is checked ahead of the maker, so without a window the maker is not called
        // even once.
        EXPECT_EQ(made, c.fWindow != 0 ? 1 : 0);
        EXPECT_EQ(part.mGetInitializedState(), 4);
        EXPECT_EQ(part.mGetDevice(), nullptr);
        EXPECT_EQ(part.mGetMemoryBlockManager(), nullptr);
        EXPECT_EQ(SoundMemoryBlockManager(), nullptr);
        EXPECT_EQ(part.mGetMaxNumberOfSoundChannelCommands(), 0);
        EXPECT_EQ(part.mGetMaxNumberOfSoundChannels(), 0);
        EXPECT_EQ(part.mCreateSoundChannel(tSoundChannelFormat()), -1);
        EXPECT_EQ(part.mDuplicateSoundChannel(0), -1);
        EXPECT_FALSE(part.mSet3DListenerPosition(tVector3{0, 0, 0}));
        // The failing path and each refused call must have given control back, or a later call
        // could be shut out.
        EXPECT_FALSE(part.mIsControlHeld());
        // A shutdown after a failed initialise must work too, with no device to release.
        part.mShutdown();
    }
    // Comes from the second case: the first never gets as far as asking for a device.
    EXPECT_TRUE(Printed("Null directSound"));
}

}  // namespace
