/*
 * Draws a reticle about a target in an animated plain form and a still outlined form. Each Draw
 * sets the HUD interference level, loads its sheets and asks RedicleFrame for the geometry,
 * leaving before anything is drawn if that fails. The frame is then stored in unit state shared by
 * both forms. The bracket and bar helpers take R and S from that state rather than from arguments,
 * so storing must come first. Sizes are fractions of S, positions start from R, and y grows
 * downward.
 */
#include "battle/screen/VehlaniRedicle.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/HudInterference.h"
#include "battle/screen/TacticalRenderPass.h"

#include <cmath>

namespace tState_Namespace_Tactical {

namespace {

constexpr int32_t kVehlaniQuads = 7;
constexpr int32_t kVehlaniLineLoop = 3;
constexpr float kVehlaniTexels = 256.0f;
constexpr float kVehlaniColour[3] = {0.0f / 256.0f, 89.0f / 256.0f, 187.0f / 256.0f};
constexpr tRedicleRect kPlainBracket = RedicleRect(3, 185, 63, 146, kVehlaniTexels);
constexpr tRedicleRect kOutlinedBracket = RedicleRect(3, 142, 63, 104, kVehlaniTexels);
// Slider corners A and B, clean and noise.
constexpr tRedicleRect kCleanSlider = RedicleRect(70, 186, 80, 174, kVehlaniTexels);
constexpr tRedicleRect kNoiseSlider = RedicleRect(85, 171, 95, 159, kVehlaniTexels);

constexpr const char* kVehlaniSheetNames[3] = {"assets/textures/TargetingRedicles.bmp",
                                               "assets/textures/TargetingRedicles-noise1.bmp",
                                               "assets/textures/TargetingRedicles-noise2.bmp"};

tRedicleUnitState gVehlaniUnit;
// The two forms load the same three files into separate sheet objects, so each Draw must load its
// own before asking it for a sheet.
tRedicleSheets gVehlaniPlainSheets{{kVehlaniSheetNames[0], kVehlaniSheetNames[1], kVehlaniSheetNames[2]}};
tRedicleSheets gVehlaniOutlinedSheets{{kVehlaniSheetNames[0], kVehlaniSheetNames[1], kVehlaniSheetNames[2]}};
tVehlaniRedicle gVehlaniPlain;
tVehlaniOutlinedRedicle gVehlaniOutlined;

// The four corner brackets, 0.4 S wide and 0.25 S high, top-left, top-right,
// bottom-right, bottom-left, each with the image mirrored to its corner.
void VehlaniBrackets(tView3D& view, const tVector3& c, float d, const tRedicleRect& rect)
{
    const float r = gVehlaniUnit.fR, w = 0.4f * gVehlaniUnit.fS, h = 0.25f * gVehlaniUnit.fS;
    struct tCorner {
        float fX, fY, fIntoX, fIntoY;
    };
    // The signs point from each outer corner towards the target, and d shifts the corners sideways
    // only. With R 50, S 40 and d 10 the top-left piece starts at (-60, -50) from the centre and
    // reaches 16 right and 10 down.
    const tCorner corners[4] = {{c.fX - r - d, c.fY - r, 1.0f, 1.0f},
                                {c.fX + r + d, c.fY - r, -1.0f, 1.0f},
                                {c.fX + r + d, c.fY + r, -1.0f, -1.0f},
                                {c.fX - r - d, c.fY + r, 1.0f, -1.0f}};
    for (const tCorner& k : corners) {
        const float x2 = k.fX + k.fIntoX * w, y2 = k.fY + k.fIntoY * h;
        // The vertices start at the outer corner and run along the horizontal edge first for each
        // piece, so the signs alone do the mirroring.
        RedicleQuad(
            view, rect,
            {tVector3(k.fX, k.fY, c.fZ), tVector3(x2, k.fY, c.fZ), tVector3(x2, y2, c.fZ), tVector3(k.fX, y2, c.fZ)});
    }
}

// Follows the level last given to SetHudInterferenceLevel, which is why both Draws set it before
// their first colour.
float VehlaniFactor()
{
    return GetHudInterference();
}

}  // namespace

const tRedicleEntry gVehlaniRedicles = {&gVehlaniPlain, &gVehlaniOutlined};

tRedicleUnitState& VehlaniUnitState()
{
    return gVehlaniUnit;
}

tVehlaniRedicle& VehlaniRedicle()
{
    return gVehlaniPlain;
}

tVehlaniOutlinedRedicle& VehlaniOutlinedRedicle()
{
    return gVehlaniOutlined;
}

tRedicleSheets& VehlaniSheets(bool outlined)
{
    return outlined ? gVehlaniOutlinedSheets : gVehlaniPlainSheets;
}

// The plain object is a global, so this runs during static initialisation and the random generator
// must already work then. The draws are taken in a fixed order, offset before speed for each drift
// and then the sliders; changing it changes the look a given seed produces.
tVehlaniRedicle::tVehlaniRedicle()
{
    for (tRedicleDrift& drift : fDrifts) {
        drift.fOffset = RandomUnitFloat();
        // Maps 0..1 onto -0.25..0.25 bar lengths per unit of effect time, so split points drift
        // both ways: a draw of 0.9 gives 0.2.
        drift.fSpeed = RandomUnitFloat() * 0.25f * 2.0f - 0.25f;
    }
    for (tRedicleSlider& slider : fSliders)
        slider.Seed();
}

void tVehlaniRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gVehlaniPlainSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, &gVehlaniUnit.fLockTime, frame))
        return;
    StoreRedicleFrame(frame, gVehlaniUnit, fCenter);
    // The sideways offset of the slide-in, added to R for the brackets and sliders here and worked
    // out again in DrawBar, so that all parts move together.
    const float d = RedicleZoomOffset(gVehlaniUnit.fLockTime);
    const float r = gVehlaniUnit.fR, s = gVehlaniUnit.fS;
    const uint32_t sheet = gVehlaniPlainSheets.Sheet(level);
    tRedicleDrawScope scope(*view);

    view->mBindTexture(sheet);
    view->mColor(0.6f * VehlaniFactor(), 0.6f * VehlaniFactor(), 0.6f * VehlaniFactor());
    if (view->mBegin(kVehlaniQuads)) {
        VehlaniBrackets(*view, fCenter, d, kPlainBracket);
        view->mEnd();
    }

    // The phases must be renewed before the bars are drawn, since DrawBar reads them as its split
    // points.
    const float now = RedicleServices().mEffectTime();
    for (tRedicleDrift& drift : fDrifts) {
        const float x = drift.fOffset + drift.fSpeed * now;
        // trunc rounds towards zero, so a negative drift leaves a negative fraction that has to be
        // lifted by one. Offset 0.2 and speed -0.25 at time 2 give -0.3, hence phase 0.7.
        float phase = x - std::trunc(x);
        if (phase < 0.0f)
            phase += 1.0f;
        drift.fPhase = phase;
    }

    // The bars are flat colour: DrawBar emits vertices without texture coordinates, so no texture
    // may stay bound.
    view->mBindTexture(0);
    view->mColor(0.6f * VehlaniFactor() * kVehlaniColour[0], 0.6f * VehlaniFactor() * kVehlaniColour[1],
                 0.6f * VehlaniFactor() * kVehlaniColour[2]);
    if (view->mBegin(kVehlaniQuads)) {
        DrawBar(view, 2, 0, 0.0f, 1.0f);
        DrawBar(view, 0, 0, 0.0f, 1.0f);
        DrawBar(view, 8, 0, 0.0f, 1.0f);
        DrawBar(view, 4, 0, 0.0f, 1.0f);
        view->mEnd();
    }

    view->mBindTexture(sheet);
    view->mColor(0.6f * VehlaniFactor(), 0.6f * VehlaniFactor(), 0.6f * VehlaniFactor());
    if (view->mBegin(kVehlaniQuads)) {
        const tRedicleRect& rect = level == 0 ? kCleanSlider : kNoiseSlider;
        const float u[2] = {rect.fUA, rect.fUB}, v[2] = {rect.fVA, rect.fVB};
        const float previous = PublishedFrame().fPreviousDrawTime;
        for (size_t i = 0; i < fSliders.size(); ++i) {
            tRedicleSlider& slider = fSliders[i];
            slider.Update(now, previous);
            // Slider 0 runs on the right and slider 1 on the left, both with their outer edge 0.06
            // S + 5 inside the reticle's side.
            const float offset = i == 0 ? (r + d) - 0.15f * s - (0.06f * s + 5.0f) : (0.06f * s + 5.0f) - r - d;
            const float x = fCenter.fX + offset;
            // Position 0 puts the marker's top edge at the inner edge of the lower brackets, 0.5
            // at the centre and 1 at the inner edge of the upper ones.
            const float y = (fCenter.fY + r - 0.25f * s) - (r - 0.25f * s) * 2.0f * slider.fPosition;
            // Swapping both texture corners between the sliders shows the left marker as the right
            // one turned by half a turn.
            const size_t j = (i + 1) % 2;
            view->mTexCoord(u[j], v[j]);
            view->mVertex(x, y, fCenter.fZ);
            view->mTexCoord(u[i], v[j]);
            view->mVertex(x + 0.15f * s, y, fCenter.fZ);
            view->mTexCoord(u[i], v[i]);
            view->mVertex(x + 0.15f * s, y + 0.085f * s, fCenter.fZ);
            view->mTexCoord(u[j], v[i]);
            view->mVertex(x, y + 0.085f * s, fCenter.fZ);
        }
        view->mEnd();
    }
}

