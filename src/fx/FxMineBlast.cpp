/*
 * Plays a flipbook explosion whose clock starts at construction, not at Setup, so a later Setup
 * moves the flash without restarting it. Update grows the sphere's radius and Draw picks the
 * frame, both from the same fCreated; neither ends the effect.
 */
#include "fx/FxMineBlast.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

tFxSystem::tClassTexture gBoom{"assets/textures/mine-boom2.bmp"};

constexpr std::array<nFxSprite::tCell, tFx_MineBlast::kFrameCount> kMineBlastFrames =
    nFxSprite::AtlasCells<tFx_MineBlast::kFrameCount>(4, 64, 64);

}  // namespace

tFx_MineBlast* tFx_MineBlast::Create(float duration)
{
    return new (std::nothrow) tFx_MineBlast(duration);
}

tFx_MineBlast::tFx_MineBlast(float duration) : fDuration(duration), fCreated(tFxSystem::fNow)
{
    fCull = true;
    gBoom.Acquire();
}

void tFx_MineBlast::Setup(const tVector3& a, const tVector3& b, float value)
{
    (void)b;
    (void)value;
    Start();
    fPosition = a;
}

void tFx_MineBlast::Update()
{
    fRadius = (tFxSystem::fNow - fCreated) * 10.0f;
}

int32_t tFx_MineBlast::FrameAt(float age)
{
    // A frame lasts 0.8 / 15 s, about 0.053 s: age 0.4 gives 7.5, so frame 7, and age 0.8 gives
    // 15, past the last frame.
    return static_cast<int32_t>(std::floor(age / 0.8f * 15.0f));
}

void tFx_MineBlast::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    {
        nFxSprite::tSpriteSettings settings(view, 5, true);
        // A duration under 0.8 s freezes the flipbook: with 0.4 it stays on frame 7 from then on.
        const float age = std::min(tFxSystem::fNow - fCreated, fDuration);
        const tVector3 p = nFxSprite::EnterCameraSpace(view, fPosition);
        const int32_t frame = FrameAt(age);
        if (frame >= 0 && frame < kFrameCount) {
            const nFxSprite::tCell& cell = kMineBlastFrames[static_cast<size_t>(frame)];
            view.mBindTexture(gBoom.Handle());
            // The cell's top row at the bottom of the quad.
            nFxSprite::UprightQuad(view, {cell.fU0, cell.fV1, cell.fU1, cell.fV0}, p, kHalfSize);
        }
    }
    nFxSprite::LeaveCameraSpace(view);
}

const std::array<nFxSprite::tCell, tFx_MineBlast::kFrameCount>& tFx_MineBlast::Frames()
{
    return kMineBlastFrames;
}
