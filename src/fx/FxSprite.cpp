/*
 * Supplies the drawing steps that sprite effects share: moving a point into camera space, emitting
 * textured quads and holding render settings for a scope. A camera-space sprite calls
 * EnterCameraSpace, draws about the point it returns, then calls LeaveCameraSpace or FlatRing,
 * either of which puts the real camera matrix back. A tSpriteSettings object should enclose that
 * drawing, since its destructor restores the earlier settings.
 */
#include "fx/FxSprite.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/present/FxState.h"

#include <cmath>

namespace nFxSprite {

const tMatrix4& Identity()
{
    // The view takes matrices by pointer, so one static object provides an address that stays
    // valid after the call.
    static const tMatrix4 identity{1};
    return identity;
}

tVector3 EnterCameraSpace(tView3D& view, const tVector3& world)
{
    view.mSetCameraMatrix(&Identity());
    view.mSetObjectMatrix(&Identity());
    tVector3 p = world;
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    return p;
}

void LeaveCameraSpace(tView3D& view)
{
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

int32_t LoopFrame(float t, float rate, int32_t frames)
{
    const float cycles = t * rate;
    // Rounding down instead of toward zero keeps negative times in the loop: -0.2 cycles give the
    // fraction 0.8.
    const float fraction = cycles - std::floor(cycles);
    // A tiny negative cycle count can round to a fraction of exactly 1, which would otherwise
    // index one past the last frame.
    return fraction < 1.0f ? static_cast<int32_t>(std::floor(static_cast<float>(frames) * fraction)) : frames - 1;
}

void CornerQuad(tView3D& view, const tVector3& p, float h, tUV a, tUV b, tUV c, tUV d)
{
    if (!view.mBegin(7))
        return;
    Corner(view, a.fU, a.fV, p.fX - h, p.fY + h, p.fZ);
    Corner(view, b.fU, b.fV, p.fX - h, p.fY - h, p.fZ);
    Corner(view, c.fU, c.fV, p.fX + h, p.fY - h, p.fZ);
    Corner(view, d.fU, d.fV, p.fX + h, p.fY + h, p.fZ);
    view.mEnd();
}

void FlatRing(tView3D& view, const tVector3& anchor, float l, tUV centre, tUV first, tUV second, tUV third)
{
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    tMatrix4 object{1};
    object.mTranslateLocal(anchor.fX, anchor.fY, anchor.fZ);
    view.mSetObjectMatrix(&object);
    const float m = -l;
    // In each row the corners lie on the y axis, the diagonal and the x axis, so the texture is
    // mirrored across both axes. The winding alternates from quad to quad, so back-face culling
    // would drop two of the four.
    const float quads[4][3][2] = {
        {{0, m}, {m, m}, {m, 0}}, {{0, l}, {m, l}, {m, 0}}, {{0, l}, {l, l}, {l, 0}}, {{0, m}, {l, m}, {l, 0}}};
    for (const auto& quad : quads) {
        if (!view.mBegin(7))
            continue;
        Corner(view, centre.fU, centre.fV, 0, 0, 0);
        Corner(view, first.fU, first.fV, quad[0][0], quad[0][1], 0);
        Corner(view, second.fU, second.fV, quad[1][0], quad[1][1], 0);
        Corner(view, third.fU, third.fV, quad[2][0], quad[2][1], 0);
        view.mEnd();
    }
}

void Corner(tView3D& view, float u, float v, float x, float y, float z)
{
    view.mTexCoord(u, v);
    view.mVertex(x, y, z);
}

void UprightQuad(tView3D& view, const tCell& cell, const tVector3& p, float h)
{
    view.mColor(1.0f, 1.0f, 1.0f);
    if (!view.mBegin(7))
        return;
    Corner(view, cell.fU0, cell.fV1, p.fX - h, p.fY - h, p.fZ);
    Corner(view, cell.fU1, cell.fV1, p.fX + h, p.fY - h, p.fZ);
    Corner(view, cell.fU1, cell.fV0, p.fX + h, p.fY + h, p.fZ);
    Corner(view, cell.fU0, cell.fV0, p.fX - h, p.fY + h, p.fZ);
    view.mEnd();
}

// Each setter returns the previous value, so the initialisers save and change a setting in one
// call.
tSpriteSettings::tSpriteSettings(tView3D& view, int32_t shadeMode, bool hintFlag)
    : fView(view),
      fHintSet(hintFlag),
      fAdditive(view.mSetAdditive(true)),
      fCull(view.mSetCullMode(0)),
      fShade(view.mSetShadeMode(shadeMode))
{
    if (fHintSet)
        fHint = view.mSetHintFlag(true);
}

tSpriteSettings::~tSpriteSettings()
{
    if (fHintSet)
        fView.mSetHintFlag(fHint);
    fView.mSetAdditive(fAdditive);
    fView.mSetCullMode(fCull);
    fView.mSetShadeMode(fShade);
}

}  // namespace nFxSprite
