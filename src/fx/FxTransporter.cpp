/*
 * Draws a stream of sparkles whose random offsets and colours are fixed at construction, while
 * place and brightness are worked out afresh from the effect clock at each draw. Draw sets both
 * matrices to the identity because DrawParticle moves each point into camera space itself. The
 * sprite settings end with their inner block, before LeaveCameraSpace.
 */
#include "fx/FxTransporter.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float kTip = 0.25f;

}  // namespace

tFx_Transporter* tFx_Transporter::Create(float duration)
{
    return new (std::nothrow) tFx_Transporter(duration);
}

tFx_Transporter::tFx_Transporter(float duration) : fDuration(duration), fBirthTime(tFxSystem::fNow)
{
    fCull = true;
    for (tParticle& particle : fParticles) {
        // The draw order, offset x, y, z and then the three colour channels, decides what a given
        // generator state produces. A draw of 0.5 gives offset 0 or channel 0.625.
        for (float* c : {&particle.fOffset.fX, &particle.fOffset.fY, &particle.fOffset.fZ})
            *c = 2.0f * RandomUnitFloat() - 1.0f;
        for (float* c : {&particle.fColour.fX, &particle.fColour.fY, &particle.fColour.fZ})
            *c = 1.0f - 0.75f * RandomUnitFloat();
    }
}

void tFx_Transporter::Setup(const tVector3& source, const tVector3& target, float scale)
{
    Start();
    fSource = source;
    fTarget = target;
    fScale = scale;
    fLength = (target - source).mLength();
    // The floor of 1 keeps a usable radius when the points are equal, since the sparkles still
    // scatter about them.
    fRadius = std::max(fLength * 0.5f, 1.0f);
    fPosition = (source + target) * 0.5f;
}

void tFx_Transporter::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    view.mSetCameraMatrix(&nFxSprite::Identity());
    view.mSetObjectMatrix(&nFxSprite::Identity());
    {
        nFxSprite::tSpriteSettings settings(view, 5, true);
        view.mBindTexture(0);
        for (int32_t i = 0; i < kParticles; ++i)
            DrawParticle(view, i);
    }
    nFxSprite::LeaveCameraSpace(view);
}

void tFx_Transporter::DrawParticle(tView3D& view, int32_t i)
{
    const float t = (tFxSystem::fNow - fBirthTime) / fDuration;
    // Past the duration, and a duration of 0, draw nothing.
    if (!(t <= 1.0f))
        return;
    const auto index = static_cast<float>(i);
    const float f = index / 100.0f;
    const float k = 100.0f * t;
    // Brightness climbs from sparkle 0 to a peak at k and falls off beyond it: at half time k is
    // 50, so sparkle 25 gets about 0.5. The 0.001 avoids 0/0 for sparkle 0 at the start.
    const float w = index <= k ? index / (k + 0.001f) : 1.0f - (index - k) / ((100.0f - k) + 0.001f);
    const tParticle& particle = fParticles[static_cast<size_t>(i)];
    tVector3 p = fSource + (fTarget - fSource) * f + particle.fOffset;
    // The 4096 table steps cover half a turn, so the lift is 0 at the source and peaks at sparkle
    // 50, by 1 at scale 0 and 2 at scale 10.
    p.fZ += (fScale * 0.1f + 1.0f) * SinTable(static_cast<int16_t>(std::trunc(f * 4096.0f)));
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    const tVector3 c = particle.fColour * ((t > 0.5f ? 1.0f - t : t) * w);
    const tVector3 centre(std::min(c.fX * 1.5f, 1.0f), std::min(c.fY * 1.5f, 1.0f), std::min(c.fZ * 1.5f, 1.0f));
    const tVector3 tip = c * 0.5f;
    if (!view.mBegin(4))
        return;
    // Four triangles share the bright centre and run to dimmer tips. The tips are offset after the
    // camera transform, so the sparkle lies flat to the view.
    for (const float dy : {-kTip, kTip})
        for (const float dx : {-kTip, kTip}) {
            view.mColor(centre.fX, centre.fY, centre.fZ);
            view.mVertex(p.fX, p.fY, p.fZ);
            view.mColor(tip.fX, tip.fY, tip.fZ);
            view.mVertex(p.fX + dx, p.fY, p.fZ);
            view.mVertex(p.fX, p.fY + dy, p.fZ);
        }
    view.mEnd();
}
