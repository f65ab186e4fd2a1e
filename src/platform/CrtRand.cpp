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
    tlState = tlState * 214013u + 2531011u;
    return static_cast<int32_t>((tlState >> 16) & 0x7FFFu);
}

}  // namespace nPlatform
