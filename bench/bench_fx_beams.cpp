// Beam and bolt effects: the effects pass over 500 live effects of the beam family mixed
// (Lumenar beams, fusion shots and tractor beams of length 50 to 300 in view, QXL wave and
// pulse pairs, transporters, and a Vortane blast in every 20), updated and drawn into the
// counting view, against a plain loop over arrays that makes the same frames, angles,
// camera and object transforms, local draws, setting changes and vertex calls into the
// same view; and the Vortane blast alone (its ring of 12 bolts, 48 quads a frame) against
// the same plain loop.
#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CountingView3D.h"
#include "Ratio.h"
#include "fx/FxBeam.h"
#include "fx/FxFusionCannon.h"
#include "fx/FxLumenar.h"
#include "fx/FxQXLPulse.h"
#include "fx/FxQXLWave.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"
#include "fx/FxTractor.h"
#include "fx/FxTransporter.h"
#include "fx/FxVortane.h"
#include "fx/FxVortaneBlast.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// Measures the effects pass of tFxSystem against hand-written drawing of the same scene.
// Placements chooses kinds, end points and values; Make turns them into live effects and, side by
// side, into the arrays of tPlain. Each round then draws the live effects through DrawEffects and
// the arrays through PlainPass, which hands every placement to the Plain function of its kind.
// Both sides read the clock, camera matrix and textures held statically in tFxSystem, so the view
// must be opened and the clock set before Make, and the clock moved on before timing.
constexpr int32_t kMixed = 500;
constexpr float kPi = tFx_VortaneBlast::kPi;

enum tKind : int32_t { kLumenar, kFusion, kTractor, kWave, kPulse, kTransporter, kBlast };

// For a blast fFrom is the source and fTo the centre of the ring's path; for the other kinds they
// are the two ends of the beam. The meaning of fValue depends on the kind: growth and fading for a
// Lumenar beam, brightness for a wave, the divisor of the flight time for a pulse.
struct tPlaced {
    tKind fKind;
    tVector3 fFrom, fTo;
    float fValue;
};

// Every 20th a blast; the rest cycle through the beams, a wave and its pulse, and a
// transporter.
std::vector<tPlaced> Placements()
{
    constexpr tKind kCycle[] = {kLumenar, kFusion, kTractor, kWave, kPulse, kTransporter};
    std::vector<tPlaced> placed;
    // Of the 500 placements 25 are blasts. As an example, i = 25 gives 25 % 6 = 1, a fusion shot,
    // with length 50 + 3 * 25 = 125, a start at z = -325 and the value 0.5.
    for (int32_t i = 0; i < kMixed; ++i) {
        const float a = static_cast<float>(i) * 0.37f;
        const float length = 50.0f + static_cast<float>(i % 11) * 25.0f;
        const tVector3 from{std::cos(a) * 40.0f, std::sin(a) * 30.0f, -300.0f - static_cast<float>(i % 50)};
        const tVector3 to = from + tVector3{std::cos(a * 3.0f), std::sin(a * 3.0f), 0.1f} * length;
        const tKind kind = i % 20 == 19 ? kBlast : kCycle[i % 6];
        // A pulse always gets 1 because PlainPulse divides by the value, and i % 10 would give 0
        // for some pulses, such as i = 10.
        placed.push_back({kind, from, to, kind == kPulse ? 1.0f : static_cast<float>(i % 10) * 0.1f});
    }
    return placed;
}

// What the blasts ask of their ship: one at the centre, radius 20.
bool Ship(int32_t, const tVector3& local, float& radius, tVector3& world)
{
    radius = 20.0f;
    world = local;
    return true;
}

// The baseline's settings: changed and put back in the order the effects use.
struct tPlainSettings {
    tPlainSettings(tView3D& view, int32_t shade, bool hint)
        : fView(view),
          fHintSet(hint),
          fAdditive(view.mSetAdditive(true)),
          fCull(view.mSetCullMode(0)),
          fShade(view.mSetShadeMode(shade))
    {
        if (hint)
            fHint = view.mSetHintFlag(true);
    }
    ~tPlainSettings()
    {
        if (fHintSet)
            fView.mSetHintFlag(fHint);
        fView.mSetAdditive(fAdditive);
        fView.mSetCullMode(fCull);
        fView.mSetShadeMode(fShade);
    }
    // The initialisers run in the order of these declarations, so moving fAdditive, fCull or
    // fShade would change the order of the calls made on the view.
    tView3D& fView;
    bool fHintSet, fAdditive;
    int32_t fCull, fShade;
    bool fHint = false;
};

// Set as both camera and object matrix when vertices are already in camera space. Points drawn
// that way are first put through tFxSystem::fCameraMatrix by hand.
const tMatrix4 kIdentity{1};

