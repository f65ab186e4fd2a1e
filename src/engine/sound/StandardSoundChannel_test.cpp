#include "engine/sound/StandardSoundChannel.h"

#include "engine/sound/testing/PlatformSoundTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using nEngineSoundTest::PlatformSoundTest;
using F = tSoundChannelFormat;

using StandardSoundChannel = PlatformSoundTest;

TEST_F(StandardSoundChannel, CreationRoundsChecksAndDescribesTheBuffer)
{
    // Row one traces the rounding: two channels of 16 bits make a frame of 4 bytes, so 65001 bytes
    // are 16250 frames and one byte over, which becomes 16251 frames or 65004 bytes. The two 3D
    // rows with a trace are refused outright, while looping on a streaming sound and a type of 0
    // are corrected, traced and still made.
    struct tCase {
        int32_t fLength, fChannels, fBits, fType;
        bool fMade;
        int32_t fLengthAfter;
        int32_t fTypeAfter;
        uint32_t fFlags;
        const char* fTrace;
    } cases[] = {
        {65001, 2, 16, F::kStatic, true, 65004, F::kStatic, 0xE2, nullptr},
        {65000, 2, 16, F::kStatic, true, 65000, F::kStatic, 0xE2, nullptr},
        {65000, 2, 16, F::kStatic | F::k3D, false, 65000, 0, 0, "3D channels must be mono!\n"},
        {65000, 1, 16, F::kStreaming | F::k3D, false, 65000, 0, 0, "3D sounds can not be streaming!!!"},
        {65000, 1, 16, F::kStreaming | F::kLooping, true, 65000, F::kStreaming, 0xE0,
         "Only retained sounds can loop! -- turning off looping"},
        {65000, 1, 8, 0, true, 65000, F::kStatic, 0xE2, "A sound must be static or streaming -- turning static on"},
        {65000, 1, 16, F::kStatic | F::kFixedFrequency | F::kFixedPan | F::kFixedVolume | F::kSoftware, true, 65000,
         F::kStatic | F::kFixedFrequency | F::kFixedPan | F::kFixedVolume | F::kSoftware, 0x8, nullptr},
        {65000, 1, 16, F::kStatic | F::k3D | F::kHardware | F::kGlobalFocus, true, 65000,
         F::kStatic | F::k3D | F::kHardware | F::kGlobalFocus, 0x80F4, nullptr},
    };
    for (const tCase& c : cases) {
        Clear();
        fDevice->mClearLog();
        // The count of buffers made is process-wide, so it is read before the channel exists and
        // compared as a difference rather than against a fixed number.
        const int32_t created = twStandardSoundChannel::NumberCreated();
        twStandardSoundChannel channel;
        // A channel carries a usable description before any buffer is made: the flags and length
        // here are its defaults, not values from the row.
        EXPECT_EQ(channel.mGetBufferDesc()->fFlags, 0xE2u);
        EXPECT_EQ(channel.mGetBufferDesc()->fBufferBytes, 65000u);
        tSoundChannelFormat format(c.fLength, c.fChannels, 22050, c.fBits, c.fType);
        EXPECT_EQ(channel.mCreateBuffer(format, 7), c.fMade) << c.fType;
        // The format is passed by reference and rounded in place, so the caller's own object has
        // to show the new length.
        EXPECT_EQ(format.mGetBufferLength(), c.fLengthAfter) << c.fType;
        // The first 3D channel makes the primary 3D buffer too.
        EXPECT_EQ(twStandardSoundChannel::NumberCreated(),
                  created + (c.fMade ? 1 : 0) + (c.fMade && channel.mIs3D() ? 1 : 0));
        if (c.fTrace != nullptr) {
            EXPECT_TRUE(Printed(c.fTrace)) << c.fTrace;
        }
        // A format refused by the checks has to stop before the device is asked for anything,
        // hence no creation call in the log.
        if (!c.fMade) {
            EXPECT_EQ(fDevice->mCount("CreateSoundBuffer"), 0) << c.fType;
            continue;
        }
        EXPECT_EQ(channel.mGetSoundType(), c.fTypeAfter);
        EXPECT_EQ(channel.mGetBufferDesc()->fFlags, c.fFlags) << c.fType;
        EXPECT_EQ(
            fDevice->mCount("CreateSoundBuffer " + std::to_string(c.fFlags) + " " + std::to_string(c.fLengthAfter)), 1);
        EXPECT_EQ(channel.mGetStatus(), tSoundChannel::kStopped);
        // A new buffer is wholly writable and holds nothing yet: all its bytes can be added, and
        // the filled-to mark stands at the write position.
        EXPECT_EQ(channel.mGetAmountThatCanBeAdded(), c.fLengthAfter);
        EXPECT_EQ(channel.mGetFrequency(), 22050);
        EXPECT_EQ(channel.mGetFilledTo(), channel.mGetStartPosition());
    }
    // A refused buffer counts nothing and leaves the channel without one.
    fDevice->mFailCall("CreateSoundBuffer", 1);
    const int32_t created = twStandardSoundChannel::NumberCreated();
    twStandardSoundChannel channel;
    tSoundChannelFormat format;
    EXPECT_FALSE(channel.mCreateBuffer(format, 3));
    EXPECT_EQ(twStandardSoundChannel::NumberCreated(), created);
    EXPECT_EQ(channel.mGetDSBuffer(), nullptr);
}

