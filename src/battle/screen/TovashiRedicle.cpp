/*
 * Draws a reticle of mirrored plates and tabs around the target, in a plain version that swings
 * into place after a lock and an outlined one that stands still. Both Draw methods take their
 * frame from RedicleFrame, store it in the shared gTovashiUnit and then call TovashiPieces, which
 * reads the size S from there. The store must therefore come before the drawing. Only the plain
 * reticle passes on the lock time, so drawing the outlined one never restarts the swing.
 */
#include "battle/screen/TovashiRedicle.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/HudInterference.h"
#include "battle/screen/TacticalRenderPass.h"

#include <cmath>

namespace tState_Namespace_Tactical {

namespace {

// The primitive kind given to mBegin, not a count: TovashiPieces sends twelve quads, 48 vertices,
// in one batch.
constexpr int32_t kTovashiQuads = 7;
constexpr float kTovashiTexels = 256.0f;
constexpr float kTovashiPi = 3.14159265358979323846f;

// Plate and tab rectangles: 0 clean, 1 outlined, 2 noise (flip flag set), 3 noise (clear).
struct tTovashiRow {
    tRedicleRect fPlate;
    tRedicleRect fTab;
};
constexpr tTovashiRow kTovashiRows[4] = {
    {RedicleRect(11, 240, 98, 157, kTovashiTexels), RedicleRect(100, 240, 119, 207, kTovashiTexels)},
    {RedicleRect(139, 239, 226, 159, kTovashiTexels), RedicleRect(228, 239, 246, 207, kTovashiTexels)},
    {RedicleRect(4, 111, 96, 28, kTovashiTexels), RedicleRect(96, 111, 114, 128, kTovashiTexels)},
    {RedicleRect(133, 110, 223, 29, kTovashiTexels), RedicleRect(224, 111, 245, 79, kTovashiTexels)}};

// The upper-left pieces' corners in units of S x 0.5: plate, upper tab, side tab.
constexpr float kTovashiPieces[3][4][2] = {
    {{-2.45f, -2.4f}, {2.15f - 2.45f, -2.4f}, {2.15f - 2.45f, 1.85f - 2.4f}, {-2.45f, 1.85f - 2.4f}},
    {{-0.4f, -2.65f}, {0.375f - 0.4f, -2.65f}, {0.375f - 0.4f, 0.65f - 2.65f}, {-0.4f, 0.65f - 2.65f}},
    {{-2.25f, -0.65f}, {0.375f - 2.25f, -0.65f}, {0.375f - 2.25f, 0.65f - 0.65f}, {-2.25f, 0.65f - 0.65f}}};

constexpr const char* kTovashiSheet = "assets/textures/TovashiReticles.bmp";

tRedicleUnitState gTovashiUnit;
// Both sets name the same bitmap, but each keeps its own handles and loaded flag.
tRedicleSheets gTovashiPlainSheets{{kTovashiSheet, nullptr, nullptr}};
tRedicleSheets gTovashiOutlinedSheets{{kTovashiSheet, nullptr, nullptr}};
tTovashiRedicle gTovashiPlain;
tTovashiOutlinedRedicle gTovashiOutlined;

// The four quadrants' pieces of one row, turned by a (none when not turned).
void TovashiPieces(tView3D& view, const tVector3& c, const tTovashiRow& row, bool turned, float a)
{
    const float s = gTovashiUnit.fS;
    std::array<std::array<float, 2>, 12> corners{};
    for (size_t piece = 0; piece < 3; ++piece) {
        for (size_t k = 0; k < 4; ++k) {
            // With S 64 the unit is 32 pixels, so the plate's first corner (-2.45, -2.4) lands at
            // (-78.4, -76.8) from the centre.
            const float x = kTovashiPieces[piece][k][0] * s * 0.5f, y = kTovashiPieces[piece][k][1] * s * 0.5f;
            corners[4 * piece + k] = turned ? TovashiRotateAboutPivot(x, y, a, s) : std::array<float, 2>{x, y};
        }
    }
    const tRedicleRect& p = row.fPlate;
    const tRedicleRect& t = row.fTab;
    // The side tab reuses the upper tab's rectangle starting from the opposite corner, which shows
    // it turned by half a turn.
    const float uv[12][2] = {{p.fUA, p.fVA}, {p.fUB, p.fVA}, {p.fUB, p.fVB}, {p.fUA, p.fVB},
                             {t.fUA, t.fVA}, {t.fUB, t.fVA}, {t.fUB, t.fVB}, {t.fUA, t.fVB},
                             {t.fUB, t.fVB}, {t.fUA, t.fVB}, {t.fUA, t.fVA}, {t.fUB, t.fVA}};
    if (!view.mBegin(kTovashiQuads))
        return;
    for (int32_t q = 0; q < 4; ++q) {
        // Bit 1 of q mirrors x and bit 0 mirrors y, giving upper left, lower left, upper right and
        // lower right. Mirroring comes after the turn, so the quadrants swing symmetrically.
        const float sx = (q & 2) != 0 ? -1.0f : 1.0f, sy = (q & 1) != 0 ? -1.0f : 1.0f;
        for (size_t i = 0; i < corners.size(); ++i) {
            view.mTexCoord(uv[i][0], uv[i][1]);
            view.mVertex(sx * corners[i][0] + c.fX, sy * corners[i][1] + c.fY, c.fZ);
        }
    }
    view.mEnd();
}

}  // namespace

// The order matters: RedicleOfRace takes index 0 for the plain reticle and 1 for the outlined one.
const tRedicleEntry gTovashiRedicles = {&gTovashiPlain, &gTovashiOutlined};

std::array<float, 2> TovashiRotateAboutPivot(float x, float y, float a, float s)
{
    // The pivot lies straight above the centre, level with the upper tab's top edge: 84.8 pixels
    // for S 64. A quarter turn takes (10, -84.8) to (0, -74.8), while the pivot itself stays put.
    const float pivot = s * 2.65f * 0.5f;
    const float p = y + pivot;
    const float c = std::cos(a), n = std::sin(a);
    return {c * x - n * p, n * x + c * p - pivot};
}

tRedicleUnitState& TovashiUnitState()
{
    return gTovashiUnit;
}

tTovashiRedicle& TovashiRedicle()
{
    return gTovashiPlain;
}

tTovashiOutlinedRedicle& TovashiOutlinedRedicle()
{
    return gTovashiOutlined;
}

tRedicleSheets& TovashiSheets(bool outlined)
{
    return outlined ? gTovashiOutlinedSheets : gTovashiPlainSheets;
}

void tTovashiRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    // The level is set before GetHudInterference is read for the colour below, and also when no
    // frame is found.
    SetHudInterferenceLevel(level);
    gTovashiPlainSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, &gTovashiUnit.fLockTime, frame))
        return;
    StoreRedicleFrame(frame, gTovashiUnit, fCenter);
    tRedicleDrawScope scope(*view);
    // Clean and noise artwork share one bitmap, so the clean sheet is bound at every level and the
    // noise is chosen through the row.
    view->mBindTexture(gTovashiPlainSheets.Sheet(0));
    const float t = RedicleQuarterProgress(gTovashiUnit.fLockTime);
    const tTovashiRow& row = kTovashiRows[level == 0 ? 0 : (PublishedFrame().fNoiseFlip ? 2 : 3)];
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    // The angle falls from 90 degrees at the lock through 45 at 0.125 s to 0 from 0.25 s on.
    TovashiPieces(*view, fCenter, row, true, (1.0f - t) * kTovashiPi * 0.5f);
}

void tTovashiOutlinedRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gTovashiOutlinedSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, nullptr, frame))
        return;
    StoreRedicleFrame(frame, gTovashiUnit, fCenter);
    tRedicleDrawScope scope(*view);
    view->mBindTexture(gTovashiOutlinedSheets.Sheet(0));
    view->mColor(1.0f, 1.0f, 1.0f);
    // Row 1 is used at every level, so interference changes neither the artwork nor the white
    // colour here.
    TovashiPieces(*view, fCenter, kTovashiRows[1], false, 0.0f);
}

}  // namespace tState_Namespace_Tactical
