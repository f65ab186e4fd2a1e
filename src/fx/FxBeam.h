#pragma once
// What the beam and bolt effects share: the frame of a beam and engine angles of a
// fraction of turns.
#include <cstdint>

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"

namespace nFxBeam {

// The matrix whose first axis is the direction, second up × direction, third up
// (0, 0, 1) (not made orthogonal to the direction) and translation the origin; affine.
// A direction along up gives a zero second axis, and a zero direction zero first and
// second axes: the drawing collapses, nothing divides.
tMatrix4 BeamMatrix(const tVector3& origin, const tVector3& direction);

// The matrix of a bolt: columns side = up × direction and side × direction, each
// normalised (a zero vector stays zero), then the direction; translation the origin.
tMatrix4 BoltMatrix(const tVector3& origin, const tVector3& direction);

// The 16-bit engine angle of units (8192 a turn): rounded to the nearest whole number and
// masked to 16 bits.
int16_t EngineAngle(float units);

}  // namespace nFxBeam
