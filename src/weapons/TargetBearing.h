#pragma once
// The bearing of a target from a ship: the angle of the direction to it against the
// ship's heading, in the arc table's units (a turn of kAnglesPerTurn).
#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "weapons/ArcTable.h"

#include <cstdint>

namespace nWeapons {

inline int16_t TargetBearing(const tVector3& shipPosition, int32_t heading, const tVector3& target)
{
    constexpr int32_t kBearingMask = kAnglesPerTurn - 1;
    tVector3 d = target - shipPosition;
    d.mNormalize();
    const int32_t a = Angle16FromXY(d.fX, d.fY) & kBearingMask;
    return static_cast<int16_t>((kAnglesPerTurn - a + heading) & kBearingMask);
}

}  // namespace nWeapons