TEST_F(StandardSoundChannel, ValuesGoThroughTheAttenuationTable)
{
    // One channel serves every row of the table, so a row that relied on untouched state would see
    // what the rows before it left behind.
    twStandardSoundChannel* channel = mMake(tSoundChannelFormat(65000, 1, 22050, 16, F::k3D | F::kStatic));
    ASSERT_NE(channel, nullptr);
    // Volume looks up its entry directly: 50 gives 2000 log10(0.5), which rounds to -602. Pan
    // looks up 100 less its size and takes the sign of the side: 1 reads entry 99, -9, and goes
    // out as 9. Volume 80 at 2.0 and pan 90 plus 20 both pass 100 and are held there. A cone angle
    // is doubled and cut to a whole number, 45.7 to 91. Its level 10 goes out as -1000, whereas
    // table entry 10 is -2000.
    struct tCase {
        const char* fName;
        double fPercent;
        int32_t fGlobalPan;
        float fGlobalFrequency;
        bool (*fApply)(twStandardSoundChannel&);
        const char* fLog;
        int32_t (*fKept)(twStandardSoundChannel&);
        int32_t fKeptValue;
    } cases[] = {
        {"volume 100", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyVolume(100); }, "SetVolume 0",
         [](twStandardSoundChannel& c) { return c.mGetVolume(); }, 100},
        {"volume 50", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyVolume(50); }, "SetVolume -602",
         [](twStandardSoundChannel& c) { return c.mGetVolume(); }, 50},
        {"volume 1", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyVolume(1); }, "SetVolume -4000",
         [](twStandardSoundChannel& c) { return c.mGetVolume(); }, 1},
        {"volume 0", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyVolume(0); }, "SetVolume -10000",
         [](twStandardSoundChannel& c) { return c.mGetVolume(); }, 0},
        {"volume 80 at 2.0", 2.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyVolume(80); }, "SetVolume 0",
         [](twStandardSoundChannel& c) { return c.mGetVolume(); }, 80},
        {"pan -100", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyPan(-100); }, "SetPan -10000",
         [](twStandardSoundChannel& c) { return c.mGetPan(); }, -100},
        {"pan 0", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyPan(0); }, "SetPan 0",
         [](twStandardSoundChannel& c) { return c.mGetPan(); }, 0},
        {"pan 1", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyPan(1); }, "SetPan 9",
         [](twStandardSoundChannel& c) { return c.mGetPan(); }, 1},
        {"pan 100", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyPan(100); }, "SetPan 10000",
         [](twStandardSoundChannel& c) { return c.mGetPan(); }, 100},
        {"pan 90 global 20", 1.0, 20, 1.0f, [](twStandardSoundChannel& c) { return c.mApplyPan(90); }, "SetPan 10000",
         [](twStandardSoundChannel& c) { return c.mGetPan(); }, 90},
        {"frequency 22050 at 0.5", 1.0, 0, 0.5f, [](twStandardSoundChannel& c) { return c.mApplyFrequency(22050); },
         "SetFrequency 11025", [](twStandardSoundChannel& c) { return c.mGetFrequency(); }, 22050},
        {"cone", 1.0, 0, 1.0f, [](twStandardSoundChannel& c) { return c.mApply3DCone(45.7f, 10); },
         "SetConeAngles 0 91 deferred|SetConeOutsideVolume -1000",
         [](twStandardSoundChannel& c) { return c.mGet3DSoundConeAttenuationLevel(); }, 10},
    };
    for (const tCase& c : cases) {
        // All three global settings are set for every row, so a value from the row before cannot
        // leak into this one.
        fPart->mSetVolumePercent(c.fPercent);
        fPart->mSetGlobalPanDirectly(c.fGlobalPan);
        fPart->mSetGlobalFrequencyDirectly(c.fGlobalFrequency);
        fDevice->mClearLog();
        EXPECT_TRUE(c.fApply(*channel)) << c.fName;
        std::string log;
        for (const std::string& entry : fDevice->mLog())
            log += (log.empty() ? "" : "|") + entry;
        EXPECT_EQ(log, c.fLog) << c.fName;
        // The channel keeps the value it was asked for, not the mixed one: frequency 22050 at 0.5
        // is sent as 11025 but still reads back as 22050.
        EXPECT_EQ(c.fKept(*channel), c.fKeptValue) << c.fName;
    }
    t3DSoundProfile profile;
    profile.mSet3DSoundConeAngleForNoAttenuation(45.7f);
    fDevice->mClearLog();
    EXPECT_TRUE(channel->mApply3DProfile(profile));
    EXPECT_EQ(fDevice->mCount("SetConeAngles 91 360 deferred"), 1);
    // Finding the text at position 0 means the last call begins with it, so the outside volume has
    // to follow the angles whatever its value.
    EXPECT_EQ(fDevice->mLog().back().rfind("SetConeOutsideVolume", 0), 0u);
    // A fixed frequency makes no call; a failed call keeps the attributes.
    twStandardSoundChannel* fixed = mMake(tSoundChannelFormat(65000, 1, 22050, 16, F::kStatic | F::kFixedFrequency));
    ASSERT_NE(fixed, nullptr);
    fDevice->mClearLog();
    EXPECT_FALSE(fixed->mApplyFrequency(11025));
    EXPECT_TRUE(fDevice->mLog().empty());
    // The old volume is read before the failure is set up, since the check is that a refused call
    // leaves it alone.
    const int32_t kept = fixed->mGetVolume();
    fDevice->mFailCall("SetVolume", 1);
    EXPECT_FALSE(fixed->mApplyVolume(30));
    EXPECT_EQ(fixed->mGetVolume(), kept);
}

TEST_F(StandardSoundChannel, TheAttenuationTableIsTwoThousandTimesTheLogarithm)
{
    // Entry 0 is checked apart from the loop because the logarithm of zero has no finite value;
    // the table uses -10000 there.
    EXPECT_EQ(twStandardSoundChannel::kAttenuation[0], -10000);
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(twStandardSoundChannel::kAttenuation[i],
                  static_cast<int32_t>(std::lround(2000.0 * std::log10(i / 100.0))))
            << i;
}

}  // namespace
