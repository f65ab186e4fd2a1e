#include "fx/FxDisruptor.h"

#include <new>

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxDisruptorTexture.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

namespace nFxDisruptor {

tFxSystem::tClassTexture& BoltTexture()
{
    static tFxSystem::tClassTexture texture{"assets/textures/disruptor-burst.bmp"};
    return texture;
}

tFxSystem::tClassTexture& FlashTexture()
{
    static tFxSystem::tClassTexture texture{"assets/textures/disruptor-burst.bmp"};
    return texture;
}

}  // namespace nFxDisruptor

tFx_Disruptor* tFx_Disruptor::Create()
{
    return new (std::nothrow) tFx_Disruptor();
}

tFx_Disruptor::tFx_Disruptor()
{
    fRadius = kHalfWidth;
    nFxDisruptor::BoltTexture().Acquire();
}

void tFx_Disruptor::Stop()
{
    fAttached = false;
    Finish();
}

void tFx_Disruptor::Draw(tView3D& view)
{
    if (!fStarted || !fAttached)
        return;
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    {
        nFxSprite::tSpriteSettings settings(view, 5);
        view.mBindTexture(nFxDisruptor::BoltTexture().Handle());
        tVector3 dir = fTail;
        dir.mNormalize();
        tMatrix4 object = nFxBeam::BoltMatrix(fHead, dir);
        object.mRotateZ(nFxBeam::EngineAngle(fScale * 8192.0f * 256.0f));
        view.mSetObjectMatrix(&object);
        view.mColor(1.0f, 1.0f, 1.0f);
        if (view.mBegin(7)) {
            const nFxSprite::tCell& s = nFxDisruptor::kStrip;
            const float vm = (s.fV0 + s.fV1) / 2.0f;
            const float w = kHalfWidth, l = kHalfLength;
            for (const bool alongY : {false, true}) {
                const auto at = [&](float offset, float z) {
                    return alongY ? tVector3(0, offset, z) : tVector3(offset, 0, z);
                };
                const auto corner = [&](float u, float v, const tVector3& p) {
                    nFxSprite::Corner(view, u, v, p.fX, p.fY, p.fZ);
                };
                corner(s.fU0, s.fV1, at(-w, -l));
                corner(s.fU0, vm, at(0, -l));
                corner(s.fU1, vm, at(0, l));
                corner(s.fU1, s.fV1, at(-w, l));
                corner(s.fU0, vm, at(0, -l));
                corner(s.fU0, s.fV0, at(w, -l));
                corner(s.fU1, s.fV0, at(w, l));
                corner(s.fU1, vm, at(0, l));
            }
            view.mEnd();
        }
        const tVector3 centre = nFxSprite::EnterCameraSpace(view, fHead + dir * kGlowAhead);
        nFxSprite::UprightQuad(view, nFxDisruptor::Upright(nFxDisruptor::kGlow), centre, kGlowHalfSize);
    }
    nFxSprite::LeaveCameraSpace(view);
}
