#pragma once
// Test support: the debug, memory and clock parts and a memory sound part, all started
// (the sound part in its started state 4); Initialize brings the sound part up on the
// manual clock at time 0. The part is shut down after each test.
#include "Vantor/Base/Clock/Clock.h"
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"
#include "engine/sound/testing/MemorySoundTestSupport.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nSoundTest {

// A clock part on the manual time; each read moves it on by fStepPerRead and, when set,
// calls fOnRead with the read's number (from 1).
class tManualClockPart : public twClock {
public:
    double mGetTime() override
    {
        if (fRealTime.load())
            return twClock::mGetTime();
        const int32_t read = ++fReads;
        if (fOnRead)
            fOnRead(read);
        fAdvanced += fStepPerRead;
        return ManualTime().load() + fAdvanced;
    }
    void mStartCounting(double stepPerRead)
    {
        fReads = 0;
        fAdvanced = 0.0;
        fStepPerRead = stepPerRead;
    }

    std::function<void(int32_t)> fOnRead;
    // The real clock instead.
    std::atomic<bool> fRealTime{false};

private:
    int32_t fReads = 0;
    double fAdvanced = 0.0;
    double fStepPerRead = 0.0;
};

// Public, so that the cases of a table (lambdas given the fixture) reach it.
class SoundPartTest : public nEngineSoundTest::EngineSoundTest {
public:
    using EngineSoundTest::Clear;
    using EngineSoundTest::Count;
    using EngineSoundTest::Printed;
    using EngineSoundTest::Text;

protected:
    void TearDown() override
    {
        fPart.mShutdown();
        EngineSoundTest::TearDown();
    }

public:
    bool Initialize(int32_t mode = 0)
    {
        tSoundInitInfo info;
        info.mSetSoundMemoryBlockCount(64);
        info.mSetSoundMemoryBlockSize(4096);
        info.mSetMode(mode);
        ManualTime().store(0.0);
        const bool done = fPart.mInitialize(&info);
        fPart.mUseManualClock(0.0);
        return done;
    }

    // A memory channel of 22050 Hz, 16-bit mono of the given kind.
    int32_t MakeChannel(int32_t soundType = tSoundChannelFormat::kStatic, int32_t channels = 1)
    {
        const tSoundChannelFormat format(65000, channels, 22050, 16, soundType);
        return fPart.mCreateSoundChannel(format);
    }

    tMemorySoundChannel& Channel(int32_t handle) { return *fPart.mMemoryChannel(handle); }

    // A selection of constant frames, kept by the fixture.
    tBytesSelection* Selection(int32_t frames, int16_t value = 8192)
    {
        fSelections.push_back(std::make_unique<tBytesSelection>(Constant16(frames, value)));
        return fSelections.back().get();
    }

    // An attachment command of the part with the selection, as the part makes them.
    int32_t AttachCommand(tSoundSelection* selection)
    {
        return fPart.mAddCommand(kAttachSelection, selection, nullptr);
    }
    int32_t MarkerCommand() { return fPart.mAddCommand(kEndOfAttachments, nullptr, nullptr); }

    tManualClockPart fClock;
    tMemorySoundPart fPart;
    std::vector<std::unique_ptr<tBytesSelection>> fSelections;
};

}  // namespace nSoundTest
