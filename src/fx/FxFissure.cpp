/*
 * Draws one camera-facing quad, its cell chosen from a fixed atlas table by the shared effect
 * clock; the fissure itself keeps no animation state.
 */
#include "fx/FxFissure.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <array>
#include <cmath>
#include <new>

namespace {

tFxSystem::tClassTexture gRift{"assets/textures/space-rift.bmp"};

constexpr std::array<nFxSprite::tCell, 16> kFissureFrames = nFxSprite::AtlasCells<16>(4, 64, 50);

}  // namespace

tFx_Fissure* tFx_Fissure::Create()
{
    return new (std::nothrow) tFx_Fissure();
}

tFx_Fissure::tFx_Fissure()
{
    gRift.Acquire();
}

int32_t tFx_Fissure::FrameAt(float t)
{
    // Two loops a second over 16 frames: t = 0.25 is half a loop, so frame 8.
    return nFxSprite::LoopFrame(t, 2.0f, 16);
}

void tFx_Fissure::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    const tVector3 p = nFxSprite::EnterCameraSpace(view, fAnchor);
    {
        // The braces end the settings' life, and so restore them, before camera space is left.
        nFxSprite::tSpriteSettings settings(view, 3);
        const nFxSprite::tCell& cell = kFissureFrames[static_cast<size_t>(FrameAt(tFxSystem::fNow))];
        view.mBindTexture(gRift.Handle());
        nFxSprite::UprightQuad(view, cell, p, kHalfSize);
    }
    nFxSprite::LeaveCameraSpace(view);
}

const std::array<nFxSprite::tCell, 16>& tFx_Fissure::Frames()
{
    return kFissureFrames;
}
