/*
 * Draws staggered flashes around a blast point and streaks that run out from the firing ship to
 * each of them. Setup stores the two ends and starts the effect, and Draw derives each burst's age
 * from the effect clock and passes it to DrawFlash and DrawStreak. Both place their own matrices,
 * so Draw leaves camera space once at the end. The texture is shared by all these effects through
 * a file-level holder.
 */
#include "fx/FxADDBlast.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxSystem.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <new>

namespace {

tFxSystem::tClassTexture gTexture{tFx_ADDBlast::kTextureName};

float Scatter()
{
    // Maps the unit draw onto -1.25 to 1.25.
    return 2.5f * RandomUnitFloat() - 1.25f;
}

}  // namespace

tFx_ADDBlast* tFx_ADDBlast::Create(float duration)
{
    return new (std::nothrow) tFx_ADDBlast(duration);
}

tFx_ADDBlast::tFx_ADDBlast(float duration) : fDuration(duration), fStartTime(tFxSystem::fNow)
{
    fCull = true;
    gTexture.Acquire();
}

nFxSprite::tCell tFx_ADDBlast::FlashCell(int32_t frame)
{
    const float c = static_cast<float>(frame % 4), r = static_cast<float>(frame / 4);
    // Frame 5 is column 1, row 1: u runs from 64/256 to 127/256 and v from 191/256 down to
    // 128/256.
    return {64 * c / 256.0f, (255 - 64 * r) / 256.0f, (64 * c + 63) / 256.0f, (192 - 64 * r) / 256.0f};
}

void tFx_ADDBlast::Setup(const tVector3& a, const tVector3& b, float scale)
{
    Start();
    // Repeated calls with the same blast point keep the scattered bursts where they are; only the
    // source moves with the ship.
    if (b != fBursts[0]) {
        fBursts[0] = b;
        for (size_t i = 1; i < fBursts.size(); ++i) {
            // Separate statements fix the order of the draws, which C++ leaves open between
            // constructor arguments.
            const float z = Scatter();
            const float y = Scatter();
            const float x = Scatter();
            fBursts[i] = b + tVector3(x, y, z);
        }
        fProgress = scale;
        fPosition = b;
    }
    fSource = a;
}

void tFx_ADDBlast::Update()
{
    fRadius = (fSource - fBursts[0]).mLength() * 0.5f;
}

void tFx_ADDBlast::Draw(tView3D& view)
{
    if (!IsStarted())
        return;
    {
        // The inner block ends the life of these settings before camera space is left.
        nFxSprite::tSpriteSettings settings(view, 5, true);
        const float age = std::min(tFxSystem::fNow - fStartTime, fDuration);
        for (size_t i = 0; i < fBursts.size(); ++i) {
            // At age 0.6 the four ages are 0.6, 0.35, 0.1 and -0.15, so only the second and third
            // bursts draw.
            fAges[i] = age - kStagger * static_cast<float>(i);
            const float s = fAges[i];
            if (!(s > 0.0f && s <= kBurstTime))
                continue;
            DrawFlash(view, fBursts[i], s);
            DrawStreak(view, fBursts[i], s);
            DrawStreak(view, fBursts[i], s * 0.5f);
        }
    }
    nFxSprite::LeaveCameraSpace(view);
}

void tFx_ADDBlast::DrawFlash(tView3D& view, const tVector3& at, float age) const
{
    const tVector3 p = nFxSprite::EnterCameraSpace(view, at);
    // Age 0.25 gives 7.5, so frame 7; at the full 0.5 the result is 15, past the last frame.
    const int32_t frame = static_cast<int32_t>(15.0f * (age / kBurstTime));
    if (frame >= 15)
        return;
    const nFxSprite::tCell c = FlashCell(frame);
    const float h = kFlashHalfSize;
    view.mBindTexture(gTexture.Handle());
    view.mColor(1.0f, 1.0f, 1.0f);
    if (!view.mBegin(7))
        return;
    nFxSprite::Corner(view, c.fU0, c.fV0, p.fX - h, p.fY - h, p.fZ);
    nFxSprite::Corner(view, c.fU1, c.fV0, p.fX + h, p.fY - h, p.fZ);
    nFxSprite::Corner(view, c.fU1, c.fV1, p.fX + h, p.fY + h, p.fZ);
    nFxSprite::Corner(view, c.fU0, c.fV1, p.fX - h, p.fY + h, p.fZ);
    view.mEnd();
}

void tFx_ADDBlast::DrawStreak(tView3D& view, const tVector3& at, float age) const
{
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    const tVector3 d = at - fSource;
    const float len = d.mLength();
    // Equal points have no direction, and the division below needs a length.
    if (len == 0.0f)
        return;
    const tVector3 dir = d / len;
    tVector3 near(0, 0, 0), far(0, 0, 1);
    tFxSystem::fCameraMatrix.mInverseTransformPoint(&near);
    tFxSystem::fCameraMatrix.mInverseTransformPoint(&far);
    // far - near is the camera's z axis in world space, so the strip's width lies across both the
    // view and the flight.
    tVector3 side = (far - near).mCross(dir);
    tVector3 up = side.mCross(dir);
    side.mNormalize();
    up.mNormalize();
    const tMatrix4 object = nFxBeam::Frame(side, up, dir, fSource);
    view.mSetObjectMatrix(&object);
    // The front covers the whole distance in 0.5 seconds. Over 20 units at age 0.25, L is 10 and
    // the streak spans 10 back to 2.5.
    const float L = 2.0f * len * age;
    const float tail = std::min(L, 7.5f);
    if (L <= 1.0f)
        return;
    view.mBindTexture(gTexture.Handle());
    view.mColor(1.0f, 1.0f, 1.0f);
    if (!view.mBegin(7))
        return;
    nFxSprite::Corner(view, kStreak.fU0, kStreak.fV1, -0.1f, 0, L);
    nFxSprite::Corner(view, kStreak.fU0, kStreak.fV0, 0.1f, 0, L);
    nFxSprite::Corner(view, kStreak.fU1, kStreak.fV0, 0.1f, 0, L - tail);
    nFxSprite::Corner(view, kStreak.fU1, kStreak.fV1, -0.1f, 0, L - tail);
    view.mEnd();
}
