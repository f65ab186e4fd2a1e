/*
 * Draws a looping sprite whose frame comes from the shared effect clock alone, so instances drawn
 * at the same time show the same frame. The constructor acquires the class texture that Draw
 * binds.
 */
#include "fx/FxEthranian.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <array>
#include <new>

namespace {

tFxSystem::tClassTexture gBeings{"assets/textures/Ethranian.bmp"};

constexpr std::array<nFxSprite::tCell, 32> kEthranianFrames = nFxSprite::AtlasCells<32>(6, 42, 42);

}  // namespace

tFx_Ethranian* tFx_Ethranian::Create()
{
    return new (std::nothrow) tFx_Ethranian();
}

tFx_Ethranian::tFx_Ethranian()
{
    gBeings.Acquire();
}

int32_t tFx_Ethranian::FrameAt(float t)
{
    // At 0.8 loops a second, one loop takes 1 / 0.8 = 1.25 s.
    return nFxSprite::LoopFrame(t, 0.8f, 32);
}

void tFx_Ethranian::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    const tVector3 p = nFxSprite::EnterCameraSpace(view, fAnchor);
    {
        // The inner block destroys the settings before LeaveCameraSpace runs.
        nFxSprite::tSpriteSettings settings(view, 3);
        view.mBindTexture(gBeings.Handle());
        nFxSprite::UprightQuad(view, kEthranianFrames[static_cast<size_t>(FrameAt(tFxSystem::fNow))], p, kHalfSize);
    }
    nFxSprite::LeaveCameraSpace(view);
}

const std::array<nFxSprite::tCell, 32>& tFx_Ethranian::Frames()
{
    return kEthranianFrames;
}
