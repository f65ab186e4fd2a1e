#pragma once
// The disruptor's texture, shared by the bolt and its muzzle flash: its rectangles in
// texels divided by 128 and a handle for each class.
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

namespace nFxDisruptor {

constexpr float k128 = 128.0f;

// (u0, v0, u1, v1) of the strip and the glow.
constexpr nFxSprite::tCell kStrip{0 / k128, 127 / k128, 127 / k128, 96 / k128};
constexpr nFxSprite::tCell kGlow{0 / k128, 95 / k128, 127 / k128, 64 / k128};

// Flash frame f (0 to 7): column f mod 4, row f div 4.
constexpr nFxSprite::tCell FlashFrame(int32_t f)
{
    const int32_t c = f % 4, r = f / 4;
    return {static_cast<float>(32 * c) / k128, static_cast<float>(63 - 32 * r) / k128,
            static_cast<float>(32 * c + 31) / k128, static_cast<float>(32 - 32 * r) / k128};
}

// The cell that UprightQuad draws with (u0, v0) at its bottom left and (u1, v1) at its
// top right, the texture's rectangles running from their first row at the bottom.
constexpr nFxSprite::tCell Upright(const nFxSprite::tCell& r)
{
    return {r.fU0, r.fV1, r.fU1, r.fV0};
}

// The bolt's and the flash's handles of "assets/textures/disruptor-burst.bmp".
tFxSystem::tClassTexture& BoltTexture();
tFxSystem::tClassTexture& FlashTexture();

}  // namespace nFxDisruptor
