#include "engine/sound/SoundPart.h"

#include <thread>

#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"

namespace {

// The two process-wide pointers to the sound part. The reader thread reads the first.
std::atomic<tgSoundPart*> gSoundPart{nullptr};
twSoundPart* gPlatformSoundPart = nullptr;
std::atomic<tSoundMemoryBlockManager*> gMemoryBlockManager{nullptr};

}  // namespace

tgSoundPart::tgSoundPart()
{
    std::lock_guard<std::mutex> hold(CurrentLock());
    gSoundPart.store(this);
}

tgSoundPart::~tgSoundPart()
{
    std::lock_guard<std::mutex> hold(CurrentLock());
    tgSoundPart* self = this;
    gSoundPart.compare_exchange_strong(self, nullptr);
}

std::mutex& tgSoundPart::CurrentLock()
{
    static std::mutex lock;
    return lock;
}

tgSoundPart* tgSoundPart::Current()
{
    return gSoundPart.load();
}

void tgSoundPart::mTakeReadLock()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(fReadLockGuard);
            if (fReadLock.mIsHeld()) {
                ++fReadLockDepth;
                break;
            }
            if (fReadLock.mTryLock())
                break;
        }
        std::this_thread::yield();
    }
    while (fInterruptMode.load())
        std::this_thread::yield();
}

void tgSoundPart::mReleaseReadLock()
{
    std::lock_guard<std::mutex> guard(fReadLockGuard);
    if (fReadLockDepth > 0)
        --fReadLockDepth;
    else
        fReadLock.mUnlock();
}

twSoundPart::twSoundPart()
{
    gPlatformSoundPart = this;
}

twSoundPart::~twSoundPart()
{
    if (gPlatformSoundPart == this)
        gPlatformSoundPart = nullptr;
}

twSoundPart* twSoundPart::Current()
{
    return gPlatformSoundPart;
}

bool twSoundPart::mReadyToStart()
{
    return tMemoryPart::IsAvailable() && tClockPart::IsAvailable() && tDebugPart::IsAvailable();
}

tSoundMemoryBlockManager* SoundMemoryBlockManager()
{
    return gMemoryBlockManager.load();
}

void SetSoundMemoryBlockManager(tSoundMemoryBlockManager* manager)
{
    gMemoryBlockManager.store(manager);
}
