/*
 * Turns mouse drags into a rotation quaternion and that into a matrix. Each move during a drag
 * projects the last and the current pointer position onto the ball, takes the spin between them
 * and multiplies it into fRotation; mGetMatrix rebuilds the matrix only when fMatrixDirty is set.
 * Code that changes fRotation must therefore set that flag too.
 */
#include "Hullforge/app/Trackball.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSize = 0.8f;
constexpr float kHalfRoot2 = 0.70710678f;
constexpr int32_t kRenormaliseAfter = 97;

struct tPoint3 {
    float fX, fY, fZ;
};

// Both branches meet at d = 0.8 * 0.7071 = 0.566: the sphere gives sqrt(0.64 - 0.32) = 0.566 and
// the sheet 0.32 / 0.566 = 0.566, so z does not jump there. At the centre z is 0.8.
tPoint3 Project(float u, float v)
{
    const float d = std::sqrt(u * u + v * v);
    float z;
    if (d < kSize * kHalfRoot2) {
        z = std::sqrt(kSize * kSize - d * d);
    } else {
        const float t = kSize * kHalfRoot2;
        z = t * t / d;
    }
    return {u, v, z};
}

}  // namespace

tQuaternion TrackballSpin(float ax, float ay, float bx, float by)
{
    if (ax == bx && ay == by)
        return {};
    const tPoint3 p1 = Project(ax, ay);
    const tPoint3 p2 = Project(bx, by);
    // The axis p2 x p1.
    tPoint3 axis{p2.fY * p1.fZ - p2.fZ * p1.fY, p2.fZ * p1.fX - p2.fX * p1.fZ, p2.fX * p1.fY - p2.fY * p1.fX};
    const float dx = p1.fX - p2.fX, dy = p1.fY - p2.fY, dz = p1.fZ - p2.fZ;
    float t = std::sqrt(dx * dx + dy * dy + dz * dz) / (2.0f * kSize);
    // A long step can exceed the diameter: from (-1, 0) to (1, 0) the chord is 2 and t is 2 / 1.6
    // = 1.25, where asin has no result; clamped to 1 it gives a half turn.
    t = std::clamp(t, -1.0f, 1.0f);
    const float phi = 2.0f * std::asin(t);
    const float length = std::sqrt(axis.fX * axis.fX + axis.fY * axis.fY + axis.fZ * axis.fZ);
    // Keeps the next step from dividing by zero.
    if (length == 0.0f)
        return {};
    const float s = std::sin(phi / 2.0f) / length;
    return {axis.fX * s, axis.fY * s, axis.fZ * s, std::cos(phi / 2.0f)};
}

tQuaternion AddQuaternions(const tQuaternion& q1, const tQuaternion& q2, int32_t& counter)
{
    // The cross product is q2 x q1, so the order of the arguments matters: mMouseEvent passes the
    // new spin first and the rotation so far second.
    tQuaternion r;
    r.fX = q1.fX * q2.fW + q2.fX * q1.fW + (q2.fY * q1.fZ - q2.fZ * q1.fY);
    r.fY = q1.fY * q2.fW + q2.fY * q1.fW + (q2.fZ * q1.fX - q2.fX * q1.fZ);
    r.fZ = q1.fZ * q2.fW + q2.fZ * q1.fW + (q2.fX * q1.fY - q2.fY * q1.fX);
    r.fW = q1.fW * q2.fW - (q1.fX * q2.fX + q1.fY * q2.fY + q1.fZ * q2.fZ);
    // Counting from 0, the 97th call leaves the counter at 97 and the 98th enters this branch.
    if (++counter > kRenormaliseAfter) {
        counter = 0;
        const float sum = r.fX * r.fX + r.fY * r.fY + r.fZ * r.fZ + r.fW * r.fW;
        if (sum > 0.0f) {
            r.fX /= sum;
            r.fY /= sum;
            r.fZ /= sum;
            r.fW /= sum;
        }
    }
    return r;
}

void tTrackball::mSetSize(float width, float height)
{
    fWidth = std::max(width, 0.0f);
    fHeight = std::max(height, 0.0f);
}

bool tTrackball::mMouseEvent(int32_t x, int32_t y, uint32_t, int32_t kind)
{
    if (fWidth == 0.0f || fHeight == 0.0f)
        return false;
    switch (kind) {
    case nViewerMouse::kLeftPress:
        fLastX = x;
        fLastY = y;
        fDragging = true;
        return true;
    case nViewerMouse::kLeftRelease:
        fDragging = false;
        return true;
    case nViewerMouse::kMove: {
        if (!fDragging)
            return false;
        // Pixels map to -1 at the left and bottom edges and to 1 at the right and top; v is turned
        // round because pixel rows count downwards.
        auto u = [this](int32_t px) { return (2.0f * static_cast<float>(px) - fWidth) / fWidth; };
        auto v = [this](int32_t py) { return (fHeight - 2.0f * static_cast<float>(py)) / fHeight; };
        const tQuaternion spin = TrackballSpin(u(fLastX), v(fLastY), u(x), v(y));
        fLastX = x;
        fLastY = y;
        fMatrixDirty = true;
        fRotation = AddQuaternions(spin, fRotation, fAdditions);
        return true;
    }
    default:
        return false;
    }
}

void tTrackball::mReset()
{
    if (fDragging)
        return;
    fRotation = {};
    fMatrix.mSetIdentity();
    fMatrixDirty = true;
}

void tTrackball::mSetRotation(const tQuaternion& rotation)
{
    fRotation = rotation;
    fMatrixDirty = true;
}

const tMatrix4& tTrackball::mGetMatrix()
{
    // The elements below form a pure rotation only for a quaternion of length 1.
    if (fMatrixDirty) {
        const float x = fRotation.fX, y = fRotation.fY, z = fRotation.fZ, w = fRotation.fW;
        const float elements[16] = {
            1 - 2 * (y * y + z * z),
            2 * (x * y + z * w),
            2 * (z * x - y * w),
            0,
            2 * (x * y - z * w),
            1 - 2 * (z * z + x * x),
            2 * (y * z + x * w),
            0,
            2 * (z * x + y * w),
            2 * (y * z - x * w),
            1 - 2 * (y * y + x * x),
            0,
            0,
            0,
            0,
            1,
        };
        fMatrix = tMatrix4(elements);
        fMatrix.mSet3x4(1);
        fMatrixDirty = false;
    }
    return fMatrix;
}
