// The platform channels driven by bytes on the sound-buffer layer's fake: each call is one
// byte and a 16-bit value: make channels of any format and kind, attach selections of
// fuzzed lengths and bytes, special loops, play, pause, stop, stop and rewind, duplicate,
// release, move a buffer's play cursor, set its status bits (the lost bit too), make
// the n-th call of a buffer operation fail, and passes at times moved on by any step.
// After every call no region of any buffer is left locked, the control lock is free and
// every channel's ring offsets lie inside its buffer; at the end every channel is gone.
#include "FuzzSupport.h"
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/StandardSoundChannel.h"
#include "engine/sound/testing/MemorySoundTestSupport.h"
#include "platform/testing/FakeSoundDevice.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace {

double gTime = 0.0;

double FuzzClock()
{
    return gTime;
}

// One part for the process (parts register for good); each input gets a fake device of
// its own through the part's device address.
twSoundPart& Part()
{
    static twSoundPart* const kPart = [] {
        new twMemoryPart;
        new twClock;
        auto* part = new twSoundPart;
        nFuzz::StartDebugPart();
        part->mStart();
        tSoundInitInfo info;
        info.mSetWindowHandle(1);
        info.mSetSoundMemoryBlockCount(4);
        info.mSetSoundMemoryBlockSize(1024);
        info.mSetDeviceMaker([](const tSoundInitInfo&) -> std::unique_ptr<nPlatform::tSoundDevice> {
            return std::make_unique<nPlatformTest::tFakeSoundDevice>();
        });
        if (!part->mInitialize(&info))
            __builtin_trap();
        part->mSetTimeFunction(&FuzzClock);
        return part;
    }();
    return *kPart;
}

const char* const kOperations[] = {
    "GetStatus",    "GetCurrentPosition", "SetCurrentPosition",   "Lock",   "Play", "Stop", "SetVolume", "SetPan",
    "SetFrequency", "CreateSoundBuffer",  "DuplicateSoundBuffer", "Restore"};

bool OffsetsInside(twSoundPart& part, const std::vector<int32_t>& handles)
{
    for (int32_t handle : handles) {
        auto* channel = dynamic_cast<twStandardSoundChannel*>(part.mGetSoundChannel(handle));
        if (channel == nullptr || channel->mGetDSBuffer() == nullptr)
            continue;
        const int32_t length = channel->mGetBufferLength();
        if (channel->mGetStartPosition() < 0 || channel->mGetStartPosition() >= length ||
            channel->mGetLastPlayPosition() < 0 || channel->mGetLastPlayPosition() >= length ||
            channel->mGetStartPlayPosition() < 0 || channel->mGetStartPlayPosition() >= length ||
            channel->mGetAmountThatCanBeAdded() < 0 || channel->mGetAmountThatCanBeAdded() > length)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader input(data, size);
    std::vector<std::unique_ptr<nSoundTest::tBytesSelection>> selections;
    twSoundPart& part = Part();
    auto fresh = std::make_unique<nPlatformTest::tFakeSoundDevice>();
    nPlatformTest::tFakeSoundDevice* device = fresh.get();
    *part.mGetDirectSoundAddress() = std::move(fresh);
    gTime = 0.0;
    {
        std::vector<int32_t> handles;
        for (int calls = 0; calls < 300 && !input.Empty(); ++calls) {
            const uint8_t call = input.U8();
            const uint16_t value = input.U16();
            const int32_t handle = handles.empty() || (call & 0x80) != 0 ? static_cast<int16_t>(value) % 4
                                                                         : handles[value % handles.size()];
            const size_t buffers = device->mBufferCount();
            switch (call % 14) {
            case 0:
                if (handles.size() < 8) {
                    // Not 0x2000: such a channel deletes its selections, which the target owns.
                    const int32_t type = value & 0x0FFF;
                    const tSoundChannelFormat format(4 + (value >> 4) % 4000, 1 + (value >> 12 & 1), 22050,
                                                     (value & 0x8000) ? 8 : 16, type);
                    const int32_t made = part.mCreateSoundChannel(format);
                    if (made != -1)
                        handles.push_back(made);
                }
                break;
            case 1:
                selections.push_back(std::make_unique<nSoundTest::tBytesSelection>(input.Bytes(value % 3000)));
                // A duplicate deletes its selections when done: it gets none of the target's.
                if (!part.mIsDeleteSelectionsWhenDone(handle))
                    nFuzz::Observe(part.mAttachSoundToChannel(handle, selections.back().get()));
                break;
            case 2:
                nFuzz::Observe(part.mPlayChannel(handle));
                break;
            case 3:
                nFuzz::Observe(part.mPauseChannel(handle));
                break;
            case 4:
                nFuzz::Observe(part.mStopChannel(handle));
                break;
            case 5:
                nFuzz::Observe(part.mStopAndRewindChannel(handle));
                break;
            case 6:
                nFuzz::Observe(
                    part.mPlaySpecialLoop(handle, value & 3, value >> 2 & 3, value >> 4 & 7, value >> 7 & 7));
                break;
            case 7:
                if (buffers > 0) {
                    nPlatformTest::tFakeSoundBufferState& buffer = device->mBuffer(value % buffers);
                    if (buffer.fRing)
                        buffer.fPlayCursor = (static_cast<uint32_t>(value) * 97u) % buffer.fRing->mLength();
                }
                break;
            case 8:
                if (buffers > 0)
                    device->mBuffer(value % buffers).fStatus = (value >> 8) & 7;
                break;
            case 9:
                device->mFailCall(kOperations[value % std::size(kOperations)], 1 + (value >> 8) % 4);
                break;
            case 10: {
                const int32_t copy = part.mDuplicateSoundChannel(handle);
                if (copy != -1 && handles.size() < 12)
                    handles.push_back(copy);
                break;
            }
            case 11:
                nFuzz::Observe(part.mReleaseSoundChannel(handle));
                break;
            case 12:
                nFuzz::Observe(part.mSetRetained(handle));
                break;
            default:
                gTime += value * 10.0;
                part.mServiceChannels();
                break;
            }
            if (part.mIsControlHeld() || device->mOpenLocks() != 0 || !OffsetsInside(part, handles))
                __builtin_trap();
        }
        part.mReleaseAllSoundChannels();
        part.mServiceChannels();
        // Nothing is left but the 3D primary buffer a 3D channel may have made.
        if (part.mGetActualNumberOfSoundChannels() != 0 || device->mLiveBuffers() > 1)
            __builtin_trap();
    }
    return 0;
}
