/*
 * Draws a spinning additive glow with turning rays around one attached point. The constructor
 * picks each ray's axis, phase, speed and length once; after that Draw computes the motion from
 * those constants and the shared clock tFxSystem::fNow, so nothing is advanced from frame to
 * frame. Draw handles the glow in camera space first, then puts the real camera matrix back to
 * place the rays in world space.
 */
#include "fx/FxQuellon.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSystem.h"
#include "fx/present/FxState.h"

#include <cmath>
#include <new>

namespace {

constexpr float kPi = 3.14159265359f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kLongest = 5.0f;

tFxSystem::tClassTexture gTexture{tFx_Quellon::kTextureName};

float Fraction(float x)
{
    return x - std::floor(x);
}

}  // namespace

tFx_Quellon* tFx_Quellon::Create()
{
    return new (std::nothrow) tFx_Quellon();
}

tFx_Quellon::tFx_Quellon()
{
    fRadius = 5.0f;
    fCull = true;
    gTexture.Acquire();
    for (tRay& ray : fRays) {
        // A draw of 0.75 gives a component of 0.5. The vector keeps its raw length, because
        // AxisRotation normalises its own copy.
        const float x = 2.0f * RandomUnitFloat() - 1.0f;
        const float y = 2.0f * RandomUnitFloat() - 1.0f;
        const float z = 2.0f * RandomUnitFloat() - 1.0f;
        ray.fAxis = {x, y, z};
        ray.fPhase = RandomUnitFloat() * kTwoPi;
        ray.fSpeed = kSlowest + RandomUnitFloat() * (kFastest - kSlowest);
        ray.fLength = RandomUnitFloat() * kLongest;
    }
}

void tFx_Quellon::Stop()
{
    fAttached = false;
    Finish();
}

int32_t tFx_Quellon::FrameAt(float t)
{
    return nFxSprite::LoopFrame(t, 2.0f, 12);
}

nFxSprite::tCell tFx_Quellon::GlowCell(int32_t frame)
{
    // Frame 5 is column 1, band 1: u = 64 and v = 191 - 64 = 127, so the cell spans u 64 to 127
    // and v 127 down to 64.
    const int32_t u = 64 * (frame % 4), v = 191 - 64 * (frame / 4);
    return {static_cast<float>(u) / 256.0f, static_cast<float>(v) / 256.0f, static_cast<float>(u + 63) / 256.0f,
            static_cast<float>(v - 63) / 256.0f};
}

tMatrix4 tFx_Quellon::AxisRotation(const tVector3& axis, float angle)
{
    tVector3 k = axis;
    // The formula below is a pure rotation only for a unit axis; another length would distort the
    // ray.
    k.mNormalize();
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    // clang-format off
    const float elements[16] = {
        c + t * k.fX * k.fX,          t * k.fX * k.fY - s * k.fZ, t * k.fX * k.fZ + s * k.fY, 0,
        t * k.fX * k.fY + s * k.fZ,   c + t * k.fY * k.fY,        t * k.fY * k.fZ - s * k.fX, 0,
        t * k.fX * k.fZ - s * k.fY,   t * k.fY * k.fZ + s * k.fX, c + t * k.fZ * k.fZ,        0,
        0,                            0,                          0,                          1};
    // clang-format on
    tMatrix4 m(elements);
    m.mSet3x4(1);
    return m;
}

void tFx_Quellon::Draw(tView3D& view)
{
    if (!fStarted || !fAttached)
        return;
    const float now = tFxSystem::fNow;
    {
        nFxSprite::tSpriteSettings settings(view, 3);
        const tVector3 p = nFxSprite::EnterCameraSpace(view, fHead);
        tMatrix4 spin{1};
        // Whole turns are dropped before the conversion to radians: at 0.3 seconds 2.4 turns
        // become 0.4, so the angle stays small however far the clock has run.
        spin.mRotateZRad(Fraction(8.0f * now) * kTwoPi);
        spin.mTranslateGlobal(p.fX, p.fY, p.fZ);
        view.mSetObjectMatrix(&spin);
        view.mBindTexture(gTexture.Handle());
        view.mColor(1.0f, 1.0f, 1.0f);
        const nFxSprite::tCell cell = GlowCell(FrameAt(now));
        const float h = kGlowHalfSize;
        if (view.mBegin(7)) {
            nFxSprite::Corner(view, cell.fU0, cell.fV0, -h, -h, 0);
            nFxSprite::Corner(view, cell.fU1, cell.fV0, h, -h, 0);
            nFxSprite::Corner(view, cell.fU1, cell.fV1, h, h, 0);
            nFxSprite::Corner(view, cell.fU0, cell.fV1, -h, h, 0);
            view.mEnd();
        }
        // EnterCameraSpace left the camera matrix at the identity, but the rays are placed by
        // world position and need the real one.
        view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
        for (const tRay& ray : fRays) {
            tMatrix4 object{1};
            object.mTranslateLocal(fHead.fX, fHead.fY, fHead.fZ);
            const tMatrix4 turn = AxisRotation(ray.fAxis, ray.fSpeed * now + ray.fPhase);
            object.mMultiply(&turn);
            view.mSetObjectMatrix(&object);
            view.mColor(1.0f, 1.0f, 1.0f);
            // A ray of length 3 is 0.6 wide; it starts at y = 0, so it pivots about the head.
            const float w = ray.fLength * kRayWidth, l = ray.fLength;
            if (!view.mBegin(7))
                continue;
            nFxSprite::Corner(view, kRayCell.fU0, kRayCell.fV0, -w, 0, 0);
            nFxSprite::Corner(view, kRayCell.fU1, kRayCell.fV0, w, 0, 0);
            nFxSprite::Corner(view, kRayCell.fU1, kRayCell.fV1, w, l, 0);
            nFxSprite::Corner(view, kRayCell.fU0, kRayCell.fV1, -w, l, 0);
            view.mEnd();
        }
    }
    // LeaveCameraSpace resets only the camera matrix, so the last ray's object matrix is cleared
    // here.
    view.mSetObjectMatrix(&nFxSprite::Identity());
    nFxSprite::LeaveCameraSpace(view);
}
