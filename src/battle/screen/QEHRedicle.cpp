/*
 * Draws two strips that stand at either side of the target and fill in while the lock is fresh.
 * Both Draw methods take the same path: set the interference level, load their sheets, ask for the
 * frame, store it in the shared unit state and the centre, then draw from those stored values. The
 * plain reticle times its strips by the unit's lock time; the outlined one passes no lock time and
 * draws them whole.
 */
#include "battle/screen/QEHRedicle.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/HudInterference.h"
#include "battle/screen/TacticalRenderPass.h"

namespace tState_Namespace_Tactical {

namespace {

constexpr int32_t kQEHQuads = 7;
constexpr int32_t kQEHLines = 1;
constexpr float kQEHTexels = 128.0f;
// 0 and 1 the noise strips (flip flag clear, set), 2 the outlined strip, 3 the clean one.
constexpr tRedicleRect kQEHRows[4] = {RedicleRect(0, 127, 31, 0, kQEHTexels), RedicleRect(32, 127, 63, 0, kQEHTexels),
                                      RedicleRect(64, 127, 95, 0, kQEHTexels),
                                      RedicleRect(96, 127, 127, 0, kQEHTexels)};
constexpr const char* kQEHSheet = "assets/textures/QEHRedicle.bmp";

tRedicleUnitState gQEHUnit;
tRedicleSheets gQEHPlainSheets{{kQEHSheet, nullptr, nullptr}};
tRedicleSheets gQEHOutlinedSheets{{kQEHSheet, nullptr, nullptr}};
tQEHRedicle gQEHPlain;
tQEHOutlinedRedicle gQEHOutlined;

void QEHVertex(tView3D& view, float u, float v, float x, float y, float z)
{
    view.mTexCoord(u, v);
    view.mVertex(x, y, z);
}

}  // namespace

const tRedicleEntry gQEHRedicles = {&gQEHPlain, &gQEHOutlined};

tRedicleUnitState& QEHUnitState()
{
    return gQEHUnit;
}

tQEHRedicle& QEHRedicle()
{
    return gQEHPlain;
}

tQEHOutlinedRedicle& QEHOutlinedRedicle()
{
    return gQEHOutlined;
}

tRedicleSheets& QEHSheets(bool outlined)
{
    return outlined ? gQEHOutlinedSheets : gQEHPlainSheets;
}

void tQEHRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gQEHPlainSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, &gQEHUnit.fLockTime, frame))
        return;
    // The radius and centre used below are read back from the unit and the member, so the frame
    // must be stored first.
    StoreRedicleFrame(frame, gQEHUnit, fCenter);
    tRedicleDrawScope scope(*view);
    view->mBindTexture(gQEHPlainSheets.Sheet(0));
    const float t = RedicleQuarterProgress(gQEHUnit.fLockTime);
    const tRedicleRect& row = kQEHRows[level == 0 ? 3 : (PublishedFrame().fNoiseFlip ? 1 : 0)];
    const float dv = (row.fVB - row.fVA) * t;
    const float r = gQEHUnit.fR, cx = fCenter.fX, cy = fCenter.fY, cz = fCenter.fZ;
    const float w = 0.4f * r;
    // The left end runs from cy - r at t = 0 to cy + r at t = 1 and the right end the other way,
    // so both are at cy when t = 0.5.
    const float leftEnd = cy + (2.0f * t - 1.0f) * r;
    const float rightEnd = cy + (1.0f - 2.0f * t) * r;
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    if (view->mBegin(kQEHQuads)) {
        // dv cuts the texture by the same share as the strip, so the picture is uncovered and not
        // stretched: the left strip stays fixed at its cy - r end and the right one at its cy + r
        // end.
        QEHVertex(*view, row.fUA, row.fVA, cx - r, cy - r, cz);
        QEHVertex(*view, row.fUB, row.fVA, cx - r + w, cy - r, cz);
        QEHVertex(*view, row.fUB, row.fVA + dv, cx - r + w, leftEnd, cz);
        QEHVertex(*view, row.fUA, row.fVA + dv, cx - r, leftEnd, cz);
        QEHVertex(*view, row.fUA, row.fVB - dv, cx + r, rightEnd, cz);
        QEHVertex(*view, row.fUB, row.fVB - dv, cx + r - w, rightEnd, cz);
        QEHVertex(*view, row.fUB, row.fVB, cx + r - w, cy + r, cz);
        QEHVertex(*view, row.fUA, row.fVB, cx + r, cy + r, cz);
        view->mEnd();
    }
    // Once t reaches 1 both strips are whole, and the joining line is left out.
    if (t < 1.0f) {
        view->mBindTexture(0);
        if (view->mBegin(kQEHLines)) {
            view->mVertex(cx - r + w, leftEnd, cz);
            view->mVertex(cx + r - w, rightEnd, cz);
            view->mEnd();
        }
    }
}

void tQEHOutlinedRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gQEHOutlinedSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, nullptr, frame))
        return;
    StoreRedicleFrame(frame, gQEHUnit, fCenter);
    tRedicleDrawScope scope(*view);
    view->mBindTexture(gQEHOutlinedSheets.Sheet(0));
    view->mColor(1.0f, 1.0f, 1.0f);
    const tRedicleRect& row = kQEHRows[2];
    const float r = gQEHUnit.fR, cx = fCenter.fX, cy = fCenter.fY, cz = fCenter.fZ;
    const float w = 0.4f * r;
    if (view->mBegin(kQEHQuads)) {
        RedicleQuad(*view, row,
                    {tVector3(cx - r, cy - r, cz), tVector3(cx - r + w, cy - r, cz), tVector3(cx - r + w, cy + r, cz),
                     tVector3(cx - r, cy + r, cz)});
        // Starting from the outer edge with the same rectangle mirrors the picture of the left
        // strip.
        RedicleQuad(*view, row,
                    {tVector3(cx + r, cy - r, cz), tVector3(cx + r - w, cy - r, cz), tVector3(cx + r - w, cy + r, cz),
                     tVector3(cx + r, cy + r, cz)});
        view->mEnd();
    }
}

}  // namespace tState_Namespace_Tactical
