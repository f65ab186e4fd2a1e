#pragma once
// The shield of a ship that faces a bearing (13-bit angle of the other ship from this
// one), in the shield system's own numbering: below 30 degrees 0, below 90 1, below
// 150 2, below 210 3, below 270 4, below 330 5, else 0.
#include "ai/angles/Angles.h"

#include <cstdint>

namespace nAI {

inline int32_t ShieldOfBearing(int32_t bearing)
{
    const double degrees = static_cast<double>(bearing & 8191) / kUnitsPerDegree;
    if (degrees < 30.0 || degrees >= 330.0)
        return 0;
    return static_cast<int32_t>((degrees - 30.0) / 60.0) + 1;
}

// The bearing of the other ship from this one, mirrored: the side of the other ship
// that faces this one.
inline int32_t MirroredBearing(int32_t bearing)
{
    return (8192 - bearing) & 8191;
}

}  // namespace nAI
