/*
 * Draws a ring with two point-mirrored brackets around a target, animated in the plain form and
 * still in the outlined one. VessoriLoad readies level and sheets, RedicleFrame supplies the
 * geometry, and the shapes are then built about a local origin that the object matrix moves to the
 * target. Radius, element size and level travel through file-level state, so DrawRing and the
 * bracket and pip helpers give right results only after Draw has set it. The ring is a primitive
 * of its own and comes before the brackets.
 */
#include "battle/screen/VessoriRedicle.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/HudInterference.h"

#include <cmath>

namespace tState_Namespace_Tactical {

namespace {

constexpr int32_t kVessoriQuads = 7;
constexpr int32_t kVessoriLineLoop = 3;
constexpr float kVessoriTexels = 255.0f;
constexpr float kVessoriPi = 3.14159265358979323846f;
constexpr tRedicleRect kVessoriBracket = RedicleRect(65, 249, 121, 193, kVessoriTexels);
constexpr tRedicleRect kVessoriOutlinedBracket = RedicleRect(128, 249, 186, 193, kVessoriTexels);
constexpr tRedicleRect kVessoriCleanPips[2] = {RedicleRect(221, 255, 252, 223, kVessoriTexels),
                                               RedicleRect(189, 255, 220, 223, kVessoriTexels)};
constexpr tRedicleRect kVessoriNoisePips[2] = {RedicleRect(39, 55, 182, 23, kVessoriTexels),
                                               RedicleRect(36, 96, 67, 64, kVessoriTexels)};
constexpr float kVessoriBracketBrightness = 1.0f;
constexpr float kVessoriOutlineColour[3] = {152.0f / 255.0f, 106.0f / 255.0f, 170.0f / 255.0f};

tRedicleUnitState gVessoriUnit;
int32_t gVessoriLevel = 0;
tRedicleSheets gVessoriSheets{{"assets/textures/TargetingRedicles.bmp", "assets/textures/TargetingRedicles-noise1.bmp",
                               "assets/textures/TargetingRedicles-noise2.bmp"}};
tRedicleSheets gVessoriCircleSheets{{"assets/textures/VessoriRedicleCircle.bmp",
                                     "assets/textures/VessoriRedicleCircle-noise1.bmp",
                                     "assets/textures/VessoriRedicleCircle-noise2.bmp"}};
tVessoriRedicle gVessoriPlain;
tVessoriOutlinedRedicle gVessoriOutlined;

// Keeps the level in gVessoriLevel because DrawRing has no parameter for it, yet must pick the
// matching circle sheet.
void VessoriLoad(int32_t level)
{
    SetHudInterferenceLevel(level);
    gVessoriLevel = level;
    // The result is dropped: the call is made just for its effect, ahead of the first sheet load,
    // and skipped once the sheets are loaded.
    if (!gVessoriSheets.fLoaded)
        (void)RedicleCircle();
    gVessoriSheets.Load();
    gVessoriCircleSheets.Load();
}

// A bracket point-mirrored by sign, R + 0.075 S out from the centre.
void VessoriBracket(tView3D& view, float sign, const tRedicleRect& rect)
{
    // With R 50 and S 40, sign 1 gives x -6 to 18 and y -53 to -29, above the target; sign -1
    // negates both axes and gives the same shape below. Negating both is a half turn, so the
    // vertex order keeps its direction.
    const float r = gVessoriUnit.fR, s = gVessoriUnit.fS, y0 = -(0.075f * s + r);
    RedicleQuad(view, rect,
                {tVector3(sign * -0.15f * s, sign * y0, 0.0f), tVector3(sign * 0.45f * s, sign * y0, 0.0f),
                 tVector3(sign * 0.45f * s, sign * (y0 + 0.6f * s), 0.0f),
                 tVector3(sign * -0.15f * s, sign * (y0 + 0.6f * s), 0.0f)});
}

void VessoriPip(tView3D& view, const tRedicleRect& rect, bool big, int32_t sign, float x, float y)
{
    // A big pip is 0.175 S on a side and a small one half that. The point (x, y) is the corner
    // from which it grows right and down before the mirroring.
    const float e = big ? 0.175f * gVessoriUnit.fS : 0.175f * gVessoriUnit.fS * 0.5f;
    const float k = static_cast<float>(sign);
    RedicleQuad(view, rect,
                {tVector3(k * x, k * y, 0.0f), tVector3(k * (x + e), k * y, 0.0f),
                 tVector3(k * (x + e), k * (y + e), 0.0f), tVector3(k * x, k * (y + e), 0.0f)});
}

// Only the translation is set here, so a rotation added afterwards turns the shapes about the
// target's centre.
tMatrix4 VessoriPlace(const tVector3& c)
{
    tMatrix4 m(1);
    m.mTranslateLocal(c.fX, c.fY, c.fZ);
    return m;
}

}  // namespace

const tRedicleEntry gVessoriRedicles = {&gVessoriPlain, &gVessoriOutlined};

tRedicleUnitState& VessoriUnitState()
{
    return gVessoriUnit;
}

tVessoriRedicle& VessoriRedicle()
{
    return gVessoriPlain;
}

tVessoriOutlinedRedicle& VessoriOutlinedRedicle()
{
    return gVessoriOutlined;
}

tRedicleSheets& VessoriSheets(bool circle)
{
    return circle ? gVessoriCircleSheets : gVessoriSheets;
}

void tVessoriRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    VessoriLoad(level);
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, &gVessoriUnit.fLockTime, frame))
        return;
    StoreRedicleFrame(frame, gVessoriUnit, fCenter);
    // Seconds since the lock, doubled, so t reaches 1 after half a second. At 0.125 s t is 0.25: a
    // quarter of the radius and 135 degrees still to turn.
    const float t = static_cast<float>(RedicleSinceLock(gVessoriUnit.fLockTime) * 2.0);
    // The shared radius itself is scaled, after the frame is stored, so ring, brackets and pips
    // all close in together. S is left alone, and the brackets and pips keep their size while they
    // move out.
    if (t < 1.0f)
        gVessoriUnit.fR *= t;
    tMatrix4 m = VessoriPlace(fCenter);
    if (t < 1.0f)
        m.mRotateZRad((1.0f - t) * kVessoriPi);
    view->mSetObjectMatrix(&m);
    tRedicleDrawScope scope(*view);
    // Must run before the brackets' mBegin, as it begins and ends a primitive itself. It also
    // binds its own texture and colour, which is why both are set again below.
    DrawRing(view);
    view->mBindTexture(gVessoriSheets.Sheet(level));
    const float k = kVessoriBracketBrightness;
    view->mColor(k * GetHudInterference(), k * GetHudInterference(), k * GetHudInterference());
    // Leaving here is balanced: mEnd belongs only to a primitive that did begin.
    if (!view->mBegin(kVessoriQuads))
        return;
    const float r = gVessoriUnit.fR, s = gVessoriUnit.fS;
    for (const int32_t sign : {-1, 1}) {
        VessoriBracket(*view, static_cast<float>(sign), kVessoriBracket);
        struct tPip {
            bool fBig;
            float fX, fY;
        };
        // Offsets for the upper bracket, which spans x -0.15 S to 0.45 S. The first two pips touch
        // its left edge. The third touches its right edge, centred on radius R, and the big one
        // lies lower with its right edge in line with the third's, at 0.5375 S.
        const tPip pips[4] = {{false, -0.15f * s - 0.0875f * s, -0.0875f * s - r},
                              {false, -0.15f * s - 0.0875f * s, 0.15f * s - r},
                              {false, -0.15f * s + 0.6f * s, -0.04375f * s - r},
                              {true, -0.15f * s - 0.0875f * s + 0.6f * s, 0.15f * s - r}};
        for (const tPip& pip : pips) {
            // Clean and noise pips differ only in their texture rectangles. Both come from the
            // sheet bound above, so they can share the primitive with the brackets.
            if (level == 0)
                DrawPip(view, pip.fBig, sign, pip.fX, pip.fY);
            else
                DrawNoisyPip(view, pip.fBig, sign, pip.fX, pip.fY);
        }
    }
    view->mEnd();
}

