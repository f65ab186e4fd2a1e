/*
 * Draws two shockwave looks as additive quads whose size and brightness follow fScale.
 * DrawShockwave holds what they share, the start and capability test and the render settings, and
 * runs the body that each Draw passes in. Each body draws its camera-space quads first and the
 * ring last, because FlatRing switches the view back to the real camera matrix.
 */
#include "fx/FxShockwave.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <array>
#include <new>

namespace {

using nFxSprite::tCell;

constexpr uint32_t kHardwareCap = 0x20;

constexpr tCell Texels(int32_t ua, int32_t va, int32_t ub, int32_t vb)
{
    return {static_cast<float>(ua) / 256.0f, static_cast<float>(va) / 256.0f, static_cast<float>(ub) / 256.0f,
            static_cast<float>(vb) / 256.0f};
}

constexpr tCell kFlash = Texels(64, 125, 127, 64);
constexpr tCell kGlow = Texels(64, 95, 95, 64);
constexpr tCell kRing = Texels(1, 94, 62, 33);

tFxSystem::tClassTexture gFirstSheet{"assets/textures/expl_00-15.bmp"};
tFxSystem::tClassTexture gSecondSheet{"assets/textures/expl_16-31.bmp"};
tFxSystem::tClassTexture gRingSheet{"assets/textures/expl_ring16f.bmp"};

constexpr std::array<tCell, 16> kExplosionFrames = nFxSprite::AtlasCells<16>(4, 64, 64);
// Each frame is inset two texels from its 64-texel cell, which keeps edge sampling away from the
// neighbouring frames. Frame 5 spans u 66 to 125 and v 189 down to 130, inside a cell of 64 to 127
// and 191 down to 128.
constexpr std::array<tCell, 16> kRingFrames = [] {
    std::array<tCell, 16> frames{};
    for (int32_t f = 0; f < 16; ++f)
        frames[static_cast<size_t>(f)] =
            Texels(64 * (f % 4) + 2, 253 - 64 * (f / 4), 64 * (f % 4) + 61, 194 - 64 * (f / 4));
    return frames;
}();

// The body of either look between the settings it changes.
template <class tBody>
void DrawShockwave(tView3D& view, bool started, tBody body)
{
    // The test comes before the settings object, so a refused draw leaves the view untouched.
    if (!started || (view.mGetCaps() & kHardwareCap) == 0)
        return;
    nFxSprite::tSpriteSettings settings(view, 3);
    body();
}

}  // namespace

tFx_Shockwave* tFx_Shockwave::Create()
{
    return new (std::nothrow) tFx_Shockwave();
}

void tFx_Shockwave::Draw(tView3D& view)
{
    DrawShockwave(view, fStarted, [&] {
        const float s = fScale;
        // Under additive blending a darker colour adds less light, so going to black is a
        // fade-out.
        view.mColor(1.0f - s, 1.0f - s, 1.0f - s);
        const tVector3 c = nFxSprite::EnterCameraSpace(view, fAnchor);
        view.mBindTexture(tFxSystem::fTextures[0]);
        // At s = 0.25 the flash has half size 15, the glow 20 and the ring 25.
        nFxSprite::CornerQuad(view, c, (1.0f - s) * 20.0f, {kFlash.fU0, kFlash.fV0}, {kFlash.fU1, kFlash.fV0},
                              {kFlash.fU1, kFlash.fV1}, {kFlash.fU0, kFlash.fV1});
        view.mBindTexture(tFxSystem::fTextures[1]);
        nFxSprite::CornerQuad(view, c, s * 80.0f, {kGlow.fU1, kGlow.fV0}, {kGlow.fU1, kGlow.fV1},
                              {kGlow.fU0, kGlow.fV1}, {kGlow.fU0, kGlow.fV0});
        nFxSprite::FlatRing(view, fAnchor, s * 100.0f, {kRing.fU1, kRing.fV0}, {kRing.fU0, kRing.fV0},
                            {kRing.fU0, kRing.fV1}, {kRing.fU1, kRing.fV1});
    });
}

tFx_Shockwave2* tFx_Shockwave2::Create()
{
    return new (std::nothrow) tFx_Shockwave2();
}

tFx_Shockwave2::tFx_Shockwave2()
{
    // This look has sheets of its own to acquire, while tFx_Shockwave binds the shared
    // tFxSystem::fTextures and needs no constructor body.
    gFirstSheet.Acquire();
    gSecondSheet.Acquire();
    gRingSheet.Acquire();
}

int32_t tFx_Shockwave2::ExplosionFrameAt(float progress)
{
    // The factor is 480 frames per unit of progress: 0.04 gives 19.2, hence frame 19, which Draw
    // shows as cell 3 of the second sheet.
    return static_cast<int32_t>(progress * 15.0f * 16.0f * 2.0f);
}

int32_t tFx_Shockwave2::RingFrameAt(float t)
{
    // One loop lasts 0.75 seconds; at t = 0.7 the fraction 0.933 of 16 gives frame 14.
    return nFxSprite::LoopFrame(t, 1.3333334f, 16);
}

void tFx_Shockwave2::Draw(tView3D& view)
{
    DrawShockwave(view, fStarted, [&] {
        const float s = fScale;
        view.mColor(1.0f - s, 1.0f - s, 1.0f - s);
        const tVector3 c = nFxSprite::EnterCameraSpace(view, fAnchor);
        int32_t n = ExplosionFrameAt(s);
        const bool second = n >= 16;
        if (second)
            n -= 16;
        view.mBindTexture(second ? gSecondSheet.Handle() : gFirstSheet.Handle());
        // Past the last frame n is still 16 or more after the subtraction (s = 0.5 gives 240, then
        // 224), so the explosion is skipped while the ring is still drawn. The lower bound guards
        // the index against negative progress.
        if (n >= 0 && n < 16) {
            const tCell& e = kExplosionFrames[static_cast<size_t>(n)];
            nFxSprite::CornerQuad(view, c, s * 80.0f + 5.0f, {e.fU1, e.fV0}, {e.fU1, e.fV1}, {e.fU0, e.fV1},
                                  {e.fU0, e.fV0});
        }
        view.mBindTexture(gRingSheet.Handle());
        const tCell& r = kRingFrames[static_cast<size_t>(RingFrameAt(tFxSystem::fNow))];
        nFxSprite::FlatRing(view, fAnchor, s * 100.0f + 3.0f, {r.fU1, r.fV1}, {r.fU0, r.fV1}, {r.fU0, r.fV0},
                            {r.fU1, r.fV0});
    });
}

const nFxSprite::tCell& tFx_Shockwave::Flash()
{
    return kFlash;
}

const nFxSprite::tCell& tFx_Shockwave::Glow()
{
    return kGlow;
}

const nFxSprite::tCell& tFx_Shockwave::Ring()
{
    return kRing;
}

const std::array<nFxSprite::tCell, 16>& tFx_Shockwave2::Frames()
{
    return kExplosionFrames;
}

const std::array<nFxSprite::tCell, 16>& tFx_Shockwave2::RingFrames()
{
    return kRingFrames;
}
