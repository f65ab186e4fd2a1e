/*
 * Plays an eight-frame flash once at a fixed point, timed by the effect clock from construction,
 * not from Setup. Frame turns the elapsed time into a picture or -1, and both IsActive and Draw
 * rely on it.
 */
#include "fx/FxDisruptorMuzzleFlash.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxDisruptorTexture.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <new>

tFx_DisruptorMuzzleFlash* tFx_DisruptorMuzzleFlash::Create(float duration)
{
    return new (std::nothrow) tFx_DisruptorMuzzleFlash(duration);
}

tFx_DisruptorMuzzleFlash::tFx_DisruptorMuzzleFlash(float duration) : fDuration(duration), fStartTime(tFxSystem::fNow)
{
    fRadius = kHalfSize;
    nFxDisruptor::FlashTexture().Acquire();
}

// With a duration of 0.5 and 0.2 elapsed, f is 0.4 and the frame is 3. A zero duration returns -1
// before the division, and a NaN one fails f < 1.
int32_t tFx_DisruptorMuzzleFlash::Frame() const
{
    const float elapsed = tFxSystem::fNow - fStartTime;
    if (fDuration <= elapsed)
        return -1;
    const float f = elapsed / fDuration;
    return f < 1.0f ? static_cast<int32_t>(8.0f * f) : -1;
}

bool tFx_DisruptorMuzzleFlash::IsActive()
{
    return fAlive && Frame() >= 0;
}

void tFx_DisruptorMuzzleFlash::Stop()
{
    fAlive = false;
    Finish();
}

void tFx_DisruptorMuzzleFlash::Draw(tView3D& view)
{
    if (!fStarted || !fAlive)
        return;
    {
        nFxSprite::tSpriteSettings settings(view, 5);
        view.mBindTexture(nFxDisruptor::FlashTexture().Handle());
        const tVector3 p = nFxSprite::EnterCameraSpace(view, fAnchor);
        const int32_t frame = Frame();
        // An expired flash still sets up and restores the view, but sends no quad.
        if (frame >= 0)
            nFxSprite::UprightQuad(view, nFxDisruptor::Upright(nFxDisruptor::FlashFrame(frame)), p, kHalfSize);
    }
    nFxSprite::LeaveCameraSpace(view);
}
