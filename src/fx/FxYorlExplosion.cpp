/*
 * Draws an explosion as one camera-facing quad whose frame, size and darkness all follow fScale.
 * Construction acquires two texture sheets shared by all instances; Draw then picks the sheet and
 * cell through FrameAt.
 */
#include "fx/FxYorlExplosion.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <array>
#include <new>

namespace {

constexpr uint32_t kHardwareCap = 0x20;

std::array<tFxSystem::tClassTexture, 2> gSheets{tFxSystem::tClassTexture{"assets/textures/yorlsplosion1.bmp"},
                                                tFxSystem::tClassTexture{"assets/textures/yorlsplosion2.bmp"}};

constexpr std::array<nFxSprite::tCell, 16> kCells = nFxSprite::AtlasCells<16>(4, 64, 64);

}  // namespace

tFx_YorlExplosion* tFx_YorlExplosion::Create()
{
    return new (std::nothrow) tFx_YorlExplosion();
}

tFx_YorlExplosion::tFx_YorlExplosion()
{
    for (tFxSystem::tClassTexture& sheet : gSheets)
        sheet.Acquire();
}

int32_t tFx_YorlExplosion::FrameAt(float progress)
{
    // Comes to 640 frames per unit of progress, cut towards zero: 0.03 gives 19.2, so frame 19,
    // which is cell 3 of the second sheet.
    return static_cast<int32_t>(progress * 20.0f * 16.0f * 2.0f);
}

void tFx_YorlExplosion::Draw(tView3D& view)
{
    if (!fStarted || (view.mGetCaps() & kHardwareCap) == 0)
        return;
    {
        nFxSprite::tSpriteSettings settings(view, 3);
        const float c = 1.0f - fScale;
        view.mColor(c, c, c);
        const tVector3 p = nFxSprite::EnterCameraSpace(view, fAnchor);
        int32_t n = FrameAt(fScale);
        const bool second = n >= 16;
        if (second)
            n -= 16;
        view.mBindTexture(gSheets[second ? 1 : 0].Handle());
        // Frames past the second sheet, and negative ones, would index outside kCells. Only the
        // quad is skipped, so LeaveCameraSpace still pairs with EnterCameraSpace.
        if (n >= 0 && n < 16) {
            const float h = fScale * 160.0f + 10.0f;
            const nFxSprite::tCell& cell = kCells[static_cast<size_t>(n)];
            nFxSprite::CornerQuad(view, p, h, {cell.fU1, cell.fV0}, {cell.fU1, cell.fV1}, {cell.fU0, cell.fV1},
                                  {cell.fU0, cell.fV0});
        }
        nFxSprite::LeaveCameraSpace(view);
    }
}

const std::array<nFxSprite::tCell, 16>& tFx_YorlExplosion::Frames()
{
    return kCells;
}