tMatrix4 Columns(const tVector3& x, const tVector3& y, const tVector3& z, const tVector3& t)
{
    // Each group of four holds one output coordinate, so x, y, z and t stand as columns: the local
    // origin lands on t, and the local point (0, 0, 1) on t + z.
    const float e[16] = {x.fX, y.fX, z.fX, t.fX, x.fY, y.fY, z.fY, t.fY, x.fZ, y.fZ, z.fZ, t.fZ, 0, 0, 0, 1};
    tMatrix4 m(e);
    m.mSet3x4(1);
    return m;
}

// Builds a frame whose local z runs along d, which must have length 1. The side vector lies in the
// XY plane at right angles to d, and up is at right angles to both: d = (1, 0, 0) gives side (0,
// 1, 0) and up (0, 0, -1). A d with a z part makes side shorter than 1, so both need normalising.
tMatrix4 PlainBolt(const tVector3& at, const tVector3& d)
{
    tVector3 side(-d.fY, d.fX, 0.0f);
    tVector3 up = side.mCross(d);
    side.mNormalize();
    up.mNormalize();
    return Columns(side, up, d, at);
}

// The texture coordinate goes first because a vertex takes the one current when it is issued.
void UV(tView3D& view, float u, float v, float x, float y, float z)
{
    view.mTexCoord(u, v);
    view.mVertex(x, y, z);
}

// A camera-space quad, (u0, v0) at its bottom left.
void Square(tView3D& view, const tVector3& p, float h, float u0, float v0, float u1, float v1)
{
    view.mColor(1, 1, 1);
    // A refused mBegin means no vertices and no matching mEnd; the other drawing functions keep to
    // this as well.
    if (!view.mBegin(7))
        return;
    UV(view, u0, v0, p.fX - h, p.fY - h, p.fZ);
    UV(view, u1, v0, p.fX + h, p.fY - h, p.fZ);
    UV(view, u1, v1, p.fX + h, p.fY + h, p.fZ);
    UV(view, u0, v1, p.fX - h, p.fY + h, p.fZ);
    view.mEnd();
}

void PlainBoltAt(tView3D& view, const tVector3& at, tVector3 d)
{
    d.mNormalize();
    // The animation runs through 8 frames four times a second. The frames are 64 by 32 texels,
    // four to a row, with v falling from row to row: frame 5 is column 1, row 1, so u runs from
    // 64/256 to 127/256 and v from 31/256 to 0.
    const float cycles = tFxSystem::fNow * 4.0f, a = cycles - std::floor(cycles);
    const int32_t f = a < 1.0f ? static_cast<int32_t>(std::floor(a * 8.0f)) : 7;
    const int32_t c = f % 4, r = f / 4;
    const float us = static_cast<float>(64 * c) / 256.0f, vs = static_cast<float>(63 - 32 * r) / 256.0f;
    const float ue = static_cast<float>(64 * c + 63) / 256.0f, ve = static_cast<float>(32 - 32 * r) / 256.0f;
    const float vm = (vs + ve) / 2.0f, w = 0.5f, l = 2.0f;
    const tMatrix4 object = PlainBolt(at, d);
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&object);
    view.mColor(1, 1, 1);
    if (view.mBegin(7)) {
        // The bolt is two crossed strips along local z, one spread in x and one in y. Each is
        // split at the axis, where v is vm, so every bolt takes four quads.
        UV(view, us, ve, -w, 0, -l), UV(view, us, vm, 0, 0, -l), UV(view, ue, vm, 0, 0, l), UV(view, ue, ve, -w, 0, l);
        UV(view, us, vm, 0, 0, -l), UV(view, us, vs, w, 0, -l), UV(view, ue, vs, w, 0, l), UV(view, ue, vm, 0, 0, l);
        UV(view, us, ve, 0, -w, -l), UV(view, us, vm, 0, 0, -l), UV(view, ue, vm, 0, 0, l), UV(view, ue, ve, 0, -w, l);
        UV(view, us, vm, 0, 0, -l), UV(view, us, vs, 0, w, -l), UV(view, ue, vs, 0, w, l), UV(view, ue, vm, 0, 0, l);
        view.mEnd();
    }
    // Square expects camera-space corners, so both matrices must be neutral before the glow is
    // drawn. The glow sits one unit ahead of the bolt's middle and faces the viewer.
    view.mSetCameraMatrix(&kIdentity);
    view.mSetObjectMatrix(&kIdentity);
    tVector3 glow = at + d * 1.0f;
    tFxSystem::fCameraMatrix.mTransformPoint(&glow);
    Square(view, glow, 0.5f, 224 / 256.0f, 95 / 256.0f, 255 / 256.0f, 64 / 256.0f);
}

