#pragma once
// Process clocks: one monotonic microsecond clock with its origin at process start,
// the base of every engine and game clock.
#include <cstdint>

namespace nPlatform {

// Microseconds since process start; never goes backwards.
int64_t MonotonicMicros();

// Milliseconds since process start as a 32-bit count that wraps (the multimedia tick).
uint32_t TickMillis();

}  // namespace nPlatform
