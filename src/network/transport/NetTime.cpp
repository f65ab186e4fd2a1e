#include "network/transport/NetTime.h"

#include "network/transport/NetClock.h"
#include "platform/Clock.h"

namespace direct_play {

tNetTime::tNetTime(tNetClockSource* source) : fSource(source)
{
    if (fSource == nullptr) {
        fFrequency = 1000000;
        fHighResolution = 1;
    }
}

uint32_t tNetTime::mNow()
{
    if (fSource != nullptr)
        return fSource->mMillis();
    if (fHighResolution != 0)
        return nPlatform::TickFromMicros(nPlatform::MonotonicMicros());
    return nPlatform::TickMillis();
}

uint32_t tNetTime::mElapsed()
{
    // One reading serves both: the last raw reading and the time since the base.
    const uint32_t now = mNow();
    fLastReading.store(now, std::memory_order_relaxed);
    return now - mBase();
}

void tNetTime::mSetBase(uint32_t value)
{
    fBase.store(value != 0 ? value : mNow(), std::memory_order_relaxed);
}

}  // namespace direct_play
