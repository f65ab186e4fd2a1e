/*
 * Draws a looping animated sprite at the effect's anchor. The constructor acquires both texture
 * sheets; Draw then turns the effect clock into a frame and the frame into a sheet and a cell, and
 * draws nothing until the effect is started.
 */
#include "fx/FxPulsar.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <array>
#include <cmath>
#include <new>

namespace {

std::array<tFxSystem::tClassTexture, 2> gSheets{tFxSystem::tClassTexture{"assets/textures/pulsar_1.bmp"},
                                                tFxSystem::tClassTexture{"assets/textures/pulsar_2.bmp"}};

constexpr std::array<nFxSprite::tCell, 16> kCells = nFxSprite::AtlasCells<16>(4, 64, 64);

}  // namespace

tFx_Pulsar* tFx_Pulsar::Create()
{
    return new (std::nothrow) tFx_Pulsar();
}

tFx_Pulsar::tFx_Pulsar()
{
    for (tFxSystem::tClassTexture& sheet : gSheets)
        sheet.Acquire();
}

int32_t tFx_Pulsar::FrameAt(float t)
{
    return nFxSprite::LoopFrame(t, 0.8f, 32);
}

void tFx_Pulsar::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    const tVector3 p = nFxSprite::EnterCameraSpace(view, fAnchor);
    {
        nFxSprite::tSpriteSettings settings(view, 3);
        const int32_t frame = FrameAt(tFxSystem::fNow);
        // The 32 frames run over two sheets of 16 cells: frame 21 is cell 5 (21 % 16) of the
        // second sheet (21 / 16 = 1).
        const nFxSprite::tCell& cell = kCells[static_cast<size_t>(frame % 16)];
        view.mBindTexture(gSheets[static_cast<size_t>(frame / 16)].Handle());
        nFxSprite::UprightQuad(view, cell, p, kHalfSize);
    }
    nFxSprite::LeaveCameraSpace(view);
}

const std::array<nFxSprite::tCell, 16>& tFx_Pulsar::Frames()
{
    return kCells;
}
