/*
 * Steps a linear congruential generator over the caller's word or the shared one.
 */
#include "CORE/vxr3d/math/RandomUnitFloat.h"

namespace {
uint32_t gRandomUnitFloatState = 1;
}

float RandomUnitFloatStep(uint32_t& state)
{
    // State 1 becomes 2745024; bits 16 to 30 hold 41, giving about 0.00125.
    state = state * 214013u + 2531011u;
    return static_cast<float>(static_cast<int32_t>((state >> 16) & 0x7FFFu)) * kRandomUnitFloatScale;
}

float RandomUnitFloat()
{
    return RandomUnitFloatStep(gRandomUnitFloatState);
}

void ResetRandomUnitFloat()
{
    gRandomUnitFloatState = 1;
}
