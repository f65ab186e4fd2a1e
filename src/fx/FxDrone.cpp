/*
 * Turns a stream of head positions into a fading smoke tube with a model and a glow at its front.
 * Setup stores the newest position and velocity, Update copies that position into a ring as the
 * effect clock advances and derives the bounding sphere from the ring, and Draw reads both.
 * fLastSample is the sampling clock while the drone is attached and the start of the fade
 * afterwards. fTrailIndex is the next slot to write, which also holds the oldest sample.
 */
#include "fx/FxDrone.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxSystem.h"
#include "fx/Visual3DModel.h"
#include "fx/present/FxState.h"
#include "fx/present/Visual3D.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kDroneTexture = 0;
// The trail narrows over its last ten segments, from the integer part of 64 × 0.85.
constexpr int32_t kTaperStart = 54;

// Divides texels by 256. The rows pass the larger v first, so fV0 is the glow's upper edge and the
// trail's dark old end.
constexpr nFxSprite::tCell Rect(float ua, float va, float ub, float vb)
{
    return {ua / 256.0f, va / 256.0f, ub / 256.0f, vb / 256.0f};
}

}  // namespace

const std::array<tFx_Drone::tRow, 5> tFx_Drone::kRows{{
    {Rect(128, 255, 191, 192), Rect(0, 255, 21, 128)},
    {Rect(192, 255, 255, 192), Rect(22, 255, 43, 128)},
    {Rect(128, 191, 191, 128), Rect(44, 255, 65, 128)},
    {Rect(192, 191, 255, 128), Rect(66, 255, 87, 128)},
    {Rect(192, 127, 255, 64), Rect(88, 255, 109, 128)},
}};

tFx_Drone* tFx_Drone::Create(int32_t variant)
{
    return new (std::nothrow) tFx_Drone(variant);
}

int32_t tFx_Drone::RowOf(int32_t variant)
{
    switch (variant) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 4;
    case 5:
        return 3;
    // Any other number, 4 and negatives included, lands on row 1, so fRow is always a valid index
    // into kRows.
    default:
        return 1;
    }
}

float tFx_Drone::WidthAt(int32_t segment)
{
    const int32_t end = segment + 1;
    if (end < kTaperStart)
        return kTrailWidth;
    // Segment 53 ends at sample 54 and gets 1.001 × 0.4 = 0.4004; segment 62, the last, gets
    // (1.001 - 0.9) × 0.4 = 0.0404, so the tube keeps some width at the drone.
    return (1.001f - static_cast<float>(end - kTaperStart) / 10.0f) * kTrailWidth;
}

tFx_Drone::tFx_Drone(int32_t variant) : fRow(RowOf(variant)), fLastSample(tFxSystem::fNow)
{
    fCull = true;
    // A null holder leaves fModel null, and Draw then shows the trail and glow alone.
    if (t3DVisual** holder = CreateSunVisual(kModelName))
        fModel = *holder;
}

tFx_Drone::~tFx_Drone()
{
    if (fModel != nullptr && fModel->mRelease())
        delete fModel;
}

void tFx_Drone::Setup(const tVector3& a, const tVector3& b, float scale)
{
    Start();
    fHead = a;
    fTail = b;
    fScale = scale;
}

void tFx_Drone::Update()
{
    const float now = tFxSystem::fNow;
    if (!fAttached) {
        // fLastSample stands still once detached, so the fade counts from the last stored sample:
        // 0.48 s after it, fTrailFade is 0.5.
        const float t = now - fLastSample;
        if (t >= kFadeTime) {
            fTrailOn = false;
            // Played out: nothing is left to draw.
            Finish();
        } else {
            fTrailFade = 1.0f - t / kFadeTime;
        }
        return;
    }
    fTrailFade = 1.0f;
    // The ring fills only once the drone has a position.
    if (!fStarted)
        return;
    // An index of -1 marks an unfilled ring. Filling it with the head keeps the trail from
    // stretching back to the origin.
    if (fTrailIndex < 0) {
        fTrail.fill(fHead);
        fTrailIndex = 0;
        fLastSample = now;
    } else {
        // Advances by the fixed step and keeps the remainder: 0.1 s after the last sample it
        // stores three, all at the current head, and leaves 0.01 s for the next call.
        while (now - fLastSample > kSampleStep) {
            fTrail[static_cast<size_t>(fTrailIndex)] = fHead;
            fTrailIndex = (fTrailIndex + 1) % kSamples;
            fLastSample += kSampleStep;
        }
    }
    tVector3 sum(0, 0, 0);
    for (const tVector3& sample : fTrail)
        sum += sample;
    fPosition = sum / static_cast<float>(kSamples);
    float radius = 0.0f;
    for (const tVector3& sample : fTrail)
        radius = std::max(radius, (sample - fPosition).mLength());
    fRadius = radius;
}

