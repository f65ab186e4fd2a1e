#include "network/transport/NetClock.h"

#include <chrono>

namespace {
int64_t SteadyMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

tMonotonicNetClock::tMonotonicNetClock() : fStart(SteadyMillis()) {}

uint32_t tMonotonicNetClock::mMillis()
{
    return static_cast<uint32_t>(SteadyMillis() - fStart);
}
