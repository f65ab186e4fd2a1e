/*
 * Draws a beam as two textured quads that cross along its axis. Setup stores the end points and
 * progress and starts the effect; each Draw works out length, roll and brightness afresh from
 * those. Only fFlicker is carried from one Draw to the next, as a clamped random walk. The quads
 * are built in the beam's own frame, x running from start to end, and the object matrix places
 * them.
 */
#include "fx/FxLumenar.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr uint32_t kHardwareCap = 0x20;
constexpr int32_t kLumenarTexture = 1;
constexpr float kU = 160.0f / 255.0f;
constexpr float kV = 64.0f / 255.0f;
constexpr float kCellWidth = 0.125f;
constexpr float kCellHeight = 0.25f;
constexpr float kTurns = 32.0f;

}  // namespace

tFx_Lumenar* tFx_Lumenar::Create(const tVector3& colour)
{
    return new (std::nothrow) tFx_Lumenar(colour);
}

void tFx_Lumenar::Setup(const tVector3& start, const tVector3& end, float progress)
{
    Start();
    fStart = start;
    fEnd = end;
    fProgress = progress;
}

float tFx_Lumenar::VisibleLength(float length, float progress)
{
    if (progress >= kGrowth)
        return length;
    // The factor is 1 / 0.165, so the cube reaches 1 just at kGrowth and the length does not jump
    // there. Progress 0.0825 gives 0.5, an eighth of the length.
    const float grown = progress * 6.0606060606060606f;
    return length * grown * grown * grown;
}

void tFx_Lumenar::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    tVector3 d = fEnd - fStart;
    const float length = d.mLength();
    // Coinciding ends give no direction to normalise.
    if (length == 0.0f)
        return;
    const float w = VisibleLength(length, fProgress);
    nFxSprite::tSpriteSettings settings(view, 3);
    d.mNormalize();
    tMatrix4 object = nFxBeam::BeamMatrix(fStart, d);
    object.mRotateX(nFxBeam::EngineAngle(fProgress * 8192.0f * kTurns));
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&object);

    fFlicker = std::clamp(fFlicker + (1.0f - 2.0f * RandomUnitFloat()) * 0.2f, kFlickerMin, kFlickerMax);
    view.mBindTexture((view.mGetCaps() & kHardwareCap) != 0 ? tFxSystem::fTextures[kLumenarTexture] : 0u);
    if (!view.mBegin(7))
        return;
    const tVector3 far = fColour * ((1.0f - fProgress) * fFlicker);
    // The firing end is darker by 0.5 in each channel, held at 0: a far channel of 0.8 gives 0.3,
    // one of 0.4 gives 0.
    const tVector3 near(std::max(far.fX - 0.5f, 0.0f), std::max(far.fY - 0.5f, 0.0f), std::max(far.fZ - 0.5f, 0.0f));
    const float h = kHalfWidth;
    const float quads[2][2][3] = {{{0, h, 0}, {0, -h, 0}}, {{0, 0, h}, {0, 0, -h}}};
    for (const auto& quad : quads) {
        view.mColor(near.fX, near.fY, near.fZ);
        nFxSprite::Corner(view, kU, kV, quad[0][0], quad[0][1], quad[0][2]);
        nFxSprite::Corner(view, kU + kCellWidth, kV, quad[1][0], quad[1][1], quad[1][2]);
        view.mColor(far.fX, far.fY, far.fZ);
        nFxSprite::Corner(view, kU + kCellWidth, kV + kCellHeight, w, quad[1][1], quad[1][2]);
        nFxSprite::Corner(view, kU, kV + kCellHeight, w, quad[0][1], quad[0][2]);
    }
    view.mEnd();
}
