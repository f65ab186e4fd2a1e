/*
 * Draws three crosshair bars around a target, either animated from the moment of the lock or as a
 * still image. Each Draw sets the interference level, loads the sheets and asks RedicleFrame for
 * the target's frame, giving up when there is none. The frame must be stored in gPardaxiUnit
 * before PardaxiBars runs, since the bars take their distance and size from there. Both variants
 * write that same state.
 */
#include "battle/screen/PardaxiRedicle.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/HudInterference.h"

#include <algorithm>

namespace tState_Namespace_Tactical {

namespace {

constexpr int32_t kPardaxiQuads = 7;
constexpr int32_t kPardaxiFrames = 8;
constexpr float kPardaxiTexels = 255.0f;
constexpr float kPardaxiPi = 3.14159265358979323846f;

// Frames are strips stacked down from the 255 edge: frame 0 spans 255 to 224 and frame 7 spans 31
// to 0. The shift moves a strip sideways, so a shift of 3 covers 3 to 130 instead of 0 to 127.
constexpr tRedicleRect PardaxiFrame(int32_t k, float shift)
{
    return RedicleRect(shift, static_cast<float>(255 - 32 * k), 127.0f + shift, static_cast<float>(224 - 32 * k),
                       kPardaxiTexels);
}
constexpr tRedicleRect kPardaxiClean[kPardaxiFrames] = {PardaxiFrame(0, 0), PardaxiFrame(1, 0), PardaxiFrame(2, 0),
                                                        PardaxiFrame(3, 0), PardaxiFrame(4, 0), PardaxiFrame(5, 0),
                                                        PardaxiFrame(6, 0), PardaxiFrame(7, 0)};
constexpr tRedicleRect kPardaxiNoise[kPardaxiFrames] = {PardaxiFrame(0, 3), PardaxiFrame(1, 3), PardaxiFrame(2, 3),
                                                        PardaxiFrame(3, 3), PardaxiFrame(4, 3), PardaxiFrame(5, 3),
                                                        PardaxiFrame(6, 3), PardaxiFrame(7, 3)};
constexpr tRedicleRect kPardaxiOutlined = RedicleRect(128, 255, 255, 224, kPardaxiTexels);

tRedicleUnitState gPardaxiUnit;
tRedicleSheets gPardaxiSheets{{"assets/textures/P-crosshair-bar.bmp", "assets/textures/P-crosshair-bar-noise1.bmp",
                               "assets/textures/P-crosshair-bar-noise2.bmp"}};
tPardaxiRedicle gPardaxiPlain;
tPardaxiOutlinedRedicle gPardaxiOutlined;

// The three bars, each R out from the centre and turned by the arm turn from the last.
void PardaxiBars(tView3D& view, tMatrix4 m, const tRedicleRect& rect)
{
    const float r = gPardaxiUnit.fR, s = gPardaxiUnit.fS;
    for (int32_t bar = 0; bar < 3; ++bar) {
        view.mSetObjectMatrix(&m);
        if (view.mBegin(kPardaxiQuads)) {
            // The quad is 2s wide and 0.3s high, its middle r from the centre along negative y.
            // The matrix is turned only after drawing, so the first bar keeps the caller's angle;
            // m is a copy, so the turns stay in here.
            RedicleQuad(view, rect,
                        {tVector3(-s, -0.15f * s - r, 0.0f), tVector3(s, -0.15f * s - r, 0.0f),
                         tVector3(s, 0.15f * s - r, 0.0f), tVector3(-s, 0.15f * s - r, 0.0f)});
            view.mEnd();
        }
        m.mRotateZRad(kRedicleArmTurn);
    }
}

}  // namespace

const tRedicleEntry gPardaxiRedicles = {&gPardaxiPlain, &gPardaxiOutlined};

tRedicleUnitState& PardaxiUnitState()
{
    return gPardaxiUnit;
}

tPardaxiRedicle& PardaxiRedicle()
{
    return gPardaxiPlain;
}

tPardaxiOutlinedRedicle& PardaxiOutlinedRedicle()
{
    return gPardaxiOutlined;
}

tRedicleSheets& PardaxiSheets()
{
    return gPardaxiSheets;
}

void tPardaxiRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gPardaxiSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, &gPardaxiUnit.fLockTime, frame))
        return;
    StoreRedicleFrame(frame, gPardaxiUnit, fCenter);
    int32_t k = kPardaxiFrames - 1;
    float a = 0.0f;
    const double since = RedicleSinceLock(gPardaxiUnit.fLockTime);
    const float t = static_cast<float>(since * 2.0);
    // The animation lasts 0.5 s and scales the values just stored. At 0.25 s t is 0.5: distance
    // and size are halved, the frame is 4 and the turn left is a quarter. Afterwards the last
    // frame stays, unturned.
    if (t < 1.0f) {
        gPardaxiUnit.fR *= t;
        gPardaxiUnit.fS *= t;
        // A clock behind the lock keeps the first frame.
        k = std::clamp(static_cast<int32_t>(t * 8.0f), 0, kPardaxiFrames - 1);
        a = (1.0f - t) * kPardaxiPi;
    }
    const float t2 = static_cast<float>(since * 32.0);
    // For the first 1/32 s the size shrinks a second time: at 1/64 s it is 1/32 times 1/2, or 1/64
    // of full size.
    if (t2 < 1.0f)
        gPardaxiUnit.fS *= t2;
    tMatrix4 m(1);
    m.mTranslateLocal(fCenter.fX, fCenter.fY, fCenter.fZ);
    // Turning after the move makes the bars turn about the target's centre.
    m.mRotateZRad(a);
    tRedicleDrawScope scope(*view);
    view->mBindTexture(gPardaxiSheets.Sheet(level));
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    PardaxiBars(*view, m, level == 0 ? kPardaxiClean[k] : kPardaxiNoise[k]);
}

void tPardaxiOutlinedRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gPardaxiSheets.Load();
    tRedicleFrame frame;
    // No lock time is passed, as nothing in this variant is animated from the lock.
    if (!RedicleFrame(*this, target, view, nullptr, frame))
        return;
    StoreRedicleFrame(frame, gPardaxiUnit, fCenter);
    tMatrix4 m(1);
    m.mTranslateLocal(fCenter.fX, fCenter.fY, fCenter.fZ);
    view->mSetObjectMatrix(&m);
    tRedicleDrawScope scope(*view);
    view->mBindTexture(gPardaxiSheets.Sheet(level));
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    PardaxiBars(*view, m, kPardaxiOutlined);
}

}  // namespace tState_Namespace_Tactical