// Brings an angle into the range 0 to 2 pi by dropping whole turns and then lifting negative
// results: 7 becomes about 0.717, and -1 about 5.283.
float Turn(float a)
{
    if (std::fabs(a) > 2.0f * kPi)
        a -= std::trunc(a * (1.0f / kPi) * 0.5f) * 2.0f * kPi;
    return a < 0.0f ? a + 2.0f * kPi : a;
}

float Heading(const tVector3& v)
{
    return v.fX == 0.0f ? kPi / 2.0f : std::atan2(v.fY, v.fX);
}

void PlainFlash(tView3D& view, const tVector3& at, float s, float k)
{
    view.mSetCameraMatrix(&kIdentity);
    view.mSetObjectMatrix(&kIdentity);
    tVector3 p = at;
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    view.mBindTexture(tFxSystem::fTextures[4]);
    // Progress s picks one of 11 frames, four to a row, and the last one holds from s = 1 on. For
    // s = 0.5 this is frame 5, column 1 and row 1, with v from 191/256 at the bottom to 128/256 at
    // the top.
    const int32_t f = s < 1.0f ? std::max(static_cast<int32_t>(s * 11.0f), 0) : 10;
    const int32_t c = f % 4, r = f / 4;
    Square(view, p, 5.0f * k, static_cast<float>(64 * c) / 256.0f, static_cast<float>(255 - 64 * r) / 256.0f,
           static_cast<float>(64 * c + 63) / 256.0f, static_cast<float>(192 - 64 * r) / 256.0f);
}

// The blast's draw, its radius R, from its start time.
void PlainBlast(tView3D& view, const tVector3& source, const tVector3& centre, float start, float radius)
{
    {
        tPlainSettings settings(view, 5, true);
        // The share of the 2.5 second life gone by, held at 1 afterwards. With the clock at 4.0
        // and a start at 3.3 it is 0.28, so neither flash is drawn and only the ring is timed.
        const float f = std::min(tFxSystem::fNow - start, 2.5f) / 2.5f;
        view.mSetCameraMatrix(&kIdentity);
        view.mSetObjectMatrix(&kIdentity);
        const float a1 = Heading(source - centre);
        if (f < 0.25f)
            PlainFlash(view, source, f * 4.0f, f * 6.0f);
        float r = 0;
        tVector3 impact;
        Ship(0, {20, 0, 0}, r, impact);
        // Half a turn is added because the ring ends at -radius on its local x axis. That places
        // its end on the side of the impact, just as its start at +radius lies towards the source.
        const float a2 = Heading(impact - centre) + kPi;
        if (f > 0.75f) {
            const float s = ((f - 1.0f) + 0.25f) * 4.0f;
            PlainFlash(view, impact, s, s * 2.5f);
        }
        if (f < 0.75f) {
            const float s = f * (1.0f / 0.75f);
            const float b1 = Turn(a1), b2 = Turn(a2), delta = b2 - b1;
            // Takes the long way round, at least half a turn. For the lone blast b1 is about 2.976
            // and b2 about 3.142; their difference of 0.165 is short, so the sweep becomes -6.118,
            // and at s = 0.373 the angle is about 0.69.
            const float angle =
                std::fabs(delta) > kPi ? b1 + delta * s : b1 + (b1 > b2 ? delta + 2.0f * kPi : delta - 2.0f * kPi) * s;
            // The ring opens from nothing to the full radius at s = 0.5 and closes again, while
            // its centre slides along the turned axis from +radius to -radius. At s = 0.373 and
            // radius 20 the ring measures about 18.4 and stands at about +5.1.
            const float ring = radius * std::sin(s * kPi), offset = s * radius * 2.0f;
            tMatrix4 frame{1};
            frame.mRotateZRad(angle);
            // The order matters: the local move follows the axis just turned, while the global one
            // shifts the whole result to the centre without being turned.
            frame.mTranslateLocal(radius - offset, 0.0f, 0.0f);
            frame.mTranslateGlobal(centre.fX, centre.fY, centre.fZ);
            const float tilt = std::sin(s * kPi), roll = std::cos(s * kPi);
            for (int32_t k = 0; k < 12; ++k) {
                const float phi = static_cast<float>(k) * kPi * 0.0833333358f * 2.0f;
                const tVector3 p(0.0f, std::cos(phi) * ring, std::sin(phi) * ring);
                // The bolts point outwards at s = 0, along the ring's travel at s = 0.5 and
                // inwards at s = 1. Twelve steps of 30 degrees close the ring.
                const tVector3 tip = p + tVector3(-tilt, roll * std::cos(phi), roll * std::sin(phi));
                tVector3 at, ahead;
                frame.mTransformPointTo(&at, &p);
                frame.mTransformPointTo(&ahead, &tip);
                view.mBindTexture(tFxSystem::fTextures[4]);
                // Subtracting two transformed points cancels the frame's translation and leaves
                // just the turned direction.
                PlainBoltAt(view, at, ahead - at);
            }
        }
    }
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

// The frame of a beam from a to b; false for equal points.
bool PlainBeam(tView3D& view, const tVector3& a, const tVector3& b, float& length)
{
    // Sets the world camera even when it then returns false, and in that case leaves the object
    // matrix neutral. On success local z = length is the beam's far end, which the callers use for
    // their vertices.
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&kIdentity);
    tVector3 d = b - a;
    length = d.mLength();
    if (length == 0.0f)
        return false;
    d.mNormalize();
    const tMatrix4 object = PlainBolt(a, d);
    view.mSetObjectMatrix(&object);
    return true;
}

