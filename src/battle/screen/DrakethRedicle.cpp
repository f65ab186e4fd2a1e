/*
 * Draws the Draketh targeting redicle in a plain and an outlined style: three bars, each turned
 * about the centre by the same arm angle, and one upright pointer below them. Each Draw sets the
 * interference level, works out the frame from the target and stores it before any quad is drawn.
 * Both styles share one unit state, from which the drawing helpers take the sizes R and S. The
 * plain style also has a zoom offset and three sliding markers on each bar.
 */
#include "battle/screen/DrakethRedicle.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/HudInterference.h"
#include "battle/screen/TacticalRenderPass.h"

namespace tState_Namespace_Tactical {

namespace {

constexpr int32_t kDrakethQuads = 7;
constexpr float kDrakethTexels = 256.0f;
constexpr tRedicleRect kDrakethBar = RedicleRect(111, 185, 239, 172, kDrakethTexels);
constexpr tRedicleRect kDrakethOutlinedBar = RedicleRect(111, 153, 239, 130, kDrakethTexels);
constexpr tRedicleRect kDrakethPointer = RedicleRect(171, 168, 180, 150, kDrakethTexels);
constexpr tRedicleRect kDrakethOutlinedPointer = RedicleRect(171, 126, 180, 108, kDrakethTexels);
constexpr tRedicleRect kDrakethMarker = RedicleRect(226, 165, 233, 157, kDrakethTexels);
// The stretch of the bar that each marker may use, as fractions of its length from the left end.
constexpr float kDrakethBounds[3][2] = {{0.0f, 0.18f}, {0.3f, 0.45f}, {0.58f, 0.9f}};

// Both styles name the same three images; the texel rectangles above pick each style's art from
// them.
constexpr const char* kDrakethSheetNames[3] = {"assets/textures/TargetingRedicles.bmp",
                                               "assets/textures/TargetingRedicles-noise1.bmp",
                                               "assets/textures/TargetingRedicles-noise2.bmp"};

tRedicleUnitState gDrakethUnit;
tRedicleSheets gDrakethPlainSheets{{kDrakethSheetNames[0], kDrakethSheetNames[1], kDrakethSheetNames[2]}};
tRedicleSheets gDrakethOutlinedSheets{{kDrakethSheetNames[0], kDrakethSheetNames[1], kDrakethSheetNames[2]}};
const tMatrix4 kDrakethIdentity(1);
tDrakethRedicle gDrakethPlain;
tDrakethOutlinedRedicle gDrakethOutlined;

// A bar at Y = 0.75 R + d below the centre in its arm's frame.
void DrakethBar(tView3D& view, float d, const tRedicleRect& rect)
{
    // With R = 100, S = 40 and d = 0 the bar runs from x -85 to 85 and from y 75 to 81.
    const float r = gDrakethUnit.fR, s = gDrakethUnit.fS, y = 0.75f * r + d;
    RedicleQuad(view, rect,
                {tVector3(-0.85f * r, y, 0.0f), tVector3(0.85f * r, y, 0.0f), tVector3(0.85f * r, y + 0.15f * s, 0.0f),
                 tVector3(-0.85f * r, y + 0.15f * s, 0.0f)});
}

// The pointer below the target, in window pixels.
void DrakethPointer(tView3D& view, const tVector3& c, float d, const tRedicleRect& rect)
{
    const float r = gDrakethUnit.fR, s = gDrakethUnit.fS;
    const float y = c.fY + 0.75f * r + 0.25f * s + d;
    // The corners already include the centre in window pixels, so the matrix left by the last arm
    // must be replaced, or the pointer would be moved and turned a second time.
    view.mSetObjectMatrix(&kDrakethIdentity);
    if (view.mBegin(kDrakethQuads)) {
        RedicleQuad(view, rect,
                    {tVector3(c.fX - 0.1f * s, y, 0.0f), tVector3(c.fX + 0.1f * s, y, 0.0f),
                     tVector3(c.fX + 0.1f * s, y + 0.4f * s, 0.0f), tVector3(c.fX - 0.1f * s, y + 0.4f * s, 0.0f)});
        view.mEnd();
    }
}

}  // namespace

const tRedicleEntry gDrakethRedicles = {&gDrakethPlain, &gDrakethOutlined};

tRedicleUnitState& DrakethUnitState()
{
    return gDrakethUnit;
}

tDrakethRedicle& DrakethRedicle()
{
    return gDrakethPlain;
}

tDrakethOutlinedRedicle& DrakethOutlinedRedicle()
{
    return gDrakethOutlined;
}

tRedicleSheets& DrakethSheets(bool outlined)
{
    return outlined ? gDrakethOutlinedSheets : gDrakethPlainSheets;
}

tDrakethRedicle::tDrakethRedicle()
{
    for (size_t i = 0; i < fRangeSliders.size(); ++i) {
        fRangeSliders[i].Seed();
        // The bounds come after Seed, so they hold whatever it writes.
        fRangeSliders[i].fLow = kDrakethBounds[i][0];
        fRangeSliders[i].fHigh = kDrakethBounds[i][1];
    }
}

void tDrakethRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gDrakethPlainSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, &gDrakethUnit.fLockTime, frame))
        return;
    // DrakethBar and DrakethPointer read R and S from gDrakethUnit, not from frame, so the frame
    // must be stored before either is called.
    StoreRedicleFrame(frame, gDrakethUnit, fCenter);
    tRedicleDrawScope scope(*view);
    view->mBindTexture(gDrakethPlainSheets.Sheet(level));
    view->mColor(0.4f * GetHudInterference(), 0.4f * GetHudInterference(), 0.4f * GetHudInterference());
    // The bars, the markers and the pointer all add this one offset, which keeps them together
    // while it changes.
    const float d = RedicleZoomOffset(gDrakethUnit.fLockTime);
    tMatrix4 m(1);
    m.mTranslateLocal(fCenter.fX, fCenter.fY, fCenter.fZ);
    // The sliders move once per draw, ahead of the loop, so the three bars show the same marker
    // positions.
    const float now = RedicleServices().mEffectTime(), previous = PublishedFrame().fPreviousDrawTime;
    for (tRedicleRangeSlider& slider : fRangeSliders)
        slider.Update(now, previous);
    const float r = gDrakethUnit.fR, s = gDrakethUnit.fS, y = 0.75f * r + d;
    for (int32_t bar = 0; bar < 3; ++bar) {
        view->mSetObjectMatrix(&m);
        if (view->mBegin(kDrakethQuads)) {
            DrakethBar(*view, d, kDrakethBar);
            view->mEnd();
        }
        if (view->mBegin(kDrakethQuads)) {
            for (const tRedicleRangeSlider& slider : fRangeSliders) {
                const float p = (slider.fHigh - slider.fLow) * slider.fPosition + slider.fLow;
                // Maps the fraction p to the bar's span of -0.85 R to 0.85 R. The second slider at
                // position 0.5 gives p = 0.375, and with R = 100 its marker's left edge lies at x
                // = 63.75 - 85 = -21.25.
                const float x = p * 0.85f * r * 2.0f - 0.85f * r;
                // The marker stands on the bar's edge nearer the centre and overlaps it by one
                // pixel.
                RedicleQuad(*view, kDrakethMarker,
                            {tVector3(x, y - 0.2f * s + 1.0f, 0.0f), tVector3(x + 0.1f * s, y - 0.2f * s + 1.0f, 0.0f),
                             tVector3(x + 0.1f * s, y + 1.0f, 0.0f), tVector3(x, y + 1.0f, 0.0f)});
            }
            view->mEnd();
        }
        // The translation to the centre is already in the matrix, so this turns the next arm about
        // the redicle's centre and not about the window's origin.
        m.mRotateZRad(kRedicleArmTurn);
    }
    DrakethPointer(*view, fCenter, d, kDrakethPointer);
}

void tDrakethOutlinedRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gDrakethOutlinedSheets.Load();
    tRedicleFrame frame;
    // This style hands over no lock time and draws with an offset of 0, so its bars and pointer
    // stay at their resting distance.
    if (!RedicleFrame(*this, target, view, nullptr, frame))
        return;
    StoreRedicleFrame(frame, gDrakethUnit, fCenter);
    tRedicleDrawScope scope(*view);
    view->mBindTexture(gDrakethOutlinedSheets.Sheet(level));
    // The interference value is used in full here, where the plain style takes 0.4 of it, so the
    // outlined art is drawn brighter at the same value.
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    tMatrix4 m(1);
    m.mTranslateLocal(fCenter.fX, fCenter.fY, fCenter.fZ);
    for (int32_t bar = 0; bar < 3; ++bar) {
        view->mSetObjectMatrix(&m);
        if (view->mBegin(kDrakethQuads)) {
            DrakethBar(*view, 0.0f, kDrakethOutlinedBar);
            view->mEnd();
        }
        m.mRotateZRad(kRedicleArmTurn);
    }
    DrakethPointer(*view, fCenter, 0.0f, kDrakethOutlinedPointer);
}

}  // namespace tState_Namespace_Tactical