void tVessoriRedicle::DrawRing(tView3D* view)
{
    if (view == nullptr)
        return;
    const float now = RedicleServices().mEffectTime();
    const float x = now * 1.0f;
    // Only the fraction is kept, so the texture coordinates stay small however long the clock has
    // run; the scroll covers one texture width per unit of effect time.
    const float phase = x - std::floor(x);
    view->mBindTexture(gVessoriCircleSheets.Sheet(gVessoriLevel));
    view->mColor(0.6f * GetHudInterference(), 0.6f * GetHudInterference(), 0.6f * GetHudInterference());
    if (!view->mBegin(kVessoriQuads))
        return;
    const auto& circle = RedicleCircle();
    // The band lies inside R and is 0.15 S thick, using the half of the texture from v 0.5 at the
    // inner edge to 1 at the outer.
    const float outer = gVessoriUnit.fR, inner = gVessoriUnit.fR - 0.15f * gVessoriUnit.fS;
    for (size_t i = 0; i < circle.size(); ++i) {
        const auto& a = circle[i];
        // The point index wraps to close the ring, but uJ below does not: the last segment has to
        // go on to the next eighth instead of running back to the start of the texture.
        const auto& b = circle[(i + 1) % circle.size()];
        // Each segment covers an eighth of the texture's width, so the image repeats every eight
        // segments. Segment 3 at phase 0.25 starts at 0.375 + 0.25 = 0.625.
        const float uI = static_cast<float>(i) * 4.0f * 0.03125f + phase;
        const float uJ = static_cast<float>(i + 1) * 4.0f * 0.03125f + phase;
        view->mTexCoord(uI, 1.0f);
        view->mVertex(a[0] * outer, a[1] * outer, 0.0f);
        view->mTexCoord(uJ, 1.0f);
        view->mVertex(b[0] * outer, b[1] * outer, 0.0f);
        view->mTexCoord(uJ, 0.5f);
        view->mVertex(b[0] * inner, b[1] * inner, 0.0f);
        view->mTexCoord(uI, 0.5f);
        view->mVertex(a[0] * inner, a[1] * inner, 0.0f);
    }
    view->mEnd();
}

