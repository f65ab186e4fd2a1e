/*
 * Draws a ring about the target with two claws that grip it, in a local frame that the model
 * matrix puts at the target. Each Draw loads the sheets, stores the frame in the shared unit
 * state, sets the lock progress and the matrix, then draws the ring and the same claw twice, once
 * mirrored. DrawClaw and DrawRing take what they need of radius, size, progress and level from the
 * file's shared variables and not from arguments, so they depend on Draw having set them for this
 * reticle first.
 */
#include "battle/screen/RuvashRedicle.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/HudInterference.h"

#include <algorithm>
#include <cmath>

namespace tState_Namespace_Tactical {

namespace {

constexpr int32_t kRuvashQuads = 7;
constexpr int32_t kRuvashLineLoop = 3;
constexpr float kRuvashTexels = 255.0f;
constexpr float kRuvashPi = 3.14159265358979323846f;
constexpr float kRuvashRingColour[3] = {0.0f / 255.0f, 192.0f / 255.0f, 0.0f / 255.0f};
constexpr float kRuvashOutlineColour[3] = {229.0f / 255.0f, 204.0f / 255.0f, 0.0f / 255.0f};
constexpr tRedicleRect kRuvashClaws[3] = {RedicleRect(70, 124, 124, 10, kRuvashTexels),
                                          RedicleRect(92, 124, 146, 10, kRuvashTexels),
                                          RedicleRect(191, 124, 249, 10, kRuvashTexels)};
constexpr float kRuvashClawLarge = kRuvashPi * 0.455f, kRuvashClawSmall = kRuvashPi * 0.4f;
constexpr float kRuvashTurnLarge = kRuvashPi * 0.0625f, kRuvashTurnSmall = kRuvashPi * 0.085f;
constexpr float kRuvashBlendLow = 64.0f * 0.75f, kRuvashBlendHigh = 64.0f;
constexpr float kRuvashQuarterTurn = 1.5707964f;

tRedicleUnitState gRuvashUnit;
float gRuvashLockProgress = 1.0f;
tRedicleSheets gRuvashSheets{{"assets/textures/TargetingRedicles.bmp", "assets/textures/TargetingRedicles-noise1.bmp",
                              "assets/textures/TargetingRedicles-noise2.bmp"}};
int32_t gRuvashLevel = 0;
tRuvashRedicle gRuvashPlain;
tRuvashOutlinedRedicle gRuvashOutlined;

// The reticle's model matrix: at the centre, turned by the blend of the turn angles,
// scaled by q while a plain reticle grows below its claws' length.
void RuvashPlace(tView3D& view, const tVector3& c, float q, float progress)
{
    tMatrix4 m(1);
    m.mTranslateLocal(c.fX, c.fY, c.fZ);
    const float turn = RuvashSizeBlend(kRuvashTurnLarge, kRuvashTurnSmall);
    // With a turn of 11.25 degrees and q = 0.5 the matrix is turned by 5.625 + 90 degrees; from q
    // = 1 or the end of the growth the whole turn applies.
    m.mRotateZRad(q >= 1.0f || progress >= 1.0f ? turn + kRuvashQuarterTurn : turn * q + kRuvashQuarterTurn);
    view.mSetObjectMatrix(&m);
}

// The sheets (and the circle table) once, for either variant.
void RuvashLoad(int32_t level)
{
    SetHudInterferenceLevel(level);
    // Kept for DrawClaw, which picks its sheet by it.
    gRuvashLevel = level;
    if (!gRuvashSheets.fLoaded)
        (void)RedicleCircle();
    gRuvashSheets.Load();
}

}  // namespace

const tRedicleEntry gRuvashRedicles = {&gRuvashPlain, &gRuvashOutlined};

float RuvashSizeBlend(float big, float small)
{
    const float r = gRuvashUnit.fR;
    if (r < kRuvashBlendLow)
        return small;
    if (r > kRuvashBlendHigh)
        return big;
    // At R = 56 the share is (56 - 48) / 16 = 0.5, halfway between the two values; at 48 and 64 it
    // meets the constant parts without a jump.
    return (r - kRuvashBlendLow) / (kRuvashBlendHigh - kRuvashBlendLow) * (big - small) + small;
}

tRedicleUnitState& RuvashUnitState()
{
    return gRuvashUnit;
}

float& RuvashLockProgress()
{
    return gRuvashLockProgress;
}

tRuvashRedicle& RuvashRedicle()
{
    return gRuvashPlain;
}

tRuvashOutlinedRedicle& RuvashOutlinedRedicle()
{
    return gRuvashOutlined;
}

tRedicleSheets& RuvashSheets()
{
    return gRuvashSheets;
}

void tRuvashBaseRedicle::DrawClaw(tView3D* view, bool mirror, int32_t row)
{
    if (view == nullptr || row < 0 || row > 2)
        return;
    view->mBindTexture(gRuvashSheets.Sheet(gRuvashLevel));
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    const float r = gRuvashUnit.fR, s = gRuvashUnit.fS;
    const float length = 1.125f * s;
    tMatrix4 k(1);
    const float m = mirror ? -1.0f : 1.0f;
    // Negating x and y is a half turn in the plane; the corners' z is 0 and stays so.
    k.mScale(m, m, m);
    // The usual pose: the pivot sits 0.15 S outside the ring and the angle follows the size blend.
    // It also holds during the growth once the radius exceeds the claw's length.
    if (length < r || gRuvashLockProgress >= 1.0f) {
        k.mTranslateLocal(0.0f, -r - 0.15f * s, 0.0f);
        k.mRotateZRad(RuvashSizeBlend(kRuvashClawLarge, kRuvashClawSmall));
    } else {
        // While the growing radius is not above the claw's length, the pivot waits at that length
        // and the claw swings with the radius: S = 40 gives a length of 45, and R = 22.5 then an
        // angle of asin(0.5), 30 degrees. The clamp keeps the argument within the domain of asin.
        k.mTranslateLocal(0.0f, -length - 0.15f * s, 0.0f);
        k.mRotateZRad(std::asin(std::clamp(r / length, -1.0f, 1.0f)));
    }
    // Puts the pivot at a point 66% across the claw's width and 20% along its length.
    k.mTranslateLocal(-0.375f * s * 0.66f, -length * 0.2f, 0.0f);
    tVector3 corners[4] = {{0, 0, 0}, {0.375f * s, 0, 0}, {0.375f * s, length, 0}, {0, length, 0}};
    for (tVector3& corner : corners)
        k.mTransformPoint(&corner);
    if (view->mBegin(kRuvashQuads)) {
        RedicleQuad(*view, kRuvashClaws[row], {corners[0], corners[1], corners[2], corners[3]});
        view->mEnd();
    }
}

void tRuvashRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    RuvashLoad(level);
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, &gRuvashUnit.fLockTime, frame))
        return;
    StoreRedicleFrame(frame, gRuvashUnit, fCenter);
    // Reaches 1 half a second after the lock and is not clamped, so later tests ask for 1 or more.
    const float t = static_cast<float>(RedicleSinceLock(gRuvashUnit.fLockTime) * 2.0);
    gRuvashLockProgress = t;
    // The shrunken radius is written back to the unit, so the ring, the claws and the size blend
    // follow it: R = 80 at t = 0.5 draws as 40, which still takes the small angles.
    if (t < 1.0f)
        gRuvashUnit.fR *= t;
    const float q = gRuvashUnit.fR / (gRuvashUnit.fS * 1.125f);
    RuvashPlace(*view, fCenter, q, t);
    tRedicleDrawScope scope(*view);
    DrawRing(view);
    const int32_t row = level != 0 ? 1 : 0;
    DrawClaw(view, true, row);
    DrawClaw(view, false, row);
}

