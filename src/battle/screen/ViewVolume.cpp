/*
 * Tests bounding spheres against the camera's view. Setup derives the side planes in camera space
 * from the lens and the window shape, Update turns them into world space for the current camera,
 * and IsSphereVisible reads only what these two stored. Setup must therefore come before Update,
 * and a new Setup takes effect on the side planes only after the next Update.
 */
#include "battle/screen/ViewVolume.h"

#include <cmath>
#include <numbers>

namespace tState_Namespace_Tactical {

bool tViewVolume::Setup(float fieldOfView, float nearZ, float farZ, const tGLRect& rect)
{
    if (rect.mWidth() == 0)
        return false;
    const float aspect = static_cast<float>(rect.mHeight()) / static_cast<float>(rect.mWidth());
    // The angle between the view axis and a side plane's normal: 90 degrees less half the view.
    const double a = (180.0 - static_cast<double>(fieldOfView)) * std::numbers::pi / 360.0;
    // The near distance cancels out again in both angles but must not be zero, as 0 / 0 would make
    // the planes NaN. For 90 degrees and an 800 by 600 window angleV is 45 degrees and angleH
    // atan(0.75), giving a left normal of (0.6, 0, -0.8).
    const double t = static_cast<double>(nearZ) * std::tan(a);
    const double angleV = std::atan(t / nearZ);
    const double angleH = std::atan(t * aspect / nearZ);
    const float sH = static_cast<float>(std::sin(angleH));
    const float cH = static_cast<float>(std::cos(angleH));
    const float sV = static_cast<float>(std::sin(angleV));
    const float cV = static_cast<float>(std::cos(angleV));
    fCameraPlanes = {tVector3{sH, 0.0f, -cH}, tVector3{-sH, 0.0f, -cH}, tVector3{0.0f, -sV, -cV},
                     tVector3{0.0f, sV, -cV}};
    fNear = nearZ;
    fFar = farZ;
    return true;
}

void tViewVolume::Update(const tVector3& eye, const tMatrix4& camera)
{
    fEye = eye;
    // The matrix's third row yields a point's camera z, which is negative ahead of the eye.
    fForward = {camera.mGetElement(2, 0), camera.mGetElement(2, 1), camera.mGetElement(2, 2)};
    fForwardW = camera.mGetElement(2, 3);
    for (std::size_t i = 0; i < fCameraPlanes.size(); ++i) {
        const tVector3& n = fCameraPlanes[i];
        // The rotation's transpose turns a camera direction into a world one.
        fWorldPlanes[i] = {
            camera.mGetElement(0, 0) * n.fX + camera.mGetElement(1, 0) * n.fY + camera.mGetElement(2, 0) * n.fZ,
            camera.mGetElement(0, 1) * n.fX + camera.mGetElement(1, 1) * n.fY + camera.mGetElement(2, 1) * n.fZ,
            camera.mGetElement(0, 2) * n.fX + camera.mGetElement(1, 2) * n.fY + camera.mGetElement(2, 2) * n.fZ};
    }
}

bool tViewVolume::IsSphereVisible(const tVector3& centre, float radius) const
{
    const tVector3 v = centre - fEye;
    // The far limit is a distance from the eye, not a plane, and a sphere that just touches it
    // still passes.
    const float reach = fFar + radius;
    // Written so that a NaN centre or radius is never visible.
    if (!(v.mDot(v) <= reach * reach))
        return false;
    const float z = fForward.mDot(centre) + fForwardW;
    // Hidden when even the sphere's deepest point is no farther than the near plane. With near 1
    // and radius 2, z 1 is rejected and z 0.5 passes.
    if (z + fNear - radius >= 0.0f)
        return false;
    // The planes pass through the eye, so v needs no plane offset. A sphere just outside a corner
    // can still pass, because each plane is tested alone.
    for (const tVector3& n : fWorldPlanes)
        if (n.mDot(v) + radius < 0.0f)
            return false;
    return true;
}

}  // namespace tState_Namespace_Tactical
