#pragma once
// Test support: the platform part initialised on the sound-buffer layer's fake (window
// 1, 16 blocks of 16384 bytes, the clock part on the hand-set time), the fake reachable for scripting and
// its log, channels made through the part's factories, and the part's global values
// set directly.
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/StandardSoundChannel.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"
#include "engine/sound/testing/MemorySoundTestSupport.h"
#include "engine/sound/testing/SoundPartTestSupport.h"
#include "platform/testing/FakeSoundDevice.h"

#include <gtest/gtest.h>
#include <memory>

namespace nEngineSoundTest {

class tTestPlatformPart : public twSoundPart {
public:
    void mSetVolumePercent(double percent) { fVolumePercent = percent; }
    void mSetGlobalPanDirectly(int32_t pan) { fGlobalPan = pan; }
    void mSetGlobalFrequencyDirectly(float factor) { fGlobalFrequency = factor; }
    void mSetModeDirectly(int32_t mode) { fMode = mode; }
};

class PlatformSoundTest : public EngineSoundTest {
protected:
    void SetUp() override
    {
        EngineSoundTest::SetUp();
        fPart = std::make_unique<tTestPlatformPart>();
        fPart->mStart();
        fInfo.mSetWindowHandle(1);
        fInfo.mSetSoundMemoryBlockCount(16);
        fInfo.mSetDeviceMaker([this](const tSoundInitInfo&) {
            auto device = std::make_unique<nPlatformTest::tFakeSoundDevice>();
            fDevice = device.get();
            return std::unique_ptr<nPlatform::tSoundDevice>(std::move(device));
        });
        nSoundTest::ManualTime().store(1000000.0);
        ASSERT_TRUE(fPart->mInitialize(&fInfo));
    }
    void TearDown() override
    {
        fPart->mShutdown();
        fPart.reset();
        EngineSoundTest::TearDown();
    }

    // The part's clock moved to microseconds.
    void mAt(double time)
    {
        nSoundTest::ManualTime().store(time);
        fPart->mUpdateCurrentTime();
    }
    twStandardSoundChannel* mChannel(int32_t handle)
    {
        return dynamic_cast<twStandardSoundChannel*>(fPart->mGetSoundChannel(handle));
    }
    // A channel of the format through the part's factory, or null.
    twStandardSoundChannel* mMake(const tSoundChannelFormat& format)
    {
        const int32_t handle = fPart->mCreateSoundChannel(format);
        return handle < 0 ? nullptr : mChannel(handle);
    }
    nPlatformTest::tFakeSoundBufferState& mBufferOf(size_t index) { return fDevice->mBuffer(index); }

    nSoundTest::tManualClockPart fClock;
    tSoundInitInfo fInfo;
    std::unique_ptr<tTestPlatformPart> fPart;
    nPlatformTest::tFakeSoundDevice* fDevice = nullptr;
};

}  // namespace nEngineSoundTest
