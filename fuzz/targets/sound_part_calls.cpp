// The sound part driven by bytes: each call is one byte and a 16-bit value, on a memory
// sound part: make channels of any kind and format, attach selections of any length,
// set volume, pan and frequency (queued or at once), fade, fade out, special loops,
// transport, flags, the global values, release, and passes at times moved on by any
// step. Once every channel is released, no channel is left and every command of the
// pool is free again; the control lock is free after every call.
#include "FuzzSupport.h"
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/testing/MemorySoundTestSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

nSoundTest::tMemorySoundPart& Part()
{
    static nSoundTest::tMemorySoundPart* const kPart = [] {
        new twMemoryPart;
        new twClock;
        auto* part = new nSoundTest::tMemorySoundPart;
        nFuzz::StartDebugPart();
        tSoundInitInfo info;
        info.mSetSoundMemoryBlockCount(16);
        info.mSetSoundMemoryBlockSize(1024);
        if (!part->mInitialize(&info))
            __builtin_trap();
        return part;
    }();
    return *kPart;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nSoundTest::tMemorySoundPart& part = Part();
    part.mUseManualClock(0.0);
    nFuzz::tReader input(data, size);
    std::vector<std::unique_ptr<nSoundTest::tBytesSelection>> selections;
    std::vector<int32_t> handles;
    double time = 0.0;
    for (int calls = 0; calls < 400 && !input.Empty(); ++calls) {
        const uint8_t call = input.U8();
        const uint16_t value = input.U16();
        const auto signedValue = static_cast<int16_t>(value);
        const bool immediate = (call & 0x80) != 0;
        const int32_t handle =
            handles.empty() || (call & 0x40) != 0 ? signedValue % 4 : handles[value % handles.size()];
        switch (call % 20) {
        case 0:
            if (handles.size() < 8) {
                // Not 0x2000: such a channel deletes its selections, which the target owns.
                int32_t type = value & 0x1FFF;
                if ((type & 3) == 0)
                    type |= 1;
                const tSoundChannelFormat format(65000, 1 + (value >> 14 & 1), 22050, (value & 0x8000) ? 8 : 16, type);
                const int32_t made = part.mCreateSoundChannel(format);
                if (made != -1)
                    handles.push_back(made);
            }
            break;
        case 1:
            selections.push_back(
                std::make_unique<nSoundTest::tBytesSelection>(std::vector<uint8_t>(value % 6000, 0x40)));
            nFuzz::Observe(part.mAttachSoundToChannel(handle, selections.back().get()));
            break;
        case 2:
            nFuzz::Observe(part.mSetVolume(handle, signedValue % 150, immediate));
            break;
        case 3:
            nFuzz::Observe(part.mSetPan(handle, signedValue % 150, immediate));
            break;
        case 4:
            nFuzz::Observe(part.mSetFrequency(handle, signedValue * 2, immediate));
            break;
        case 5:
            nFuzz::Observe(part.mFadeVolume(handle, value % 101, signedValue / 10.0, immediate));
            break;
        case 6:
            nFuzz::Observe(part.mFadeOutAndStop(handle, signedValue / 10.0));
            break;
        case 7:
            nFuzz::Observe(part.mFadeOutAndRewind(handle, signedValue / 10.0));
            break;
        case 8:
            nFuzz::Observe(part.mPlaySpecialLoop(handle, value & 3, value >> 2 & 3, value >> 4 & 7, value >> 7 & 7));
            break;
        case 9:
            nFuzz::Observe(part.mEndSpecialLoop(handle));
            break;
        case 10:
            nFuzz::Observe(part.mPlayChannel(handle));
            break;
        case 11:
            nFuzz::Observe(part.mPauseChannel(handle));
            break;
        case 12:
            nFuzz::Observe(part.mStopChannel(handle));
            break;
        case 13:
            nFuzz::Observe(part.mStopAndRewindChannel(handle));
            break;
        case 14:
            nFuzz::Observe((value & 1) ? part.mSetRetained(handle) : part.mSetAutoRelease(handle));
            break;
        case 15:
            nFuzz::Observe(part.mSetGlobalVolume(signedValue % 200));
            break;
        case 16:
            nFuzz::Observe(part.mDelayImmediateCommandsFor(handle, signedValue * 100.0, immediate));
            break;
        case 17:
            nFuzz::Observe(part.mReleaseSoundChannel(handle));
            break;
        case 18:
            nFuzz::Observe(part.mSetGlobalPan(signedValue % 150));
            break;
        default:
            time += value * 10.0;
            part.mPassAt(time);
            break;
        }
        if (part.mIsControlHeld())
            __builtin_trap();
    }
    part.mReleaseAllSoundChannels();
    if (part.mGetActualNumberOfSoundChannels() != 0 ||
        part.mCountFreeCommands() != part.mGetMaxNumberOfSoundChannelCommands())
        __builtin_trap();
    return 0;
}
