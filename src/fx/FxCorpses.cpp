/*
 * Draws a cloud of small sprites around an anchor in a single primitive. The constructor fixes the
 * random offsets once, so the cloud keeps its shape while only the frame changes with the effect
 * clock. Each Draw moves every sprite centre into camera space itself and adds the corners there,
 * which keeps the quads facing the camera.
 */
#include "fx/FxCorpses.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <new>

namespace {

tFxSystem::tClassTexture gSplat{"assets/textures/Draketh-Splat.bmp"};

// Strip r, frame f: (32f, 191 - 32r, 32f + 31, 160 - 32r) / 256.
constexpr std::array<std::array<nFxSprite::tCell, 8>, 2> kStrips = [] {
    std::array<std::array<nFxSprite::tCell, 8>, 2> strips{};
    // For r = 1 and f = 4 the index is 28, giving (128, 159, 159, 128) / 256; fV0 is thus the
    // larger v.
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t f = 0; f < 8; ++f)
            strips[static_cast<size_t>(r)][static_cast<size_t>(f)] = nFxSprite::AtlasCell(f + 8 * (r + 2), 8, 32, 32);
    return strips;
}();

// A random value of 0.25 gives -25.
float Offset()
{
    return 100.0f * RandomUnitFloat() - 50.0f;
}

}  // namespace

tFx_Corpses* tFx_Corpses::Create()
{
    return new (std::nothrow) tFx_Corpses();
}

tFx_Corpses::tFx_Corpses()
{
    for (tVector3& offset : fOffsets) {
        // The z, y, x order decides which random number each axis gets; reordering changes the
        // cloud for a given generator state.
        offset.fZ = Offset();
        offset.fY = Offset();
        offset.fX = Offset();
    }
    gSplat.Acquire();
}

int32_t tFx_Corpses::FrameAt(float t)
{
    return nFxSprite::LoopFrame(t, 2.0f, 8);
}

void tFx_Corpses::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    nFxSprite::EnterCameraSpace(view, fAnchor);
    {
        // The enclosing block ends the life of the settings before LeaveCameraSpace runs.
        nFxSprite::tSpriteSettings settings(view, 3);
        const int32_t frame = FrameAt(tFxSystem::fNow);
        view.mBindTexture(gSplat.Handle());
        view.mColor(1.0f, 1.0f, 1.0f);
        // mEnd is called only if mBegin succeeded.
        if (view.mBegin(7)) {
            for (size_t i = 0; i < fOffsets.size(); ++i) {
                tVector3 p = fAnchor + fOffsets[i];
                tFxSystem::fCameraMatrix.mTransformPoint(&p);
                const nFxSprite::tCell& c = kStrips[i % 2][static_cast<size_t>(frame)];
                nFxSprite::Corner(view, c.fU0, c.fV1, p.fX - 1.0f, p.fY - 1.0f, p.fZ);
                nFxSprite::Corner(view, c.fU1, c.fV1, p.fX + 1.0f, p.fY - 1.0f, p.fZ);
                nFxSprite::Corner(view, c.fU1, c.fV0, p.fX + 1.0f, p.fY + 1.0f, p.fZ);
                nFxSprite::Corner(view, c.fU0, c.fV0, p.fX - 1.0f, p.fY + 1.0f, p.fZ);
            }
            view.mEnd();
        }
    }
    nFxSprite::LeaveCameraSpace(view);
}

const std::array<std::array<nFxSprite::tCell, 8>, 2>& tFx_Corpses::Strips()
{
    return kStrips;
}
