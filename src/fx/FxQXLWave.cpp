/*
 * Draws a four-sided tapering box between two points with an animated, flickering texture. Setup
 * stores the line and splits the signed value into a phase and a form. Draw enters a frame with
 * the line along z, works out the brightness and then calls DrawBeam, which relies on it.
 */
#include "fx/FxQXLWave.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <cmath>
#include <new>

namespace {

tFxSystem::tClassTexture& BeamTexture()
{
    static tFxSystem::tClassTexture texture{"assets/textures/qxl-beam.bmp"};
    return texture;
}

// The box's sides: corner numbers, 0 to 3 at the firing point and 4 to 7 at the target.
constexpr int32_t kSides[4][4] = {{1, 0, 4, 5}, {3, 2, 6, 7}, {2, 1, 5, 6}, {0, 3, 7, 4}};

}  // namespace

tFx_QXLWave* tFx_QXLWave::Create()
{
    return new (std::nothrow) tFx_QXLWave();
}

tFx_QXLWave::tFx_QXLWave() : fCreated(tFxSystem::fNow)
{
    fCull = true;
    BeamTexture().Acquire();
}

void tFx_QXLWave::Setup(const tVector3& start, const tVector3& end, float value)
{
    Start();
    fStart = start;
    fEnd = end;
    // The sign picks the form and the size is the phase: -0.3 is narrow at phase 0.3, while zero
    // is wide.
    fNarrow = value < 0.0f;
    fPhase = fNarrow ? -value : value;
    fPosition = (start + end) * 0.5f;
    fRadius = (end - start).mLength() * 0.5f;
}

int32_t tFx_QXLWave::BeamFrame(float t)
{
    const float cycles = 4.0f * t;
    // Four loops a second over four strips, counted down: t = 0.0625 is a quarter of a loop, so
    // strip 3 - 1 = 2.
    return 3 - static_cast<int32_t>(std::floor(4.0f * (cycles - std::floor(cycles))));
}

nFxSprite::tCell tFx_QXLWave::BeamCell(int32_t k)
{
    return {static_cast<float>(4 + 64 * k) / 256.0f, 255.0f / 256.0f, static_cast<float>(59 + 64 * k) / 256.0f, 0.0f};
}

void tFx_QXLWave::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    float length = 0.0f;
    if (nFxBeam::EnterBeamFrame(view, fStart, fEnd, length)) {
        nFxSprite::tSpriteSettings settings(view, 5, true);
        // The base peaks at 0.5 at half phase and the flicker multiplies it by 1 to 1.5, so the
        // result stays within 0.75.
        fBrightness = (0.5f - std::fabs(0.5f - fPhase)) * (RandomUnitFloat() / 2.0f + 1.0f);
        DrawBeam(view, length);
    }
    nFxSprite::LeaveCameraSpace(view);
}

void tFx_QXLWave::DrawBeam(tView3D& view, float length)
{
    // Half the width at the target. The firing end is 0.25 in both forms, so the wide box opens
    // out and the narrow one closes in.
    const float s = fNarrow ? 0.15f : 0.85f;
    const float corners[8][3] = {{-0.25f, -0.03125f, 0},  {0.25f, -0.03125f, 0},     {0.25f, 0.03125f, 0},
                                 {-0.25f, 0.03125f, 0},   {-s, -0.125f * s, length}, {s, -0.125f * s, length},
                                 {s, 0.125f * s, length}, {-s, 0.125f * s, length}};
    const nFxSprite::tCell c = BeamCell(BeamFrame(tFxSystem::fNow));
    const float ua = c.fU0, ub = c.fU1, va = c.fV0, vb = c.fV1;
    const float uv[4][2] = {{ua, va}, {ub, va}, {ub, vb}, {ua, vb}};
    view.mBindTexture(BeamTexture().Handle());
    view.mSetCullMode(1);
    view.mColor(fBrightness, fBrightness, fBrightness);
    if (!view.mBegin(7))
        return;
    // The two ends stay open. A side lists its firing-point corners first, so v runs from 255/256
    // there to 0 at the target.
    for (const auto& side : kSides)
        for (int32_t n = 0; n < 4; ++n) {
            const float* c = corners[side[n]];
            nFxSprite::Corner(view, uv[n][0], uv[n][1], c[0], c[1], c[2]);
        }
    view.mEnd();
}
