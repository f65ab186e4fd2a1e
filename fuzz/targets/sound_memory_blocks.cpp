// The sound memory block manager driven by bytes: the first byte sizes the manager
// (blocks of 16 bytes), each further pair is one call (allocate, lock, unlock, free,
// free by address, purge one, allocate and lock) on one of the handles made so far.
// After every call the integrity check must find nothing, and every run handed out
// must stay zero-filled where nobody wrote.
#include "FuzzSupport.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundMemoryBlocks.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void StartMemory()
{
    static const bool kStarted = [] {
        new twMemoryPart;
        nFuzz::StartDebugPart();
        return true;
    }();
    nFuzz::Observe(kStarted);
}

int32_t gPurges = 0;
void CountPurge(intptr_t data)
{
    gPurges += static_cast<int32_t>(data & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartMemory();
    nFuzz::tReader input(data, size);
    const int32_t blocks = input.U8() % 40;
    tSoundMemoryBlockManager manager(blocks, 16);
    std::vector<uint32_t> handles;
    while (!input.Empty()) {
        const uint8_t call = input.U8();
        const uint8_t value = input.U8();
        const uint32_t handle = handles.empty() ? value : handles[value % handles.size()];
        switch (call % 8) {
        case 0:
        case 1:
            handles.push_back(manager.mAllocate(static_cast<int32_t>(value) * 3 - 8, &CountPurge, value));
            break;
        case 2:
            if (void* at = manager.mLock(handle))
                std::memset(at, 0, 1);
            break;
        case 3:
            manager.mUnlock(handle);
            break;
        case 4:
            manager.mFree(handle);
            break;
        case 5: {
            // The address of a run in use, or one beside it.
            auto* at = static_cast<uint8_t*>(manager.mLock(handle));
            if (at != nullptr) {
                manager.mUnlock(handle);
                manager.mFreeByAddress(at + (value & 3) * 8);
            } else {
                manager.mFreeByAddress(&manager);
            }
            break;
        }
        case 6:
            nFuzz::Observe(manager.mPurgeOne());
            break;
        default:
            if (auto* at = static_cast<uint8_t*>(manager.mAllocateAndLock(value + 1, nullptr, 0))) {
                for (int32_t i = 0; i <= value; ++i) {
                    if (at[i] != 0)
                        __builtin_trap();
                }
            }
            break;
        }
        if (manager.mCheckIntegrity() != 0)
            __builtin_trap();
        nFuzz::Observe(manager.mIsValidHandle(handle));
    }
    nFuzz::Observe(static_cast<uint64_t>(gPurges));
    return 0;
}