void tFx_Drone::Draw(tView3D& view)
{
    if (!IsStarted())
        return;
    // Comes before the attached test so that the trail still draws while it fades.
    if (fTrailOn)
        DrawTrail(view);
    if (!fAttached)
        return;
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    const bool additive = view.mSetAdditive(false);
    const int32_t cull = view.mSetCullMode(1);
    const int32_t shade = view.mSetShadeMode(5);
    const int32_t front = view.mSetFrontFace(7);
    const bool hint = view.mSetHintFlag(true);
    view.mBindTexture(0);
    if (fModel != nullptr) {
        tVector3 dir = fTail;
        dir.mNormalize();
        tMatrix4 object = nFxBeam::BoltMatrix({0, 0, 0}, dir);
        object.mRotateY(-2048);
        object.mTranslateLocal(1.0f, 0.0f, 0.0f);
        object.mTranslateGlobal(fHead.fX, fHead.fY, fHead.fZ);
        view.mSetObjectMatrix(&object);
        fModel->mDraw(&view, 0.0f, 0);
    }
    // The model's draw can leave other depth state behind, and the glow needs the pass's own.
    tFxSystem::SetPassDepthState(view);
    view.mSetCullMode(0);
    view.mSetAdditive(true);
    view.mBindTexture(tFxSystem::fTextures[kDroneTexture]);
    const tVector3 p = nFxSprite::EnterCameraSpace(view, fHead);
    const nFxSprite::tCell& glow = kRows[static_cast<size_t>(fRow)].fGlow;
    const float h = kGlowHalfSize;
    view.mColor(1.0f, 1.0f, 1.0f);
    if (view.mBegin(7)) {
        nFxSprite::Corner(view, glow.fU0, glow.fV0, p.fX - h, p.fY + h, p.fZ);
        nFxSprite::Corner(view, glow.fU1, glow.fV0, p.fX + h, p.fY + h, p.fZ);
        nFxSprite::Corner(view, glow.fU1, glow.fV1, p.fX + h, p.fY - h, p.fZ);
        nFxSprite::Corner(view, glow.fU0, glow.fV1, p.fX - h, p.fY - h, p.fZ);
        view.mEnd();
    }
    view.mColor(1.0f, 1.0f, 1.0f);
    view.mSetHintFlag(hint);
    view.mSetFrontFace(front);
    view.mSetFillMode(10);
    view.mSetShadeMode(shade);
    view.mSetCullMode(cull);
    view.mSetAdditive(additive);
    nFxSprite::LeaveCameraSpace(view);
}

void tFx_Drone::DrawTrail(tView3D& view)
{
    if (!fTrailOn || fTrailIndex < 0)
        return;
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    const bool additive = view.mSetAdditive(true);
    const int32_t cull = view.mSetCullMode(1);
    const int32_t shade = view.mSetShadeMode(5);
    view.mBindTexture(tFxSystem::fTextures[kDroneTexture]);
    if (view.mBegin(7)) {
        float previous = kTrailWidth;
        // Walks from the oldest sample to the newest, 63 segments for 64 samples, so brightness
        // ends at 63/64 of the fade.
        for (int32_t i = 0; i < kSamples - 1; ++i) {
            const tVector3& p = fTrail[static_cast<size_t>((fTrailIndex + i) % kSamples)];
            const tVector3& q = fTrail[static_cast<size_t>((fTrailIndex + i + 1) % kSamples)];
            const float a0 = static_cast<float>(i) / kSamples * fTrailFade;
            const float a1 = static_cast<float>(i + 1) / kSamples * fTrailFade;
            const float width = WidthAt(i);
            // A skipped segment leaves the width alone, so the next one drawn starts as wide as
            // the last one ended.
            if (DrawSegment(view, p, q, previous, width, a0, a1))
                previous = width;
        }
        view.mEnd();
    }
    view.mSetShadeMode(shade);
    view.mSetCullMode(cull);
    view.mSetAdditive(additive);
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

bool tFx_Drone::DrawSegment(tView3D& view, const tVector3& p, const tVector3& q, float w0, float w1, float a0,
                            float a1) const
{
    const tVector3 d = q - p;
    if (d.mLength() == 0.0f)
        return false;
    tVector3 n = d.mCross({0, 0, 1});
    n.mNormalize();
    const tVector3 o0 = n * (0.35f * w0), o1 = n * (0.35f * w1);
    const tVector3 z0(0, 0, w0), z1(0, 0, w1);
    const nFxSprite::tCell& r = kRows[static_cast<size_t>(fRow)].fTrail;
    const float ua = r.fU0, ub = r.fU1, um = (ua + ub) / 2.0f;
    // The v coordinate follows brightness, so a fading trail also slides towards fV0: in row 0 a
    // brightness of 0.5 gives 191.5/256.
    const float vp = r.fV0 + (r.fV1 - r.fV0) * a0, vq = r.fV0 + (r.fV1 - r.fV0) * a1;
    struct tCorner {
        tVector3 fAt;
        float fU;
        bool fAtQ;
    };
    // Four faces join the top and bottom, a full width away along z, to the sides at 0.35 of it.
    // Both sides use the strip's middle u, so neighbouring faces meet there without a seam.
    const tCorner corners[16] = {
        {p + z0, ua, false}, {p + o0, um, false}, {q + o1, um, true}, {q + z1, ua, true},
        {p - o0, um, false}, {p + z0, ub, false}, {q + z1, ub, true}, {q - o1, um, true},
        {p + o0, um, false}, {p - z0, ub, false}, {q - z1, ub, true}, {q + o1, um, true},
        {p - z0, ua, false}, {p - o0, um, false}, {q - o1, um, true}, {q - z1, ua, true},
    };
    for (const tCorner& c : corners) {
        const float a = c.fAtQ ? a1 : a0;
        view.mColor(a, a, a);
        view.mTexCoord(c.fU, c.fAtQ ? vq : vp);
        view.mVertex(c.fAt.fX, c.fAt.fY, c.fAt.fZ);
    }
    return true;
}
