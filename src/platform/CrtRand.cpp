/*
 * Each thread's state is its own, so seeding and drawing need no lock.
 */
#include "platform/CrtRand.h"

namespace nPlatform {

namespace {
thread_local uint32_t tlState = 1;
}

void CrtSrand(uint32_t seed)
{
    tlState = seed;
}

int32_t CrtRand()
{
    return CrtRandStep(tlState);
}

}  // namespace nPlatform
