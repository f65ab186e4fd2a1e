#pragma once
// The C runtime's pseudo-random generator: state x 214013 + 2531011, bits 16 to 30 of
// the new state. One state per thread, 1 in every new thread. Never the host's rand.
#include <cstdint>

namespace nPlatform {

constexpr int32_t kCrtRandMax = 0x7FFF;

// Seeds the calling thread's generator; CrtSrand(1) puts it back to its start.
void CrtSrand(uint32_t seed);

// Next value of the calling thread's sequence, 0 to kCrtRandMax.
int32_t CrtRand();

}  // namespace nPlatform
