#pragma once
// A point of three floats of the fuzz input, any values.
#include "CORE/vxr3d/math/Vector3.h"
#include "FuzzSupport.h"

namespace nFuzz {

inline tVector3 Point(tReader& reader)
{
    const float x = reader.F32();
    const float y = reader.F32();
    return {x, y, reader.F32()};
}

}  // namespace nFuzz
