/*
 * Plays a blast in stages set by the elapsed fraction of its duration: a flash at the source in
 * the first quarter, a ring of bolts sweeping round the centre until three quarters, then a flash
 * at the impact. The ring's size is fixed at construction, but the ship lookup is repeated at each
 * draw to find the impact point in the world. When that lookup fails, the source flash is all that
 * can appear.
 */
#include "fx/FxVortaneBlast.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/FxVortane.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr int32_t kVortaneBlastTexture = 4;
constexpr float kTwoPi = 2.0f * tFx_VortaneBlast::kPi;
constexpr int32_t kLastFlashFrame = 10;
constexpr float kRadiusWithoutShip = 10.0f;

// Flash frame f: cell f of fx4's 4 × 4 atlas of 64 texels.
constexpr std::array<nFxSprite::tCell, 12> kFlashFrames = nFxSprite::AtlasCells<12>(4, 64, 64);

// The angle in [0, 2π): whole turns dropped from an angle beyond a turn either way, a
// turn added to a negative one.
float OneTurn(float angle)
{
    // The product is the angle in turns, and trunc drops whole ones toward zero: 7.0 becomes about
    // 0.717, and -7.0 becomes -0.717, which the next step lifts to about 5.566.
    if (std::fabs(angle) > kTwoPi)
        angle -= std::trunc(angle * (1.0f / tFx_VortaneBlast::kPi) * 0.5f) * kTwoPi;
    return angle < 0.0f ? angle + kTwoPi : angle;
}

}  // namespace

const std::array<nFxSprite::tCell, 12>& tFx_VortaneBlast::FlashFrames()
{
    return kFlashFrames;
}

tFx_VortaneBlast* tFx_VortaneBlast::Create(float duration, int32_t shipID, tFxShipLookup ship, const tVector3& impact,
                                           float extra)
{
    return new (std::nothrow) tFx_VortaneBlast(duration, shipID, std::move(ship), impact, extra);
}

tFx_VortaneBlast::tFx_VortaneBlast(float duration, int32_t shipID, tFxShipLookup ship, const tVector3& impact,
                                   float extra)
    : fDuration(duration),
      fStartTime(tFxSystem::fNow),
      fBlastRadius(kRadiusWithoutShip + extra),
      fImpact(impact),
      fShipID(shipID),
      fShip(std::move(ship))
{
    float radius = 0.0f;
    tVector3 world;
    // The member is called because the parameter has already been moved from. A ship that is found
    // replaces the default of 10 + extra with its own radius + extra.
    if (fShip && fShip(fShipID, fImpact, radius, world))
        fBlastRadius = radius + extra;
}

void tFx_VortaneBlast::Setup(const tVector3& source, const tVector3& centre, float value)
{
    Start();
    fSource = source;
    fCentre = centre;
    fValue = value;
    // Takes in both the source's distance from the centre and the ring's widest reach.
    fRadius = std::max((source - centre).mLength(), fBlastRadius);
}

float tFx_VortaneBlast::Heading(const tVector3& v)
{
    return v.fX == 0.0f ? kPi / 2.0f : std::atan2(v.fY, v.fX);
}

// Goes the longer way round. From 0.5 to 1.5 the difference is 1, so the sweep is 1 - 2π, about
// -5.283, and ends at -4.783, the same heading as 1.5. Equal angles give a full turn. The result
// can leave the range 0 to 2π, which a rotation does not mind.
float tFx_VortaneBlast::SweepAngle(float a1, float a2, float s)
{
    a1 = OneTurn(a1);
    a2 = OneTurn(a2);
    const float delta = a2 - a1;
    if (std::fabs(delta) > kPi)
        return a1 + delta * s;
    return a1 + (a1 > a2 ? delta + kTwoPi : delta - kTwoPi) * s;
}

int32_t tFx_VortaneBlast::FlashFrame(float s)
{
    // Written as a negated comparison so that a NaN also lands on the last frame. Below 1, eleven
    // equal steps give frames 0 to 10, so 0.5 gives 5, and the max keeps a negative s from
    // indexing before the table.
    if (!(s < 1.0f))
        return kLastFlashFrame;
    return std::max(static_cast<int32_t>(s * 11.0f), 0);
}

