#include "common/Timer/Clock.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "platform/Clock.h"

#include <mutex>

namespace {
tWinClockGlobal* gGlobalClock = nullptr;
std::mutex gGlobalClockCreation;
// Made before the default-priority statics and after the log's holder, so it is
// destroyed after every static object that may use the clock and before the log.
tCleanupGlobalPointer<tWinClockGlobal> gGlobalClockCleanup __attribute__((init_priority(201))) (gGlobalClock);
}  // namespace

uint32_t tWinClock::GetTime()
{
    return nPlatform::TickMillis();
}

double tWinClock::GetSeconds()
{
    return static_cast<double>(GetTime()) / 1000.0;
}

tWinClockGlobal* tWinClockGlobal::Instance()
{
    std::lock_guard<std::mutex> guard(gGlobalClockCreation);
    if (gGlobalClock == nullptr)
        gGlobalClock = new tWinClockGlobal;
    return gGlobalClock;
}