// Parallel arrays: index k means the same placement in all four, so every placement needs an entry
// in each, even where its kind never reads it.
struct tPlain {
    std::vector<tPlaced> fPlaced;
    std::vector<float> fFlicker, fCreated;
    std::vector<std::array<tFx_Transporter::tParticle, 100>> fParticles;
};

void PlainLumenar(tView3D& view, const tPlaced& p, float& flicker)
{
    tVector3 d = p.fTo - p.fFrom;
    const float length = d.mLength();
    if (length == 0.0f)
        return;
    // The factor is 1 / 0.165, so the beam grows with the cube of the value and reaches full
    // length at 0.165. A value of 0.1 gives 0.606 cubed, about 0.22 of the length.
    const float grown = p.fValue * 6.0606060606060606f;
    const float w = p.fValue >= 0.165f ? length : length * grown * grown * grown;
    tPlainSettings settings(view, 3, false);
    d.mNormalize();
    // Here local x runs along the beam, unlike the frames from PlainBolt, so the turn about X
    // rolls the beam around its own axis and the far vertices lie at x = w.
    tMatrix4 object = Columns(d, tVector3(-d.fY, d.fX, 0.0f), {0, 0, 1}, p.fFrom);
    object.mRotateX(nFxBeam::EngineAngle(p.fValue * 8192.0f * 32.0f));
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&object);
    // A random walk held between 0.6 and 1. The reference writes the new value back to tPlain, so
    // the next frame goes on from it.
    flicker = std::clamp(flicker + (1.0f - 2.0f * RandomUnitFloat()) * 0.2f, 0.6f, 1.0f);
    view.mBindTexture((view.mGetCaps() & 0x20) != 0 ? tFxSystem::fTextures[1] : 0u);
    if (!view.mBegin(7))
        return;
    // The far end is red and dims as the value rises; the near end is 0.5 darker per channel, but
    // never below 0. With value 0.3 and flicker 1 the reds are 0.7 and 0.2.
    const tVector3 far = tVector3(1, 0, 0) * ((1.0f - p.fValue) * flicker);
    const tVector3 near(std::max(far.fX - 0.5f, 0.0f), std::max(far.fY - 0.5f, 0.0f), std::max(far.fZ - 0.5f, 0.0f));
    const float u = 160.0f / 255.0f, v = 64.0f / 255.0f, h = 0.15f;
    const float quads[2][2][3] = {{{0, h, 0}, {0, -h, 0}}, {{0, 0, h}, {0, 0, -h}}};
    for (const auto& q : quads) {
        view.mColor(near.fX, near.fY, near.fZ);
        UV(view, u, v, q[0][0], q[0][1], q[0][2]);
        UV(view, u + 0.125f, v, q[1][0], q[1][1], q[1][2]);
        view.mColor(far.fX, far.fY, far.fZ);
        UV(view, u + 0.125f, v + 0.25f, w, q[1][1], q[1][2]);
        UV(view, u, v + 0.25f, w, q[0][1], q[0][2]);
    }
    view.mEnd();
}

