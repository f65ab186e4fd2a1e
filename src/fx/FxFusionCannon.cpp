/*
 * Draws the shot in two passes from the effect clock: first the tongue as triangles in world
 * coordinates, then the flash as a quad in camera space, both from one texture. The life is
 * counted from construction, not from Setup, so a later Setup moves the shot without restarting
 * its growth. Draw changes no member, and all motion comes from the clock.
 */
#include "fx/FxFusionCannon.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <array>
#include <new>

namespace {

constexpr int32_t kFusionCannonTexture = 6;
const tVector3 kUp(0, 0, 1);

// Tongue frame f: 32 × 64 texels, 8 to a row from the top of fx6.
constexpr std::array<nFxSprite::tCell, 16> kTongueFrames = nFxSprite::AtlasCells<16>(8, 32, 64);

// Flash frame g: the 64 × 64 cells below the tongue's two rows, 4 to a row.
constexpr std::array<nFxSprite::tCell, 8> BuildFlashFrames()
{
    std::array<nFxSprite::tCell, 8> frames{};
    // Adding 8 skips two rows of four 64-texel cells, the 128 texels the tongue's two rows take
    // up; flash frame 0 therefore starts at v 127.
    for (int32_t g = 0; g < 8; ++g)
        frames[static_cast<size_t>(g)] = nFxSprite::AtlasCell(g + 8, 4, 64, 64);
    return frames;
}

constexpr std::array<nFxSprite::tCell, 8> kFlashFrames = BuildFlashFrames();

// The unit vector of v times length; zero stays zero.
tVector3 Scaled(tVector3 v, float length)
{
    // v is a copy, so normalising it leaves the caller's vector, whose length Draw still needs,
    // unchanged.
    v.mNormalize();
    return v * length;
}

}  // namespace

const std::array<nFxSprite::tCell, 16>& tFx_FusionCannon::TongueFrames()
{
    return kTongueFrames;
}

const std::array<nFxSprite::tCell, 8>& tFx_FusionCannon::FlashFrames()
{
    return kFlashFrames;
}

tFx_FusionCannon* tFx_FusionCannon::Create(float duration)
{
    return new (std::nothrow) tFx_FusionCannon(duration);
}

tFx_FusionCannon::tFx_FusionCannon(float duration) : fStartTime(tFxSystem::fNow), fDuration(duration) {}

void tFx_FusionCannon::Setup(const tVector3& from, const tVector3& to, float value)
{
    Start();
    fFrom = from;
    fTo = to;
    fValue = value;
}

int32_t tFx_FusionCannon::TongueFrame(float t)
{
    return nFxSprite::LoopFrame(t, 4.0f, 16);
}

void tFx_FusionCannon::Growth(float f, float& length, float& brightness)
{
    if (f < 0.05f) {
        length = f / 0.05f, brightness = 1.0f;
    } else if (f < 0.051f) {
        length = 1.0f, brightness = 1.0f;
    } else {
        // Falls from 1 to 0 over the rest of the life. At f = 0.5255 the length is 0.5 and the
        // brightness 0.25; the brightness drops at once to about half when this branch begins.
        length = 1.0f - (f - 0.051f) / (1.0f - 0.051f);
        brightness = 0.5f * length;
    }
}

void tFx_FusionCannon::Draw(tView3D& view)
{
    if (!fStarted || fFrom == fTo)
        return;
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    {
        nFxSprite::tSpriteSettings settings(view, 3);
        tVector3 d = fTo - fFrom;
        // For a shot along +x, s1 is (0, -2, 0) and s2 (0, 0, -2), so the triangles cross at right
        // angles. A shot along z makes both zero.
        const tVector3 s1 = Scaled(d.mCross(kUp), kSideLength);
        const tVector3 s2 = Scaled(d.mCross(s1), kSideLength);
        const int32_t frame = TongueFrame(tFxSystem::fNow);
        const float elapsed = tFxSystem::fNow - fStartTime;
        // Past the end f stays at 1; a zero duration also lands there without dividing.
        const float f = elapsed < fDuration ? elapsed / fDuration : 1.0f;
        view.mBindTexture(tFxSystem::fTextures[kFusionCannonTexture]);
        float length = 0.0f, brightness = 0.0f;
        Growth(f, length, brightness);
        const tVector3 tip = fFrom + Scaled(d, (d.mLength() + kReachPast) * length);
        view.mColor(brightness, brightness, brightness);
        if (view.mBegin(4)) {
            const nFxSprite::tCell& c = kTongueFrames[static_cast<size_t>(frame)];
            // The tip is a single point, so it takes the middle of the cell's width.
            const float um = (c.fU0 + c.fU1) / 2.0f;
            for (const tVector3* side : {&s1, &s2}) {
                const tVector3 left = fFrom + *side, right = fFrom - *side;
                nFxSprite::Corner(view, um, c.fV0, tip.fX, tip.fY, tip.fZ);
                nFxSprite::Corner(view, c.fU0, c.fV1, left.fX, left.fY, left.fZ);
                nFxSprite::Corner(view, c.fU1, c.fV1, right.fX, right.fY, right.fZ);
            }
            view.mEnd();
        }
        // Only now, since the tongue's corners are world positions.
        const tVector3 p = nFxSprite::EnterCameraSpace(view, fFrom);
        const nFxSprite::tCell& g = kFlashFrames[static_cast<size_t>(frame & 7)];
        // The two v values are exchanged, which puts the larger v on the quad's lower edge.
        nFxSprite::UprightQuad(view, {g.fU0, g.fV1, g.fU1, g.fV0}, p, kFlashHalfSize);
    }
    nFxSprite::LeaveCameraSpace(view);
}
