/*
 * Draws a trapezoid frame about the target and a textured piece at its left and right. Both Draw
 * methods load their own sheets, store the frame in the one unit state they share, draw the
 * trapezoid with no texture bound, then bind a sheet and leave the side pieces to SevraniSides,
 * which reads radius and size from that state. The plain frame is four shaded bands that close in
 * after a lock; the outlined one is two line loops that stay in place.
 */
#include "battle/screen/SevraniRedicle.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/HudInterference.h"

namespace tState_Namespace_Tactical {

namespace {

constexpr int32_t kSevraniQuads = 7;
constexpr int32_t kSevraniLineLoop = 3;
constexpr float kSevraniFrameColour[3] = {0.94f, 0.44f, 0.71f};
constexpr float kSevraniOutlineColour[3] = {0.0f, 0.92f, 0.388f};
constexpr tRedicleRect kSevraniSide = RedicleRect(6, 248, 54, 221, 256.0f);

tRedicleUnitState gSevraniUnit;
tRedicleSheets gSevraniPlainSheets{{"assets/textures/TargetingRedicles.bmp",
                                    "assets/textures/TargetingRedicles-noise1.bmp",
                                    "assets/textures/TargetingRedicles-noise2.bmp"}};
// The outlined reticle's noise sheets are named so.
tRedicleSheets gSevraniOutlinedSheets{{"assets/textures/TargetingRedicles.bmp",
                                       "assets/textures/TargetingRedicles-noices1.bmp",
                                       "assets/textures/TargetingRedicles-noices2.bmp"}};
tSevraniRedicle gSevraniPlain;
tSevraniOutlinedRedicle gSevraniOutlined;

// The two side pieces at the target, the right one mirrored.
void SevraniSides(tView3D& view, const tVector3& c)
{
    const float r = gSevraniUnit.fR, s = gSevraniUnit.fS;
    // Each piece is 0.5 S wide and 0.25 S high and straddles the radius: with S = 40 the left one
    // reaches from 15 pixels outside cx - R to 5 inside it.
    const float wide = s * 0.5f * 0.75f, narrow = s * 0.5f * 0.25f;
    const tRedicleRect& k = kSevraniSide;
    if (!view.mBegin(kSevraniQuads))
        return;
    RedicleQuad(view, k,
                {tVector3(c.fX - r - wide, c.fY - narrow, c.fZ), tVector3(c.fX - r + narrow, c.fY - narrow, c.fZ),
                 tVector3(c.fX - r + narrow, c.fY + narrow, c.fZ), tVector3(c.fX - r - wide, c.fY + narrow, c.fZ)});
    // The swapped u values mirror the picture, while the corners still run from left to right.
    RedicleQuad(view, {k.fUB, k.fVA, k.fUA, k.fVB},
                {tVector3(c.fX + r - narrow, c.fY - narrow, c.fZ), tVector3(c.fX + r + wide, c.fY - narrow, c.fZ),
                 tVector3(c.fX + r + wide, c.fY + narrow, c.fZ), tVector3(c.fX + r - narrow, c.fY + narrow, c.fZ)});
    view.mEnd();
}

}  // namespace

const tRedicleEntry gSevraniRedicles = {&gSevraniPlain, &gSevraniOutlined};

tRedicleUnitState& SevraniUnitState()
{
    return gSevraniUnit;
}

tSevraniRedicle& SevraniRedicle()
{
    return gSevraniPlain;
}

tSevraniOutlinedRedicle& SevraniOutlinedRedicle()
{
    return gSevraniOutlined;
}

// The variants keep separate sheet sets because their noise bitmaps have different names.
tRedicleSheets& SevraniSheets(bool outlined)
{
    return outlined ? gSevraniOutlinedSheets : gSevraniPlainSheets;
}

void tSevraniRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gSevraniPlainSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, &gSevraniUnit.fLockTime, frame))
        return;
    StoreRedicleFrame(frame, gSevraniUnit, fCenter);
    tRedicleDrawScope scope(*view);
    // No texture for the bands, which carry their colour in the vertices.
    view->mBindTexture(0);
    // The offset pushes the top, bottom, left and right outward by the same distance; the side
    // pieces do not get it and stand in their final place from the start.
    const float d = RedicleZoomOffset(gSevraniUnit.fLockTime);
    const float r = gSevraniUnit.fR, t = 0.08f * gSevraniUnit.fS;
    const float cx = fCenter.fX, cy = fCenter.fY, cz = fCenter.fZ;
    const float* k = kSevraniFrameColour;
    const float c1[3] = {GetHudInterference() * k[0], GetHudInterference() * k[1], GetHudInterference() * k[2]};
    const float c2[3] = {0.25f * k[0] * GetHudInterference(), 0.25f * k[1] * GetHudInterference(),
                         0.25f * k[2] * GetHudInterference()};
    // Outer and inner corners: top left and right, bottom right and left.
    const float topOut = cy - 0.5f * r - t - d, topIn = cy - 0.5f * r - d;
    const float bottomOut = cy + 0.5f * r + t + d, bottomIn = cy + 0.5f * r + d;
    // With R = 100, S = 50 and no offset the bands are 4 thick: about cx the top edge runs from
    // -114 to 114 outside and -110 to 110 inside, the bottom edge from -94 to 94 and -90 to 90.
    const float topLeftOut = cx - 1.1f * r - t - d, topLeftIn = cx - 1.1f * r - d;
    const float topRightOut = cx + 1.1f * r + t + d, topRightIn = cx + 1.1f * r + d;
    const float bottomLeftOut = cx - 0.9f * r - t - d, bottomLeftIn = cx - 0.9f * r - d;
    const float bottomRightOut = cx + 0.9f * r + t + d, bottomRightIn = cx + 0.9f * r + d;
    if (view->mBegin(kSevraniQuads)) {
        // Top, left, right and bottom bands, each two vertices in C1 then two in C2.
        const float bands[4][4][2] = {
            {{topLeftOut, topOut}, {topRightOut, topOut}, {topRightIn, topIn}, {topLeftIn, topIn}},
            {{topLeftOut, topOut}, {topLeftIn, topIn}, {bottomLeftIn, bottomIn}, {bottomLeftOut, bottomOut}},
            {{topRightIn, topIn}, {topRightOut, topOut}, {bottomRightOut, bottomOut}, {bottomRightIn, bottomIn}},
            {{bottomLeftIn, bottomIn},
             {bottomRightIn, bottomIn},
             {bottomRightOut, bottomOut},
             {bottomLeftOut, bottomOut}}};
        // The first two vertices are bright and the last two a quarter as bright: the top band
        // dims inward, the side bands dim downward and the bottom band dims outward, which gives
        // the bevel.
        for (const auto& band : bands) {
            view->mColor(c1[0], c1[1], c1[2]);
            view->mVertex(band[0][0], band[0][1], cz);
            view->mVertex(band[1][0], band[1][1], cz);
            view->mColor(c2[0], c2[1], c2[2]);
            view->mVertex(band[2][0], band[2][1], cz);
            view->mVertex(band[3][0], band[3][1], cz);
        }
        view->mEnd();
    }
    view->mBindTexture(gSevraniPlainSheets.Sheet(level));
    // The last band left the dim frame colour set, so the side pieces need their own.
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    SevraniSides(*view, fCenter);
}

