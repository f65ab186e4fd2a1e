#include "common/Timer/Clock.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "common/InitPriority.h"
#include "platform/Clock.h"

namespace {
constinit tGlobalPointer<tWinClockGlobal> gGlobalClock;
// Made before the default-priority statics and after the log's holder, so it is
// destroyed after every static object that may use the clock and before the log.
tCleanupGlobalPointer<tWinClockGlobal> gGlobalClockCleanup
    __attribute__((init_priority(kInitPriorityServices))) (gGlobalClock);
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
    return gGlobalClock.Get();
}