void tFx_VortaneBlast::DrawFlash(tView3D& view, const tVector3& at, float s, float size) const
{
    const tVector3 p = nFxSprite::EnterCameraSpace(view, at);
    view.mBindTexture(tFxSystem::fTextures[kVortaneBlastTexture]);
    const nFxSprite::tCell& c = kFlashFrames[static_cast<size_t>(FlashFrame(s))];
    nFxSprite::UprightQuad(view, {c.fU0, c.fV1, c.fU1, c.fV0}, p, 5.0f * size);
}

void tFx_VortaneBlast::DrawRing(tView3D& view, float angle, float s) const
{
    // The ring opens from nothing to the full blast radius at s = 0.5 and closes again, while the
    // offset carries it from one side of the centre to the other.
    const float r = fBlastRadius * std::sin(s * kPi);
    const float offset = s * fBlastRadius * 2.0f;
    tMatrix4 frame{1};
    frame.mRotateZRad(angle);
    // The shift follows the rotation, so it runs along the turned x axis, from +fBlastRadius at s
    // = 0 to -fBlastRadius at s = 1. The move to the centre comes last and is not rotated.
    frame.mTranslateLocal(fBlastRadius - offset, 0.0f, 0.0f);
    frame.mTranslateGlobal(fCentre.fX, fCentre.fY, fCentre.fZ);
    const float tilt = std::sin(s * kPi), roll = std::cos(s * kPi);
    for (int32_t k = 0; k < kRingBolts; ++k) {
        const float phi = static_cast<float>(k) * kPi * 0.0833333358f * 2.0f;
        const tVector3 p(0.0f, std::cos(phi) * r, std::sin(phi) * r);
        // A unit vector: bolts point outward at s = 0, along the ring's travel at 0.5 and inward
        // at 1.
        const tVector3 q(-tilt, roll * std::cos(phi), roll * std::sin(phi));
        tVector3 at, ahead;
        // Transforming a second point and subtracting gives the turned direction with the
        // translation cancelled.
        const tVector3 tip = p + q;
        frame.mTransformPointTo(&at, &p);
        frame.mTransformPointTo(&ahead, &tip);
        view.mBindTexture(tFxSystem::fTextures[kVortaneBlastTexture]);
        tFx_Vortane::DrawBolt(view, at, ahead - at);
    }
}

void tFx_VortaneBlast::Draw(tView3D& view)
{
    if (!fStarted || !fAttached)
        return;
    {
        nFxSprite::tSpriteSettings settings(view, 5, true);
        // The cap holds the fraction at 1 once time is up, so the last impact frame stays until
        // the effect ends.
        const float elapsed = std::min(tFxSystem::fNow - fStartTime, fDuration);
        const float f = fDuration > 0.0f ? elapsed / fDuration : 1.0f;
        view.mSetCameraMatrix(&nFxSprite::Identity());
        view.mSetObjectMatrix(&nFxSprite::Identity());
        const float a1 = Heading(fSource - fCentre);
        if (f < 0.25f)
            DrawFlash(view, fSource, f * 4.0f, f * 4.0f * 1.5f);
        float radius = 0.0f;
        tVector3 impact;
        if (fShip && fShip(fShipID, fImpact, radius, impact)) {
            // The ring finishes on the negative side of its axis, so half a turn is added to make
            // that side face the impact.
            const float a2 = Heading(impact - fCentre) + kPi;
            if (f > 0.75f) {
                // Maps the last quarter onto 0 to 1: a fraction of 0.875 gives 0.5.
                const float s = ((f - 1.0f) + 0.25f) * 4.0f;
                DrawFlash(view, impact, s, s * 2.5f);
            }
            if (f < 0.75f) {
                const float s = f * (1.0f / 0.75f);
                DrawRing(view, SweepAngle(a1, a2, s), s);
            }
        }
    }
    nFxSprite::LeaveCameraSpace(view);
}
