/*
 * Draws a textured ring from one quarter arc mirrored into four quadrants. Setup starts the effect
 * and stores its place and progress. Draw leaves at once if the progress or radius is out of
 * range, then takes the cell and the turn from the effect clock. It copies the camera matrix first
 * and sets it again at the end.
 */
#include "fx/FxQRB.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/present/FxState.h"

#include <cmath>
#include <new>

namespace {

constexpr int32_t kQRBTexture = 2;
constexpr float kPi = 3.14159265359f;

float TruncatedFraction(float x)
{
    return x - std::trunc(x);
}

}  // namespace

tFx_QRB* tFx_QRB::Create(float radius)
{
    return new (std::nothrow) tFx_QRB(radius);
}

tFx_QRB::tFx_QRB(float radius)
{
    fRadius = radius;
    fCull = true;
}

int32_t tFx_QRB::FrameAt(float t)
{
    const float a = TruncatedFraction(t * 1.6666666f);
    // At t = 0.3 the fraction is 0.5 and the frame 8. A NaN fails the comparison and gives 15, so
    // it is never converted to an integer.
    return a < 1.0f ? static_cast<int32_t>(a * 16.0f) : 15;
}

nFxSprite::tCell tFx_QRB::Cell(int32_t frame)
{
    const float c = static_cast<float>(frame % 4), r = static_cast<float>(frame / 4);
    return {(64 * c + 1) / 255.0f, (254 - 64 * r) / 255.0f, (64 * c + 62) / 255.0f, (193 - 64 * r) / 255.0f};
}

void tFx_QRB::Setup(const tVector3& a, const tVector3& b, float scale)
{
    (void)b;
    Start();
    fCentre = a;
    fPosition = a;
    fProgress = scale;
}

void tFx_QRB::Draw(tView3D& view)
{
    // A radius too large for a whole number draws nothing, as does one below 1.
    const float radius = GetRadius();
    // Negating the comparisons makes a NaN progress or radius return here too.
    if (!(fProgress >= kThreshold) || !(radius >= 1.0f && radius < 1e9f))
        return;
    const float R = std::trunc(radius);
    const tMatrix4 saved = *view.mGetCameraMatrix();
    const float t = tFxSystem::fNow;
    const nFxSprite::tCell frame = Cell(FrameAt(t));
    // The angle jumps from half a turn back to zero every 48 s. The jump doesn't show, because
    // opposite quadrants carry the same texture coordinates and the ring looks the same after half
    // a turn.
    const float angle = -kPi * TruncatedFraction(t * 0.020833334f);
    {
        nFxSprite::tSpriteSettings settings(view, 3);
        tMatrix4 object{1};
        object.mTranslateLocal(fPosition.fX, fPosition.fY, 0.0f);
        object.mRotateZRad(angle);
        view.mSetObjectMatrix(&object);
        view.mBindTexture(tFxSystem::fTextures[kQRBTexture]);
        view.mColor(1.0f, 1.0f, 1.0f);
        if (view.mBegin(7)) {
            const float U = frame.fU1, V = frame.fV1, step = 2.0f * kPi * 0.25f / 8.0f;
            const float mirror[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
            for (int32_t i = 0; i < 8; ++i) {
                const float cA = std::cos(static_cast<float>(i) * step), sA = std::sin(static_cast<float>(i) * step);
                const float cB = std::cos(static_cast<float>(i + 1) * step);
                const float sB = std::sin(static_cast<float>(i + 1) * step);
                // The texture arc is centred on the cell's (u1, v1) corner; its outer radius of 60
                // fits in the cell's span of 61.
                const float outer = 60 / 255.0f, inner = 53 / 255.0f, r = R - kBand;
                for (const auto& m : mirror) {
                    nFxSprite::Corner(view, U - cA * outer, V + sA * outer, m[0] * R * cA, m[1] * R * sA, 0);
                    nFxSprite::Corner(view, U - cB * outer, V + sB * outer, m[0] * R * cB, m[1] * R * sB, 0);
                    nFxSprite::Corner(view, U - cB * inner, V + sB * inner, m[0] * r * cB, m[1] * r * sB, 0);
                    nFxSprite::Corner(view, U - cA * inner, V + sA * inner, m[0] * r * cA, m[1] * r * sA, 0);
                }
            }
            view.mEnd();
        }
    }
    view.mSetObjectMatrix(&nFxSprite::Identity());
    view.mSetCameraMatrix(&saved);
}