void PlainFusion(tView3D& view, const tPlaced& p, float start)
{
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&kIdentity);
    {
        tPlainSettings settings(view, 3, false);
        const tVector3 d = p.fTo - p.fFrom;
        // The two side vectors are at right angles to the shot and to each other, each 2 long, and
        // form the bases of two crossed triangles that share a tip.
        tVector3 s1 = d.mCross({0, 0, 1});
        s1.mNormalize();
        s1 = s1 * 2.0f;
        tVector3 s2 = d.mCross(s1);
        s2.mNormalize();
        s2 = s2 * 2.0f;
        const float cycles = tFxSystem::fNow * 4.0f, a = cycles - std::floor(cycles);
        const int32_t frame = a < 1.0f ? static_cast<int32_t>(std::floor(a * 16.0f)) : 15;
        const float e = tFxSystem::fNow - start, f = e < 2.5f ? e / 2.5f : 1.0f;
        view.mBindTexture(tFxSystem::fTextures[6]);
        float length = 1.0f, bright = 1.0f;
        // The shot shoots out during the first 5 percent of its life, then draws back at half
        // brightness. At f = 0.28 the length is 1 - 0.229 / 0.949, about 0.76, and the brightness
        // about 0.38.
        if (f < 0.05f)
            length = f / 0.05f;
        else if (f >= 0.051f)
            length = 1.0f - (f - 0.051f) / (1.0f - 0.051f), bright = 0.5f * length;
        tVector3 unit = d;
        unit.mNormalize();
        // At full length the tip reaches 20 units past the target.
        const tVector3 tip = p.fFrom + unit * ((d.mLength() + 20.0f) * length);
        view.mColor(bright, bright, bright);
        const int32_t c = frame % 8, r = frame / 8;
        const float us = static_cast<float>(32 * c) / 256.0f, vs = static_cast<float>(255 - 64 * r) / 256.0f;
        const float ue = static_cast<float>(32 * c + 31) / 256.0f, ve = static_cast<float>(192 - 64 * r) / 256.0f;
        if (view.mBegin(4)) {
            for (const tVector3* side : {&s1, &s2}) {
                const tVector3 l = p.fFrom + *side, rr = p.fFrom - *side;
                UV(view, (us + ue) / 2.0f, vs, tip.fX, tip.fY, tip.fZ);
                UV(view, us, ve, l.fX, l.fY, l.fZ);
                UV(view, ue, ve, rr.fX, rr.fY, rr.fZ);
            }
            view.mEnd();
        }
        view.mSetCameraMatrix(&kIdentity);
        view.mSetObjectMatrix(&kIdentity);
        tVector3 at = p.fFrom;
        tFxSystem::fCameraMatrix.mTransformPoint(&at);
        // The muzzle sprite has 8 frames and so plays twice while the shot's 16 play once: frame
        // 13 shows sprite frame 5.
        const int32_t g = frame & 7, gc = g % 4, gr = g / 4;
        Square(view, at, 5.0f, static_cast<float>(64 * gc) / 256.0f, static_cast<float>(127 - 64 * gr) / 256.0f,
               static_cast<float>(64 * gc + 63) / 256.0f, static_cast<float>(64 - 64 * gr) / 256.0f);
    }
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

