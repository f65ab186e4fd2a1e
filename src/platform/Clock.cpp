#include "platform/Clock.h"

#include <chrono>

namespace nPlatform {
namespace {
using tSteady = std::chrono::steady_clock;
// Initialised during static construction, so the origin is the process start.
const tSteady::time_point gOrigin = tSteady::now();
}  // namespace

int64_t MonotonicMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(tSteady::now() - gOrigin).count();
}

uint32_t TickMillis()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(MonotonicMicros() / 1000));
}

}  // namespace nPlatform
