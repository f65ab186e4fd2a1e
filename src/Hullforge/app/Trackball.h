#pragma once
// The viewer's virtual trackball: a left drag inside the view turns a rotation
// quaternion by the spin between the last and the current pointer position projected
// onto a sphere of size 0.8 (a hyperbolic sheet outside it). Every 98th addition the
// quaternion is divided by its sum of squares so that rounding does not let it grow.
// Nothing moves before the first view size is set. Main thread only.
#include "CORE/vxr3d/math/Matrix4.h"

#include <cstdint>

struct tQuaternion {
    float fX = 0.0f, fY = 0.0f, fZ = 0.0f, fW = 1.0f;
};

// The mouse event kinds and button flags the window procedure reports.
namespace nViewerMouse {
constexpr int32_t kMove = 1;
constexpr int32_t kLeftPress = 2;
constexpr int32_t kLeftRelease = 3;
constexpr int32_t kRightPress = 8;
constexpr int32_t kRightRelease = 9;
constexpr uint32_t kLeftHeld = 1;
constexpr uint32_t kRightHeld = 4;
}  // namespace nViewerMouse

// The spin from normalised point (ax, ay) to (bx, by) on a trackball of size 0.8.
tQuaternion TrackballSpin(float ax, float ay, float bx, float by);
// spin added to current; counter counts the additions and renormalises after 98.
tQuaternion AddQuaternions(const tQuaternion& spin, const tQuaternion& current, int32_t& counter);

class tTrackball {
public:
    // The view size in pixels; negative values count as 0.
    void mSetSize(float width, float height);
    // true when the event was one the trackball takes.
    bool mMouseEvent(int32_t x, int32_t y, uint32_t buttons, int32_t kind);
    // Back to no rotation (not while dragging).
    void mReset();
    const tMatrix4& mGetMatrix();

    const tQuaternion& mRotation() const { return fRotation; }
    void mSetRotation(const tQuaternion& rotation);
    bool mIsDragging() const { return fDragging; }
    float mWidth() const { return fWidth; }
    float mHeight() const { return fHeight; }
    int32_t mAdditions() const { return fAdditions; }

private:
    bool fDragging = false;
    int32_t fLastX = 0;
    int32_t fLastY = 0;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    tQuaternion fRotation;
    bool fMatrixDirty = true;
    tMatrix4 fMatrix;
    int32_t fAdditions = 0;
};