void tSevraniOutlinedRedicle::Draw(tEntity* target, tView3D* view, int32_t level)
{
    SetHudInterferenceLevel(level);
    gSevraniOutlinedSheets.Load();
    tRedicleFrame frame;
    if (!RedicleFrame(*this, target, view, nullptr, frame))
        return;
    StoreRedicleFrame(frame, gSevraniUnit, fCenter);
    tRedicleDrawScope scope(*view);
    view->mBindTexture(0);
    const float* k = kSevraniOutlineColour;
    view->mColor(GetHudInterference() * k[0], GetHudInterference() * k[1], GetHudInterference() * k[2]);
    const float r = gSevraniUnit.fR, cx = fCenter.fX, cy = fCenter.fY, cz = fCenter.fZ;
    // First the outer loop, 0.08 S outside the trapezoid, then the trapezoid itself; a loop that
    // cannot begin is skipped and the other is still tried.
    for (const float t : {0.08f * gSevraniUnit.fS, 0.0f}) {
        if (!view->mBegin(kSevraniLineLoop))
            continue;
        view->mVertex(cx - 1.1f * r - t, cy - 0.5f * r - t, cz);
        view->mVertex(cx + 1.1f * r + t, cy - 0.5f * r - t, cz);
        view->mVertex(cx + 0.9f * r + t, cy + 0.5f * r + t, cz);
        view->mVertex(cx - 0.9f * r - t, cy + 0.5f * r + t, cz);
        view->mEnd();
    }
    view->mBindTexture(gSevraniOutlinedSheets.Sheet(level));
    view->mColor(GetHudInterference(), GetHudInterference(), GetHudInterference());
    SevraniSides(*view, fCenter);
}

}  // namespace tState_Namespace_Tactical
