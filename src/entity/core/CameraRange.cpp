/*
 * Scales the offset from eye to point, keeping its direction.
 */
#include "entity/core/CameraRange.h"

#include <cmath>

tVector3 ClampToCameraRange(const tVector3& eye, const tVector3& point)
{
    const tVector3 d = point - eye;
    const float length = std::sqrt(d.fX * d.fX + d.fY * d.fY + d.fZ * d.fZ);
    // Negated so that a NaN length also returns the point untouched.
    if (!(length >= kCameraRange))
        return point;
    const float scale = kCameraRange / length;
    return {eye.fX + d.fX * scale, eye.fY + d.fY * scale, eye.fZ + d.fZ * scale};
}