// Splits the stretch recursively, one drift record per depth. Sides 0 and 2 use two records each
// (0-1 and 2-3), sides 4 and 8 four each (4-7 and 8-11), so the side number doubles as the index
// of its first record. An outer bar thus has at most three segments and an inner one at most five.
void tVehlaniRedicle::DrawBar(tView3D* view, int32_t side, int32_t depth, float a, float b)
{
    if (!(a < b) || view == nullptr)
        return;
    const float d = RedicleZoomOffset(gVehlaniUnit.fLockTime);
    const float r = gVehlaniUnit.fR, s = gVehlaniUnit.fS;
    // A bar is 0.05 S wide. On the left the outer one covers 0 to 0.05 S from the edge and the
    // inner one 0.07 S to 0.12 S, leaving the gap between them; the right side mirrors this.
    const float gap = 0.02f * s;
    const float w = 0.06f * s - gap * 0.5f;
    float x0 = 0.0f;
    int32_t drawsAbove = 1;
    switch (side) {
    case 0:
        x0 = -(r + d);
        break;
    case 2:
        x0 = (r + d) - 0.06f * s + gap * 0.5f;
        break;
    case 4:
        x0 = 0.06f * s - (r + d) + gap * 0.5f;
        drawsAbove = 3;
        break;
    case 8:
        x0 = (r + d) - 0.06f * s * 2.0f;
        drawsAbove = 3;
        break;
    default:
        return;
    }
    const int32_t record = side + depth;
    // With the side's records used up the stretch is final and becomes one quad. The second test
    // keeps the index inside fDrifts.
    if (depth > drawsAbove || record >= kDrifts) {
        const float height = 2.0f * r - gap - 0.25f * s * 2.0f;
        const float base = fCenter.fY + r - 0.25f * s;
        // Each end is pulled in by half a gap, so two segments meeting at a split point stand a
        // full gap apart.
        const float yA = base - gap * 0.5f - height * a;
        const float yB = base + gap * 0.5f - height * b;
        const float left = fCenter.fX + x0;
        view->mVertex(left, yA, fCenter.fZ);
        view->mVertex(left + w, yA, fCenter.fZ);
        view->mVertex(left + w, yB, fCenter.fZ);
        view->mVertex(left, yB, fCenter.fZ);
        return;
    }
    const float p = fDrifts[static_cast<size_t>(record)].fPhase;
    // A split point outside the stretch, or on its end, is passed over, which avoids empty pieces.
    // Phases 0.3 and 0.7 on side 0 give 0..0.3, 0.3..0.7 and 0.7..1: the second point misses the
    // first piece and cuts the other.
    if (p <= a || p >= b) {
        DrawBar(view, side, depth + 1, a, b);
    } else {
        DrawBar(view, side, depth + 1, a, p);
        DrawBar(view, side, depth + 1, p, b);
    }
}

void tVehlaniOutlinedRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gVehlaniOutlinedSheets.Load();
    tRedicleFrame frame;
    // No lock time is passed because nothing here depends on it; the brackets are drawn with a
    // zoom offset of 0.
    if (!RedicleFrame(*this, target, view, nullptr, frame))
        return;
    StoreRedicleFrame(frame, gVehlaniUnit, fCenter);
    const float r = gVehlaniUnit.fR, s = gVehlaniUnit.fS;
    tRedicleDrawScope scope(*view);

    view->mBindTexture(gVehlaniOutlinedSheets.Sheet(level));
    view->mColor(VehlaniFactor(), VehlaniFactor(), VehlaniFactor());
    if (view->mBegin(kVehlaniQuads)) {
        VehlaniBrackets(*view, fCenter, 0.0f, kOutlinedBracket);
        view->mEnd();
    }

    view->mBindTexture(0);
    view->mColor(VehlaniFactor() * kVehlaniColour[0], VehlaniFactor() * kVehlaniColour[1],
                 VehlaniFactor() * kVehlaniColour[2]);
    // The frame is 0.1 S wide, standing in for both bars of a side, and h stops it 0.02 S short of
    // the brackets above and below.
    const float w = 0.06f * 2.0f * s - 0.02f * s;
    const float h = r - 0.25f * s - 0.02f * s;
    const float cx = fCenter.fX, cy = fCenter.fY, cz = fCenter.fZ;
    const float edges[2][2] = {{cx - r, cx - r + w}, {cx + r, cx + r - w}};
    for (const auto& edge : edges) {
        if (!view->mBegin(kVehlaniLineLoop))
            continue;
        view->mVertex(edge[0], cy - h, cz);
        view->mVertex(edge[1], cy - h, cz);
        view->mVertex(edge[1], cy + h, cz);
        view->mVertex(edge[0], cy + h, cz);
        view->mEnd();
    }
}

}  // namespace tState_Namespace_Tactical
