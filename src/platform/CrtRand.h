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

// One step of the same generator on a state the caller keeps: the state advances and
// its value (0 to kCrtRandMax) is returned. CrtRand is this step on the thread's state.
constexpr int32_t CrtRandStep(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

}  // namespace nPlatform
