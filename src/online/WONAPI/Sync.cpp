/*
 * Pairs a flag with a condition variable under one mutex, so a Set made before WaitFor begins is
 * still seen.
 */
#include "online/WONAPI/Sync.h"

#include <chrono>

namespace WONAPI {

void Event::Set()
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fSet = true;
    }
    if (fManualReset)
        fChanged.notify_all();
    else
        fChanged.notify_one();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSet = false;
}

bool Event::WaitFor(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(fMutex);
    const auto isSet = [this] { return fSet; };
    if (ms == 0xFFFFFFFFu)
        fChanged.wait(lock, isSet);
    else if (!fChanged.wait_for(lock, std::chrono::milliseconds(ms), isSet))
        return false;
    // Cleared under the same lock that saw it, so one Set lets one auto-reset waiter through.
    if (!fManualReset)
        fSet = false;
    return true;
}

}  // namespace WONAPI
