/*
 * Makes suns that all draw one sphere, which the first constructor builds and textures and later
 * ones reuse. CreateSunVisual picks between a sun and a model by name.
 */
#include "fx/VisualSun.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/VQXTexMgr.h"
#include "fx/Visual3DModel.h"
#include "platform/TextCase.h"

namespace {

bool gSphereBuilt = false;
t3DVisual* gSunHolder = nullptr;

}  // namespace

tSphere& t3DVisual_Sun::SharedSphere()
{
    static tSphere sphere;
    return sphere;
}

void t3DVisual_Sun::ResetForTesting()
{
    gSphereBuilt = false;
    SharedSphere().mFree();
}

t3DVisual_Sun::t3DVisual_Sun()
{
    if (gSphereBuilt)
        return;
    gSphereBuilt = true;
    tSphere& sphere = SharedSphere();
    sphere.mBuild(kRadius, 8, 16, 1.0f, 1.0f, 1.0f, 1.0f);
    sphere.mSetTexture(gVQXTexMgr->mLoad(kTextureName, 1, 0, 0));
    sphere.mSetCoefficient(1.0f);
}

void t3DVisual_Sun::mDraw(tView3D* view, float, int32_t)
{
    if (view == nullptr)
        return;
    view->mSetCullMode(1);
    view->mSetShadeMode(5);
    SharedSphere().mDraw(view);
}

t3DVisual** CreateSunVisual(const char* name)
{
    if (name != nullptr && nPlatform::EqualNoCase(name, "yellowsun")) {
        // The holder is overwritten without deleting the previous sun, so the caller must copy the
        // pointer out before the next call and owns it.
        gSunHolder = new t3DVisual_Sun;
        return &gSunHolder;
    }
    return t3DVisual_Model::Create(name);
}
