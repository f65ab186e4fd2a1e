#pragma once
// An application timer that a target steps: microseconds from 1 on.
#include <cstdint>

namespace nFuzz {

inline int64_t gSteppedMicros = 1;
inline int64_t SteppedMicros()
{
    return gSteppedMicros;
}

}  // namespace nFuzz
