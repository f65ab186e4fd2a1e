/*
 * Turns window points into points of the battle plane by undoing the perspective projection, with
 * the pixel scales from SetProjection baked by SetPlane into three vectors that ScreenToPlane
 * combines with the view ray.
 */
#include "battle/screen/ScreenProjector.h"

#include "CORE/vxr3d/math/Matrix4.h"

#include <cmath>
#include <initializer_list>

namespace tState_Namespace_Tactical {

void tScreenProjector::SetProjection(float fieldOfView, float nearZ, float width, float height)
{
    const float t = nearZ * std::tan(fieldOfView * 3.14159265358979323846f / 180.0f / 2.0f);
    const float w = t * (width / height);
    fCentreX = width / 2.0f;
    fCentreY = height / 2.0f;
    // The near distance cancels out: 90 degrees at 800 by 600 gives scales of -300 and 300.
    fXScale = -(2.0f * nearZ) / (w - (-w)) * fCentreX;
    fYScale = (2.0f * nearZ) / (t - (-t)) * fCentreY;
    // The three vectors still hold the old scales, so SetPlane must follow.
    fOrigin = {0, 0, 0};
}

void tScreenProjector::SetPlane(const tVector3& point, const tMatrix4& camera)
{
    fOrigin = point;
    tVector3 o{0, 0, 0}, ex{0, 0, 0}, ey{0, 0, 0};
    const tVector3 alongX(point.fX + 1.0f, point.fY, point.fZ);
    const tVector3 alongY(point.fX, point.fY + 1.0f, point.fZ);
    camera.mTransformPointTo(&o, &point);
    camera.mTransformPointTo(&ex, &alongX);
    camera.mTransformPointTo(&ey, &alongY);
    ex = ex - o;
    ey = ey - o;
    for (tVector3* v : {&o, &ex, &ey}) {
        v->fX *= fXScale;
        v->fY *= fYScale;
    }
    // For a view ray d, the quotients d.A / d.C and d.B / d.C are the steps along world x and y
    // from the plane point, by Cramer's rule.
    fA = o.mCross(ey);
    fB = ex.mCross(o);
    fC = ey.mCross(ex);
}

bool tScreenProjector::ScreenToPlane(float x, float y, tVector3& out) const
{
    const tVector3 d(x - fCentreX, y - fCentreY, 1.0f);
    const float a = d.mDot(fA), b = d.mDot(fB), c = d.mDot(fC);
    if (c == 0.0f || !std::isfinite(c))
        return false;
    const float px = a / c + fOrigin.fX, py = b / c + fOrigin.fY;
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    out = {px, py, 0.0f};
    return true;
}

}  // namespace tState_Namespace_Tactical
