#pragma once
// Process clocks: one monotonic microsecond clock with its origin at process start,
// the base of every engine and game clock.
#include <cstdint>

namespace nPlatform {

// Microseconds since process start; never goes backwards.
int64_t MonotonicMicros();

// Milliseconds since process start as a 32-bit count that wraps (the multimedia tick).
uint32_t TickMillis();

// The millisecond tick of a microsecond reading: its low 32 bits of milliseconds.
constexpr uint32_t TickFromMicros(int64_t micros)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(micros / 1000));
}

}  // namespace nPlatform