void tRuvashRedicle::DrawRing(tView3D* view)
{
    if (view == nullptr)
        return;
    view->mBindTexture(0);
    if (!view->mBegin(kRuvashQuads))
        return;
    const auto& circle = RedicleCircle();
    const float outer = gRuvashUnit.fR, inner = gRuvashUnit.fR - 0.075f * gRuvashUnit.fS;
    const float* k = kRuvashRingColour;
    for (size_t i = 0; i < circle.size(); ++i) {
        const auto& a = circle[i];
        // The modulo joins the last segment to the first point and closes the ring.
        const auto& b = circle[(i + 1) % circle.size()];
        view->mColor(GetHudInterference() * k[0], GetHudInterference() * k[1], GetHudInterference() * k[2]);
        view->mVertex(a[0] * outer, a[1] * outer, 0.0f);
        view->mVertex(b[0] * outer, b[1] * outer, 0.0f);
        view->mColor(0.15f * GetHudInterference() * k[0], 0.15f * GetHudInterference() * k[1],
                     0.15f * GetHudInterference() * k[2]);
        view->mVertex(b[0] * inner, b[1] * inner, 0.0f);
        view->mVertex(a[0] * inner, a[1] * inner, 0.0f);
    }
    view->mEnd();
}

void tRuvashOutlinedRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    RuvashLoad(level);
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, nullptr, frame))
        return;
    StoreRedicleFrame(frame, gRuvashUnit, fCenter);
    // The progress is shared with the plain reticle, whose growth may have left it below 1;
    // DrawClaw could then take the growing pose.
    gRuvashLockProgress = 1.0f;
    RuvashPlace(*view, fCenter, gRuvashUnit.fR / (gRuvashUnit.fS * 1.125f), 1.0f);
    tRedicleDrawScope scope(*view);
    DrawRing(view);
    DrawClaw(view, true, 2);
    DrawClaw(view, false, 2);
}

void tRuvashOutlinedRedicle::DrawRing(tView3D* view)
{
    if (view == nullptr)
        return;
    view->mBindTexture(0);
    const float* k = kRuvashOutlineColour;
    view->mColor(GetHudInterference() * k[0], GetHudInterference() * k[1], GetHudInterference() * k[2]);
    if (!view->mBegin(kRuvashLineLoop))
        return;
    for (const auto& point : RedicleCircle())
        view->mVertex(point[0] * gRuvashUnit.fR, point[1] * gRuvashUnit.fR, 0.0f);
    view->mEnd();
}

}  // namespace tState_Namespace_Tactical
