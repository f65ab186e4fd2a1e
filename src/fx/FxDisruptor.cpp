/*
 * Draws a textured bolt with a glow from the head position, direction and progress given at setup.
 * Draw works with the camera matrix set on the view and an object matrix for the bolt, and needs
 * the effect both started and attached.
 */
#include "fx/FxDisruptor.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxDisruptorTexture.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <new>

namespace nFxDisruptor {

// Built on first call, and separate from FlashTexture's object although both name the same file.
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
    // Clearing the flag stops Draw at once, without waiting for the finished effect to be removed.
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
        // 8192 units make one turn, so a progress of 1/512 gives 4096, half a turn.
        object.mRotateZ(nFxBeam::EngineAngle(fScale * 8192.0f * 256.0f));
        nFxBeam::DrawBolt(
            view, object, fHead, dir,
            {nFxDisruptor::kStrip, kHalfWidth, kHalfLength, nFxDisruptor::kGlow, kGlowAhead, kGlowHalfSize});
    }
    nFxSprite::LeaveCameraSpace(view);
}
