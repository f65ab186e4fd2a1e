/*
 * Draws one cell of a flipbook chosen by a phase that the caller supplies; no clock is read here,
 * so the puff advances only when Setup is called again. Setup stores the point and phase, and Draw
 * hands them to DrawPuff, which keeps no state of its own.
 */
#include "fx/FxExplosion.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int32_t kExplosionTexture = 3;
constexpr float kCell = 0.25f;

}  // namespace

tFx_Explosion* tFx_Explosion::Create()
{
    return new (std::nothrow) tFx_Explosion();
}

tFx_Explosion::tFx_Explosion()
{
    fCull = true;
    fRadius = 1.0f;
}

void tFx_Explosion::Setup(const tVector3& a, const tVector3& b, float phase)
{
    (void)b;
    Start();
    fPhase = phase;
    fPosition = a;
}

int32_t tFx_Explosion::FrameOf(float phase)
{
    // A phase of 0.5 gives 7.5, which rounds to 8. The limit of 15 is applied before the cast, so
    // a huge phase cannot overflow the integer.
    const float frame = std::nearbyint(phase * 15.0f);
    // A NaN phase shows the first frame.
    return frame > 0.0f ? static_cast<int32_t>(std::min(frame, 15.0f)) : 0;
}

void tFx_Explosion::DrawPuff(tView3D& view, const tVector3& at, float phase)
{
    nFxSprite::tSpriteSettings settings(view, 3);
    const int32_t frame = FrameOf(phase);
    const float u = kCell * static_cast<float>(frame % 4);
    // Rows count down from the largest v: frame 8 is column 0, row 2, so its cell starts at (0,
    // 0.25).
    const float v = kCell * static_cast<float>(3 - frame / 4);
    view.mColor(1.0f, 1.0f, 1.0f);
    const tVector3 p = nFxSprite::EnterCameraSpace(view, at);
    view.mBindTexture(tFxSystem::fTextures[kExplosionTexture]);
    nFxSprite::CornerQuad(view, p, 1.0f, {u, v}, {u, v + kCell}, {u + kCell, v + kCell}, {u + kCell, v});
    nFxSprite::LeaveCameraSpace(view);
}

void tFx_Explosion::Draw(tView3D& view)
{
    if (fStarted)
        DrawPuff(view, fPosition, fPhase);
}
