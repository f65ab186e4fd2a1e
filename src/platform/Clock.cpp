#include "platform/Clock.h"

#include <chrono>

namespace nPlatform {
namespace {
using tClockSteady = std::chrono::steady_clock;

// The origin is taken on the first read, which static construction below forces, so a
// static object that reads the clock before this file's statics are set still sees a
// clock that starts at 0 and never jumps.
tClockSteady::time_point Origin()
{
    static const tClockSteady::time_point origin = tClockSteady::now();
    return origin;
}

[[maybe_unused]] const bool gOriginTaken = (Origin(), true);
}  // namespace

int64_t MonotonicMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(tClockSteady::now() - Origin()).count();
}

uint32_t TickMillis()
{
    return TickFromMicros(MonotonicMicros());
}

}  // namespace nPlatform
