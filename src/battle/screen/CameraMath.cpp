/*
 * Builds the cameras' view matrix and finds where the view axis meets the look plane. Both
 * functions work in locals and write to out last, once the result has proved finite, so a caller
 * that gets false keeps its former value.
 */
#include "battle/screen/CameraMath.h"

#include <cmath>

namespace tState_Namespace_Tactical {

bool BuildLookAtMatrix(const tVector3& eye, const tVector3& target, const tVector3& up, tMatrix4& out)
{
    if (!eye.mIsFinite() || !target.mIsFinite() || !up.mIsFinite())
        return false;
    tVector3 back = eye - target;
    if (!back.mNormalize())
        return false;
    tVector3 right = up.mCross(back);
    if (!right.mNormalize())
        return false;
    const tVector3 trueUp = back.mCross(right);
    tMatrix4 view(1);
    float* m = view.mGetElements();
    const tVector3 rows[3] = {right, trueUp, back};
    for (int32_t r = 0; r < 3; ++r) {
        m[4 * r] = rows[r].fX;
        m[4 * r + 1] = rows[r].fY;
        m[4 * r + 2] = rows[r].fZ;
    }
    view.mTranslateLocal(-eye.fX, -eye.fY, -eye.fZ);
    for (int32_t i = 0; i < 16; ++i)
        if (!std::isfinite(view.mGetElement(i / 4, i % 4)))
            return false;
    out = view;
    return true;
}

bool tCameraPlane::mIntersectLine(const tVector3& a, const tVector3& b, tVector3& out) const
{
    const tVector3 direction = b - a;
    const float across = fNormal.mDot(direction);
    if (across == 0.0f || !std::isfinite(across))
        return false;
    // With the normal (0, 0, 1), a plane at height 10, a at height 110 and b at height 60, t is
    // -100 / -50 = 2, a point beyond b.
    const float t = fNormal.mDot(fPoint - a) / across;
    const tVector3 point = a + direction * t;
    if (!point.mIsFinite())
        return false;
    out = point;
    return true;
}

}  // namespace tState_Namespace_Tactical
