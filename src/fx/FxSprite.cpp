#include "fx/FxSprite.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/present/FxState.h"

namespace nFxSprite {

const tMatrix4& Identity()
{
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

void LeaveCameraSpace(tView3D& view) { view.mSetCameraMatrix(&tFxSystem::fCameraMatrix); }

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