void PlainTractor(tView3D& view, const tPlaced& p, float birth)
{
    float length = 0;
    if (!PlainBeam(view, p.fFrom, p.fTo, length))
        return;
    {
        tPlainSettings settings(view, 5, true);
        const float age = tFxSystem::fNow - birth;
        view.mBindTexture(0);
        view.mSetCullMode(1);
        if (view.mBegin(7)) {
            // Half widths of the tapered shaft at its near and far ends. Four sides fade from blue
            // to black along the length, and a fifth quad closes the near end.
            const float n = 0.025f, f = 0.25f;
            const float nc[4][2] = {{-n, -n}, {n, -n}, {n, n}, {-n, n}},
                        fc[4][2] = {{-f, -f}, {f, -f}, {f, f}, {-f, f}};
            const int32_t sides[4][2] = {{1, 0}, {3, 2}, {2, 1}, {0, 3}};
            for (const auto& s : sides) {
                view.mColor(0.3f, 0.36f, 0.98f), view.mVertex(nc[s[0]][0], nc[s[0]][1], 0);
                view.mColor(0.3f, 0.36f, 0.98f), view.mVertex(nc[s[1]][0], nc[s[1]][1], 0);
                view.mColor(0, 0, 0), view.mVertex(fc[s[1]][0], fc[s[1]][1], length);
                view.mColor(0, 0, 0), view.mVertex(fc[s[0]][0], fc[s[0]][1], length);
            }
            for (const auto& c : nc)
                view.mColor(0.3f, 0.36f, 0.98f), view.mVertex(c[0], c[1], 0);
            view.mEnd();
        }
        view.mSetCullMode(0);
        view.mBindTexture(tFxSystem::fTextures[1]);
        const float spacing = length * 0.083333336f, cycles = age * 2.5f;
        // Twelve slats move along the beam and start over each time they have covered one spacing,
        // so the pattern seems to flow on. With length 120 and age 0.7 the spacing is 10, and 1.75
        // cycles give a shift of 7.5; the last slat then stands at 117.5, still inside the beam.
        const float phase = (cycles - std::trunc(cycles)) * spacing;
        for (int32_t i = 0; i < 12; ++i) {
            const float f = static_cast<float>(i) / 12.0f, w = 0.9f * f + 0.1f, z = length * f + phase;
            // Alternate slats tilt in opposite directions, and each one dims with its distance,
            // reaching black at the far end.
            const float t = i % 2 == 0 ? -0.1f : 0.1f, b = 1.0f - z / length;
            view.mColor(b, b, b);
            if (!view.mBegin(7))
                continue;
            UV(view, 192 / 256.0f, 191 / 256.0f, -w, -w, z + t);
            UV(view, 255 / 256.0f, 191 / 256.0f, w, -w, z + t);
            UV(view, 255 / 256.0f, 128 / 256.0f, w, w, z - t);
            UV(view, 192 / 256.0f, 128 / 256.0f, -w, w, z - t);
            view.mEnd();
        }
    }
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

void PlainWave(tView3D& view, const tPlaced& p)
{
    float length = 0;
    if (PlainBeam(view, p.fFrom, p.fTo, length)) {
        tPlainSettings settings(view, 5, true);
        // Rises from 0 at value 0 to its peak at 0.5 and falls back to 0 at 1, with a random
        // factor for flicker.
        const float b = (0.5f - std::fabs(0.5f - p.fValue)) * (RandomUnitFloat() / 2.0f + 1.0f);
        const float s = 0.85f;
        const float c[8][3] = {{-0.25f, -0.03125f, 0},  {0.25f, -0.03125f, 0},     {0.25f, 0.03125f, 0},
                               {-0.25f, 0.03125f, 0},   {-s, -0.125f * s, length}, {s, -0.125f * s, length},
                               {s, 0.125f * s, length}, {-s, 0.125f * s, length}};
        const float cycles = 4.0f * tFxSystem::fNow;
        // Steps through four texture columns from right to left, four times a second. At time 4.0
        // the fraction is 0, so k is 3 and u runs from 196/256 to 251/256.
        const int32_t k = 3 - static_cast<int32_t>(std::floor(4.0f * (cycles - std::floor(cycles))));
        const float ua = static_cast<float>(4 + 64 * k) / 256.0f, ub = static_cast<float>(59 + 64 * k) / 256.0f;
        const float uv[4][2] = {{ua, 255 / 256.0f}, {ub, 255 / 256.0f}, {ub, 0}, {ua, 0}};
        // Corners 0 to 3 are the near end and 4 to 7 the far end. Each side lists two near corners
        // and then two far ones, matching the order of uv.
        const int32_t sides[4][4] = {{1, 0, 4, 5}, {3, 2, 6, 7}, {2, 1, 5, 6}, {0, 3, 7, 4}};
        view.mBindTexture(0);
        view.mSetCullMode(1);
        view.mColor(b, b, b);
        if (view.mBegin(7)) {
            for (const auto& side : sides)
                for (int32_t n = 0; n < 4; ++n)
                    UV(view, uv[n][0], uv[n][1], c[side[n]][0], c[side[n]][1], c[side[n]][2]);
            view.mEnd();
        }
    }
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

void PlainPulse(tView3D& view, const tPlaced& p, float created)
{
    float length = 0;
    if (PlainBeam(view, p.fFrom, p.fTo, length)) {
        tPlainSettings settings(view, 5, true);
        const float bright = 0.5f - std::fabs(0.5f - p.fValue);
        view.mSetCullMode(0);
        view.mColor(1, 1, 1);
        // The flight is stretched by 15 percent so that time is left for the impact after arrival.
        // An age of 0.7 with value 1 gives 0.805 of the length, so the benchmark times a pulse in
        // flight.
        float f = static_cast<float>((static_cast<double>(tFxSystem::fNow) - created) / p.fValue) * length * 1.15f;
        const float cycles = tFxSystem::fNow * 0.6666667f, a = cycles - std::floor(cycles);
        int32_t frame = a < 1.0f ? static_cast<int32_t>(std::floor(16.0f * a)) : 15;
        const int32_t wave = frame;
        view.mBindTexture(0);
        // After arrival the pulse stays at the far end and the overshoot picks the impact frame: f
        // = 1.075 * length is halfway through, frame 8. The running frame was saved in wave
        // beforehand because the end quads still need it.
        if (!(f < length)) {
            frame = std::min(static_cast<int32_t>(std::floor(16.0f * (f - length) / (0.15f * length))), 15);
            f = length;
        }
        // The grid swells with the distance covered, from 0 at the start to 4 at the target.
        const float g = 4.0f * f / length;
        const nFxSprite::tCell cell = nFxSprite::AtlasCell(frame, 4, 64, 64);
        const float uc = (cell.fU0 + cell.fU1) / 2.0f, vc = (cell.fV0 + cell.fV1) / 2.0f;
        const float du = cell.fU1 - cell.fU0, dv = cell.fV1 - cell.fV0;
        const auto& grid = tFx_QXLPulse::Grid();
        // The grid has 8 points to a row, which makes 7 by 7 cells. Each cell has its own mBegin
        // and mEnd, so one pulse makes 49 small draws.
        for (int32_t j = 0; j < 7; ++j)
            for (int32_t i = 0; i < 7; ++i) {
                if (!view.mBegin(7))
                    continue;
                for (const int32_t n : {8 * j + i, 8 * j + i + 1, 8 * (j + 1) + i + 1, 8 * (j + 1) + i}) {
                    const auto& q = grid[static_cast<size_t>(n)];
                    UV(view, q.fU * du + uc, q.fV * dv + vc, q.fX * g * 2.0f, q.fY * g * 1.25f, q.fZ * g + f);
                }
                view.mEnd();
            }
        view.mBindTexture(0);
        const nFxSprite::tCell e = nFxSprite::AtlasCell(wave, 4, 64, 64);
        // Pulses are placed with value 1, which makes bright 0: the two end quads get no colour
        // here, but their calls are still made.
        const float colour = bright / (2.0f * RandomUnitFloat() + 2.0f);
        view.mColor(colour, colour, colour);
        if (view.mBegin(7)) {
            UV(view, e.fU0, e.fV0, -2, -0.5f, length), UV(view, e.fU1, e.fV0, 2, -0.5f, length);
            UV(view, e.fU1, e.fV1, 2, 0.5f, length), UV(view, e.fU0, e.fV1, -2, 0.5f, length);
            UV(view, e.fU0, e.fV0, -0.5f, -0.125f, 0), UV(view, e.fU1, e.fV0, 0.5f, -0.125f, 0);
            UV(view, e.fU1, e.fV1, 0.5f, 0.125f, 0), UV(view, e.fU0, e.fV1, -0.5f, 0.125f, 0);
            view.mEnd();
        }
    }
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

void PlainTransporter(tView3D& view, const tPlaced& p, float birth,
                      const std::array<tFx_Transporter::tParticle, 100>& particles)
{
    view.mSetCameraMatrix(&kIdentity);
    view.mSetObjectMatrix(&kIdentity);
    {
        tPlainSettings settings(view, 5, true);
        view.mBindTexture(0);
        for (int32_t i = 0; i < 100; ++i) {
            const float t = (tFxSystem::fNow - birth) / 2.5f;
            if (!(t <= 1.0f))
                continue;
            const auto index = static_cast<float>(i);
            const float f = index / 100.0f, k = 100.0f * t;
            // Brightness along the line peaks at the particle nearest to k and falls off to both
            // ends. At t = 0.28 k is 28, so particles 14 and 64 both get about half. The small
            // addends keep the divisors from being 0 at t = 0 and t = 1.
            const float w = index <= k ? index / (k + 0.001f) : 1.0f - (index - k) / ((100.0f - k) + 0.001f);
            tVector3 at = p.fFrom + (p.fTo - p.fFrom) * f + particles[static_cast<size_t>(i)].fOffset;
            at.fZ += (p.fValue * 0.1f + 1.0f) * SinTable(static_cast<int16_t>(std::trunc(f * 4096.0f)));
            tFxSystem::fCameraMatrix.mTransformPoint(&at);
            // The whole stream also brightens until half its life and fades after that.
            const tVector3 c = particles[static_cast<size_t>(i)].fColour * ((t > 0.5f ? 1.0f - t : t) * w);
            const tVector3 centre(std::min(c.fX * 1.5f, 1.0f), std::min(c.fY * 1.5f, 1.0f),
                                  std::min(c.fZ * 1.5f, 1.0f));
            const tVector3 tip = c * 0.5f;
            if (!view.mBegin(4))
                continue;
            // Four triangles around the particle form a diamond with a bright middle and darker
            // tips.
            for (const float dy : {-0.25f, 0.25f})
                for (const float dx : {-0.25f, 0.25f}) {
                    view.mColor(centre.fX, centre.fY, centre.fZ);
                    view.mVertex(at.fX, at.fY, at.fZ);
                    view.mColor(tip.fX, tip.fY, tip.fZ);
                    view.mVertex(at.fX + dx, at.fY, at.fZ);
                    view.mVertex(at.fX, at.fY + dy, at.fZ);
                }
            view.mEnd();
        }
    }
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

void PlainPass(tView3D& view, tPlain& plain)
{
    tFxSystem::fCameraMatrix = *view.mGetCameraMatrix();
    view.mGetCaps();
    view.mSetDepthTest(true);
    view.mSetDepthWrite(false);
    // Runs from the last placement to the first. Testing before the decrement lets the unsigned
    // index stop at 0 and handles an empty list.
    for (size_t k = plain.fPlaced.size(); k-- > 0;) {
        const tPlaced& p = plain.fPlaced[k];
        switch (p.fKind) {
        case kLumenar:
            PlainLumenar(view, p, plain.fFlicker[k]);
            break;
        case kFusion:
            PlainFusion(view, p, plain.fCreated[k]);
            break;
        case kTractor:
            PlainTractor(view, p, plain.fCreated[k]);
            break;
        case kWave:
            PlainWave(view, p);
            break;
        case kPulse:
            PlainPulse(view, p, plain.fCreated[k]);
            break;
        case kTransporter:
            PlainTransporter(view, p, plain.fCreated[k], plain.fParticles[k]);
            break;
        case kBlast:
            PlainBlast(view, p.fFrom, p.fTo, plain.fCreated[k], 20.0f);
            break;
        }
    }
    view.mSetDepthWrite(true);
}

// The effects of the placements made, and the baseline's arrays of what they hold.
tPlain Make(const std::vector<tPlaced>& placed)
{
    tPlain plain;
    plain.fPlaced = placed;
    for (const tPlaced& p : placed) {
        tFx_Base* effect = nullptr;
        std::array<tFx_Transporter::tParticle, 100> particles{};
        switch (p.fKind) {
        case kLumenar:
            effect = tFx_Lumenar::Create({1, 0, 0});
            break;
        case kFusion:
            effect = tFx_FusionCannon::Create(2.5f);
            break;
        case kTractor:
            effect = tFx_Tractor::Create();
            break;
        case kWave:
            effect = tFx_QXLWave::Create();
            break;
        case kPulse:
            effect = tFx_QXLPulse::Create();
            break;
        case kTransporter: {
            tFx_Transporter* beam = tFx_Transporter::Create(2.5f);
            // The baseline copies the particles of the live effect, so both sides draw the same
            // offsets and colours.
            for (int32_t i = 0; i < 100; ++i)
                particles[static_cast<size_t>(i)] = beam->Particle(i);
            effect = beam;
            break;
        }
        case kBlast:
            // The life of 2.5 and the impact point (20, 0, 0) are repeated as constants in
            // PlainBlast, so a change here must be made there too.
            effect = tFx_VortaneBlast::Create(2.5f, 1, &Ship, {20, 0, 0}, 0.0f);
            break;
        }
        effect->Setup(p.fFrom, p.fTo, p.fValue);
        plain.fFlicker.push_back(1.0f);
        plain.fCreated.push_back(tFxSystem::fNow);
        plain.fParticles.push_back(particles);
    }
    return plain;
}

void BM_MixedBeams(benchmark::State& state)
{
    tCountingView3D view;
    OpenEffectsView(view);
    tFxSystem::fNow = 3.3f;
    tPlain plain = Make(Placements());
    // Some way through every life: the growth over, the blasts sweeping.
    tFxSystem::fNow = 4.0f;
    // The clock stands still during the timing, so every round draws the effects at the same age
    // of 0.7 seconds.
    const auto ours = [&] { tFxSystem::DrawEffects(view); };
    const auto baseline = [&] { PlainPass(view, plain); };
    nBench::Ratio(state, ours, baseline, "pass/plain");
    state.counters["drawn"] = static_cast<double>(view.fDrawn) / static_cast<double>(state.iterations());
    // Leftover effects would be drawn by the next benchmark's DrawEffects but be absent from its
    // baseline.
    tFxSystem::Cleanup();
}
BENCHMARK(BM_MixedBeams)->Unit(benchmark::kMicrosecond);

void BM_VortaneBlast(benchmark::State& state)
{
    tCountingView3D view;
    OpenEffectsView(view);
    tFxSystem::fNow = 3.3f;
    // One blast 60 to the left of its centre and 10 above it; the value 0.5 plays no part in
    // PlainBlast.
    tPlain plain = Make({{kBlast, {-60, 10, -300}, {0, 0, -300}, 0.5f}});
    tFxSystem::fNow = 4.0f;
    const auto ours = [&] { tFxSystem::DrawEffects(view); };
    const auto baseline = [&] { PlainPass(view, plain); };
    nBench::Ratio(state, ours, baseline, "blast/plain");
    tFxSystem::Cleanup();
}
BENCHMARK(BM_VortaneBlast)->Unit(benchmark::kMicrosecond);

}  // namespace
