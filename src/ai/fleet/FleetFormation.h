#pragma once
// The formation slots of a fleet group: the offset of a formation index along and
// across the leader's heading, and its turn by that heading through the engine's sine
// and cosine tables.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

namespace nAI {

struct tFormationOffset {
    int32_t fAlong = 0;
    int32_t fAcross = 0;
    bool operator==(const tFormationOffset&) const = default;
};

// The offset of index i for a formation of kind and variant, with n active members and
// the spacings along (s1) and across (s2). Kinds other than 1 to 5 are the line of kind
// 0; a variant other than 0 to 2 gives (s1 i, 0).
tFormationOffset FormationOffset(uint32_t kind, uint32_t variant, int32_t i, int32_t n, int32_t s1, int32_t s2);

// The offset turned by heading h (8192 units a turn), as x and y; z is 0.
tVector3 RotateOffset(const tFormationOffset& offset, int32_t heading);

}  // namespace nAI
