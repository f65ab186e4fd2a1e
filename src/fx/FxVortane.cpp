/*
 * Draws a bolt from an animated strip cell and a fixed glow cell of one texture. The member Draw
 * sets up the camera, settings and texture and hands the stored head and tail to the static
 * DrawBolt as a point and a direction. Callers with their own setup can use DrawBolt directly.
 */
#include "fx/FxVortane.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <array>
#include <new>

namespace {

constexpr int32_t kVortaneTexture = 4;
constexpr float k256 = 256.0f;

// Frame f in column f mod 4 and row f div 4 of 64 × 32 texels.
constexpr std::array<nFxSprite::tCell, 8> BoltFrames()
{
    std::array<nFxSprite::tCell, 8> frames{};
    for (int32_t f = 0; f < 8; ++f) {
        // The v edges run from high to low, and each cell ends on its own last texel: frame 5, in
        // column 1 and row 1, spans texels 64 to 127 across and 31 down to 0.
        const int32_t c = f % 4, r = f / 4;
        frames[static_cast<size_t>(f)] = {static_cast<float>(64 * c) / k256, static_cast<float>(63 - 32 * r) / k256,
                                          static_cast<float>(64 * c + 63) / k256,
                                          static_cast<float>(32 - 32 * r) / k256};
    }
    return frames;
}

constexpr std::array<nFxSprite::tCell, 8> kVortaneFrames = BoltFrames();
constexpr nFxSprite::tCell kGlow{224 / k256, 95 / k256, 255 / k256, 64 / k256};

}  // namespace

tFx_Vortane* tFx_Vortane::Create()
{
    return new (std::nothrow) tFx_Vortane();
}

tFx_Vortane::tFx_Vortane()
{
    fRadius = kHalfWidth;
}

void tFx_Vortane::Stop()
{
    fAttached = false;
    Finish();
}

int32_t tFx_Vortane::FrameAt(float t)
{
    // Eight frames at four loops a second give each frame 1/32 s.
    return nFxSprite::LoopFrame(t, 4.0f, 8);
}

void tFx_Vortane::DrawBolt(tView3D& view, const tVector3& at, const tVector3& direction)
{
    tVector3 d = direction;
    // A copy is normalised, so the direction's length does not affect the bolt.
    d.mNormalize();
    // The frame depends on the clock alone, so bolts drawn at the same clock time show the same
    // frame.
    const nFxSprite::tCell& frame = kVortaneFrames[static_cast<size_t>(FrameAt(tFxSystem::fNow))];
    nFxBeam::DrawBolt(view, nFxBeam::BoltMatrix(at, d), at, d,
                      {frame, kHalfWidth, kHalfLength, kGlow, kHalfLength * 0.5f, kGlowHalfSize});
}

void tFx_Vortane::Draw(tView3D& view)
{
    if (!fStarted || !fAttached)
        return;
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    {
        nFxSprite::tSpriteSettings settings(view, 5);
        view.mBindTexture(tFxSystem::fTextures[kVortaneTexture]);
        DrawBolt(view, fHead, fTail);
    }
    nFxSprite::LeaveCameraSpace(view);
}

const std::array<nFxSprite::tCell, 8>& tFx_Vortane::Frames()
{
    return kVortaneFrames;
}

const nFxSprite::tCell& tFx_Vortane::Glow()
{
    return kGlow;
}
