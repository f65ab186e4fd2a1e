#pragma once
// How close the drawings of the top-down camera bring a marker or a low-profile hull:
// a point 250 units or more from the camera's eye is pulled along the line to the eye
// to exactly 250 units; a nearer point stays.
#include "CORE/vxr3d/math/Vector3.h"

inline constexpr float kCameraRange = 250.0f;

tVector3 ClampToCameraRange(const tVector3& eye, const tVector3& point);
