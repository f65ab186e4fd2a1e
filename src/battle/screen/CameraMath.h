#pragma once
// The cameras' geometry: the field of view, the look-at matrix and the plane that the
// view axis meets. The battle plane is x-y, z is height; angles are radians.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"

#include <numbers>

namespace tState_Namespace_Tactical {

// Half the vertical field of view of 30 degrees, and its tangent.
inline constexpr float kHalfFieldOfView = static_cast<float>(std::numbers::pi / 12.0);
inline constexpr float kTanHalfFieldOfView = 0.267949194f;

inline constexpr float DegreesToRadians(float degrees)
{
    return degrees * static_cast<float>(std::numbers::pi / 180.0);
}

// The world-to-camera matrix of an eye looking at target: its rows are right, true up
// and back (back = normalise(eye - target), right = normalise(up x back), true up =
// back x right), then it translates by -eye, so that the camera looks along -z. False,
// and out unchanged, for an input that is not finite, an eye on its target, an up hint
// parallel to the view or a result that is not finite.
bool BuildLookAtMatrix(const tVector3& eye, const tVector3& target, const tVector3& up, tMatrix4& out);

// A plane through a point with a normal.
class tCameraPlane {
public:
    tCameraPlane(const tVector3& normal, const tVector3& point) : fNormal(normal), fPoint(point) {}

    void mSetPoint(const tVector3& point) { fPoint = point; }
    const tVector3& mGetPoint() const { return fPoint; }
    const tVector3& mGetNormal() const { return fNormal; }
    // Where the line through a and b meets the plane (before a, between them or beyond b);
    // false, and out unchanged, for a line parallel to the plane or a point that is not
    // finite.
    bool mIntersectLine(const tVector3& a, const tVector3& b, tVector3& out) const;

private:
    tVector3 fNormal;
    tVector3 fPoint;
};

}  // namespace tState_Namespace_Tactical