// Emits four vertices and nothing else, since it runs inside the primitive Draw has begun; binding
// a texture or beginning another primitive here would break that.
void tVessoriRedicle::DrawPip(tView3D* view, bool big, int32_t sign, float x, float y)
{
    if (view != nullptr)
        VessoriPip(*view, kVessoriCleanPips[big ? 1 : 0], big, sign, x, y);
}

void tVessoriRedicle::DrawNoisyPip(tView3D* view, bool big, int32_t sign, float x, float y)
{
    if (view != nullptr)
        VessoriPip(*view, kVessoriNoisePips[big ? 1 : 0], big, sign, x, y);
}

void tVessoriOutlinedRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    VessoriLoad(level);
    tRedicleFrame frame;
    // Null stands in for the lock time: this form neither grows nor turns, so its matrix is the
    // bare translation.
    if (!RedicleFrame(*this, target, view, nullptr, frame))
        return;
    StoreRedicleFrame(frame, gVessoriUnit, fCenter);
    const tMatrix4 m = VessoriPlace(fCenter);
    view->mSetObjectMatrix(&m);
    tRedicleDrawScope scope(*view);
    DrawRing(view);
    view->mBindTexture(gVessoriSheets.Sheet(level));
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    if (view->mBegin(kVessoriQuads)) {
        VessoriBracket(*view, -1.0f, kVessoriOutlinedBracket);
        VessoriBracket(*view, 1.0f, kVessoriOutlinedBracket);
        view->mEnd();
    }
}

// Not an override of the plain ring, since the common base declares no DrawRing; each Draw calls
// the one of its own class.
void tVessoriOutlinedRedicle::DrawRing(tView3D* view)
{
    if (view == nullptr)
        return;
    view->mBindTexture(0);
    const float* k = kVessoriOutlineColour;
    view->mColor(GetHudInterference() * k[0], GetHudInterference() * k[1], GetHudInterference() * k[2]);
    // The same two radii that bound the plain form's textured band. A circle that fails to begin
    // is skipped without losing the other.
    for (const float radius : {gVessoriUnit.fR, gVessoriUnit.fR - 0.15f * gVessoriUnit.fS}) {
        if (!view->mBegin(kVessoriLineLoop))
            continue;
        for (const auto& point : RedicleCircle())
            view->mVertex(point[0] * radius, point[1] * radius, 0.0f);
        view->mEnd();
    }
}

}  // namespace tState_Namespace_Tactical
