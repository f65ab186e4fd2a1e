// Seeker and hazard effects: the effects pass over 500 live effects of six classes
// (drones with full trails, plasma torpedoes with 200 sparks, probes with trails, QRB
// rings and impacts, anti-drone blasts), updated and drawn into the counting view,
// against plain loops over arrays that do the same arithmetic, setting changes and
// vertex calls into the same view; and the hypermass funnel at its densest grid (N = 36,
// 2450 triangles with colour, normal and the sky's turning texture coordinates) against a
// plain loop over the same grid precomputed in arrays.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CountingView3D.h"
#include "Ratio.h"
#include "fx/FxADDBlast.h"
#include "fx/FxBeam.h"
#include "fx/FxDrone.h"
#include "fx/FxHypermass.h"
#include "fx/FxPlasma.h"
#include "fx/FxProbe.h"
#include "fx/FxQRB.h"
#include "fx/FxQRBImpact.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// Times the effect system and the hypermass funnel against hand-written Plain functions that issue
// their calls into the same counting view. Both sides read the static clock, frame time and camera
// of tFxSystem, so OpenView has to run before effects are placed or drawn. The plain side keeps
// its own history in the tPlain structs, and the prepare step moves the clock and the drones of
// both sides together. The setting changes in each Plain function belong to the measured work: old
// values are kept from the setters and put back at the end.
constexpr int32_t kN = 36;

void OpenView(tCountingView3D& view)
{
    view.mOpen(640, 480);
    view.mSetPerspective(45.0f, 1.0f, 1000.0f);
    // 63 has bit 0x20 set, which the plain funnel tests to choose additive drawing.
    view.fCaps = 63;
    tMatrix4 camera{1};
    view.mSetCameraMatrix(&camera);
    // The plain functions transform points with this static copy as well as through the view, so
    // the two matrices must agree.
    tFxSystem::fCameraMatrix = camera;
}

// Drones, plasmas, probes and rings take 100 each; impacts and blasts share one more 100 as 50 and
// 50, which makes 500.
constexpr int32_t kEach = 100;
constexpr float kTwoPi = 2.0f * 3.14159265359f;

// Floor, unlike truncation, keeps the result from going negative: -0.25 gives 0.75.
float Fraction(float x)
{
    return x - std::floor(x);
}

// Draws a square of side 2h at constant z, so it faces the viewer when x, y and z are already in
// camera space. If mBegin refuses, nothing is sent and mEnd must not be called.
void Quad(tView3D& view, const nFxSprite::tCell& c, float x, float y, float z, float h)
{
    if (!view.mBegin(7))
        return;
    nFxSprite::Corner(view, c.fU0, c.fV0, x - h, y - h, z);
    nFxSprite::Corner(view, c.fU1, c.fV0, x + h, y - h, z);
    nFxSprite::Corner(view, c.fU1, c.fV1, x + h, y + h, z);
    nFxSprite::Corner(view, c.fU0, c.fV1, x - h, y + h, z);
    view.mEnd();
}

// The baseline's drone: its ring of samples and what it was last placed with.
struct tPlainDrone {
    std::array<tVector3, 64> fTrail;
    int32_t fIndex = 0;
    float fLast = 0;
    tVector3 fHead, fVelocity, fCentre;
    float fRadius = 0;
};

void PlainDrone(tView3D& view, tPlainDrone& d, float now)
{
    // fLast moves in fixed steps of 0.03 s, so the remainder carries over to the next frame. Two
    // frames of 1/60 s make 0.033 s: one sample is taken and 0.003 s stays. A long gap stores the
    // same head several times.
    while (now - d.fLast > 0.03f) {
        d.fTrail[static_cast<size_t>(d.fIndex)] = d.fHead;
        d.fIndex = (d.fIndex + 1) % 64;
        d.fLast += 0.03f;
    }
    // The bounding sphere takes two passes, because the distances can only be measured once the
    // average of the 64 samples is known.
    tVector3 sum(0, 0, 0);
    for (const tVector3& p : d.fTrail)
        sum += p;
    d.fCentre = sum / 64.0f;
    d.fRadius = 0;
    for (const tVector3& p : d.fTrail)
        d.fRadius = std::max(d.fRadius, (p - d.fCentre).mLength());
    const tFx_Drone::tRow& row = tFx_Drone::kRows[2];
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    bool additive = view.mSetAdditive(true);
    int32_t cull = view.mSetCullMode(1);
    int32_t shade = view.mSetShadeMode(5);
    view.mBindTexture(tFxSystem::fTextures[0]);
    if (view.mBegin(7)) {
        float previous = 0.4f;
        // Walks from the oldest sample to the newest. With fIndex at 10, i = 0 joins slots 10 and
        // 11 and i = 62 joins slots 8 and 9. The 64 samples have 63 gaps; the one from newest back
        // to oldest is left out. Brightness rises from 0 to 63/64 along the way.
        for (int32_t i = 0; i < 63; ++i) {
            const tVector3& p = d.fTrail[static_cast<size_t>((d.fIndex + i) % 64)];
            const tVector3& q = d.fTrail[static_cast<size_t>((d.fIndex + i + 1) % 64)];
            const float a0 = static_cast<float>(i) / 64.0f, a1 = static_cast<float>(i + 1) / 64.0f;
            // A segment starts with the width at which the last drawn one ended, so neighbours
            // meet without a step.
            const float w1 = tFx_Drone::WidthAt(i), w0 = previous;
            const tVector3 dq = q - p;
            // Two equal samples give no direction to normalize. Skipping them also leaves previous
            // as it was.
            if (dq.mLength() == 0.0f)
                continue;
            tVector3 n = dq.mCross({0, 0, 1});
            n.mNormalize();
            // The trail's cross-section is a diamond: w up and down along z, and 0.35 w to either
            // side along n.
            const tVector3 o0 = n * (0.35f * w0), o1 = n * (0.35f * w1), z0(0, 0, w0), z1(0, 0, w1);
            const nFxSprite::tCell& r = row.fTrail;
            const float ua = r.fU0, ub = r.fU1, um = (ua + ub) / 2.0f;
            const float vp = r.fV0 + (r.fV1 - r.fV0) * a0, vq = r.fV0 + (r.fV1 - r.fV0) * a1;
            // Four faces of four corners each, the first two at p and the last two at q. That is
            // why k % 4 >= 2 picks the brightness and texture row of q.
            const tVector3 at[16] = {p + z0, p + o0, q + o1, q + z1, p - o0, p + z0, q + z1, q - o1,
                                     p + o0, p - z0, q - z1, q + o1, p - z0, p - o0, q - o1, q - z1};
            // The texture's middle column runs along the two side edges, its outer columns along
            // the top and bottom edges.
            const float us[16] = {ua, um, um, ua, um, ub, ub, um, um, ub, ub, um, ua, um, um, ua};
            for (int32_t k = 0; k < 16; ++k) {
                const bool atQ = (k % 4) >= 2;
                const float a = atQ ? a1 : a0;
                view.mColor(a, a, a);
                view.mTexCoord(us[k], atQ ? vq : vp);
                view.mVertex(at[k].fX, at[k].fY, at[k].fZ);
            }
            previous = w1;
        }
        view.mEnd();
    }
    view.mSetShadeMode(shade);
    view.mSetCullMode(cull);
    view.mSetAdditive(additive);
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    // The trail's settings are back by now, so the same variables can hold the old values for the
    // glow. Later changes in this block ignore what the setters return, as the values to restore
    // are already kept.
    additive = view.mSetAdditive(false);
    cull = view.mSetCullMode(1);
    shade = view.mSetShadeMode(5);
    const int32_t front = view.mSetFrontFace(7);
    const bool hint = view.mSetHintFlag(true);
    view.mBindTexture(0);
    tFxSystem::SetPassDepthState(view);
    view.mSetCullMode(0);
    view.mSetAdditive(true);
    view.mBindTexture(tFxSystem::fTextures[0]);
    // The head comes back in camera space, where the glow's quad is built around it.
    // LeaveCameraSpace at the end is the counterpart.
    const tVector3 p = nFxSprite::EnterCameraSpace(view, d.fHead);
    view.mColor(1, 1, 1);
    Quad(view, row.fGlow, p.fX, p.fY, p.fZ, 0.5f);
    view.mColor(1, 1, 1);
    view.mSetHintFlag(hint);
    view.mSetFrontFace(front);
    view.mSetFillMode(10);
    view.mSetShadeMode(shade);
    view.mSetCullMode(cull);
    view.mSetAdditive(additive);
    nFxSprite::LeaveCameraSpace(view);
}

// A spark stores no current position: it is worked out from origin, velocity and age wherever it
// is needed. fBirth is in game time.
struct tPlainSpark {
    tVector3 fOrigin, fVelocity;
    double fBirth;
    bool fActive;
};

struct tPlainPlasma {
    tVector3 fHead;
    std::array<tPlainSpark, 200> fSparks;
    tVector3 fCentre;
    float fRadius = 0;
};

// Two clocks come in: clock drives the animation frames and the spin, now is the game time that
// ages the sparks.
void PlainPlasma(tView3D& view, tPlainPlasma& t, float clock, double now)
{
    // Starting the sum with the head keeps the divisor at 1 or more even when no spark is active.
    tVector3 sum = t.fHead;
    int32_t active = 0;
    for (const tPlainSpark& s : t.fSparks)
        if (s.fActive) {
            sum += s.fOrigin + s.fVelocity * static_cast<float>(now - s.fBirth);
            ++active;
        }
    t.fCentre = sum / static_cast<float>(1 + active);
    // Holds a squared distance, so a single square root at the end is enough. The start value
    // keeps the radius at 1.41 or more.
    float largest = 2.0f;
    for (const tPlainSpark& s : t.fSparks)
        if (s.fActive) {
            const tVector3 d = s.fOrigin + s.fVelocity * static_cast<float>(now - s.fBirth) - t.fCentre;
            largest = std::max(largest, d.mDot(d));
        }
    t.fRadius = std::sqrt(largest);
    const bool additive = view.mSetAdditive(true);
    const int32_t cull = view.mSetCullMode(0);
    const int32_t shade = view.mSetShadeMode(3);
    nFxSprite::EnterCameraSpace(view, t.fHead);
    // The emitter's walk: every slot is taken.
    int32_t free = 0;
    for (const tPlainSpark& s : t.fSparks)
        free += s.fActive ? 0 : 1;
    // Keeps the count alive for the compiler, which could otherwise remove the whole walk.
    benchmark::DoNotOptimize(free);
    tVector3 p = t.fHead;
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    tMatrix4 spin{1};
    // One turn takes 20 s: at clock 3.3 the fraction is 0.165, about 59 degrees. The rotation
    // comes before the global translation, so the quad spins about the head and not about the
    // camera.
    spin.mRotateZRad(Fraction(0.05f * clock) * kTwoPi);
    spin.mTranslateGlobal(p.fX, p.fY, p.fZ);
    view.mSetObjectMatrix(&spin);
    view.mBindTexture(0);
    view.mColor(1, 1, 1);
    Quad(view, tFx_Plasma::Cell(tFx_Plasma::HeadFrameAt(clock)), 0, 0, 0, 1.6f);
    // The sparks are transformed to camera space on the CPU, so the head's spin must be gone
    // before they are drawn.
    view.mSetObjectMatrix(&nFxSprite::Identity());
    const nFxSprite::tCell spark = tFx_Plasma::Cell(32 + tFx_Plasma::SparkFrameAt(clock));
    for (tPlainSpark& s : t.fSparks) {
        const double age = now - s.fBirth;
        // An expired spark only gives up its slot here, after the bounds were taken, so it still
        // counts in them for this frame. In BM_MixedSeekers the game time stands still, so ages
        // stay 0 and no spark expires.
        if (age > 0.0425) {
            s.fActive = false;
            continue;
        }
        const float k = tFx_Plasma::SparkBrightness(age);
        tVector3 q = s.fOrigin + s.fVelocity * static_cast<float>(now - s.fBirth);
        tFxSystem::fCameraMatrix.mTransformPoint(&q);
        view.mBindTexture(0);
        view.mColor(k, k, k);
        Quad(view, spark, q.fX, q.fY, q.fZ, 0.6f);
    }
    view.mSetShadeMode(shade);
    view.mSetCullMode(cull);
    view.mSetAdditive(additive);
    nFxSprite::LeaveCameraSpace(view);
}

struct tPlainCell {
    tVector3 fAt, fVelocity, fColour;
    float fBirth, fFlicker;
};

struct tPlainProbe {
    tVector3 fHead, fVelocity;
    std::vector<tPlainCell> fCells;  // oldest first
    float fHeadFlicker = 0.9f;
};

// The flicker is a random walk kept by the caller, hence the reference. With step 0.5 and a random
// number of 0.75, the change is (1 - 1.5) * 0.5 = -0.25, so 0.9 becomes 0.65; the clamp holds it
// between floor and 1.
void PlainCell(tView3D& view, const tVector3& at, const tVector3& colour, float& flicker, float step, float floor,
               float h)
{
    flicker = std::clamp(flicker + (1.0f - 2.0f * RandomUnitFloat()) * step, floor, 1.0f);
    const tVector3 c = colour * flicker;
    view.mColor(c.fX, c.fY, c.fZ);
    tVector3 p = at;
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    const nFxSprite::tCell& k = tFxCell_Base::kCell;
    if (!view.mBegin(7))
        return;
    nFxSprite::Corner(view, k.fU0, k.fV0, p.fX - h, p.fY + h, p.fZ);
    nFxSprite::Corner(view, k.fU1, k.fV0, p.fX - h, p.fY - h, p.fZ);
    nFxSprite::Corner(view, k.fU1, k.fV1, p.fX + h, p.fY - h, p.fZ);
    nFxSprite::Corner(view, k.fU0, k.fV1, p.fX + h, p.fY + h, p.fZ);
    view.mEnd();
}

void PlainProbe(tView3D& view, tPlainProbe& probe, float now, float frameTime)
{
    for (tPlainCell& c : probe.fCells) {
        // a is the share of the 0.75 s life used up: at 0.6 s it is 0.8 and the colour has faded
        // to 0.2. The negated test also retires a cell whose a is not a number.
        const float a = (now - c.fBirth) / 0.75f;
        if (!(a <= 1.0f)) {
            // Marks the cell for the erase below; removing it here would upset the running loop.
            c.fBirth = -1e9f;
            continue;
        }
        c.fAt += c.fVelocity * (tFxSystem::GameRate() * frameTime);
        // Slows the cell by 5 per cent a frame whatever the frame's length, while the movement
        // above scales with frame time.
        c.fVelocity *= 0.95f;
        c.fColour = {1 - a, 1 - a, 1 - a};
    }
    std::erase_if(probe.fCells, [](const tPlainCell& c) { return c.fBirth == -1e9f; });
    // A new cell joins in about four frames of five and drifts backwards at a tenth of the probe's
    // speed: velocity (10, 0, 0) gives (-1, 0, 0). At 60 frames a second a life is 45 frames, so
    // the trail settles near 36 cells. Added after the ageing loop, it is first drawn at full
    // colour.
    if (RandomUnitFloat() < 0.8f)
        probe.fCells.push_back({probe.fHead, tVector3(0, 0, 0) - probe.fVelocity * 0.1f, {1, 1, 1}, now, 1.0f});
    const bool additive = view.mSetAdditive(true);
    const int32_t cull = view.mSetCullMode(0);
    const int32_t shade = view.mSetShadeMode(3);
    nFxSprite::EnterCameraSpace(view, probe.fHead);
    view.mBindTexture(tFxSystem::fTextures[0]);
    // Newest first. Testing before the decrement lets the unsigned index stop at zero, also when
    // there are no cells.
    for (size_t i = probe.fCells.size(); i-- > 0;) {
        tPlainCell& c = probe.fCells[i];
        PlainCell(view, c.fAt, c.fColour, c.fFlicker, 0.5f, 0.2f, 2.0f);
    }
    PlainCell(view, probe.fHead, {0, 1, 0}, probe.fHeadFlicker, 0.2f, 0.6f, 6.0f);
    view.mSetShadeMode(shade);
    view.mSetCullMode(cull);
    view.mSetAdditive(additive);
    nFxSprite::LeaveCameraSpace(view);
}

void PlainRing(tView3D& view, const tVector3& at, float radius, float t)
{
    const float R = std::trunc(radius);
    // A copy, not the pointer, so the later restore does not depend on what the view holds by
    // then.
    const tMatrix4 saved = *view.mGetCameraMatrix();
    const nFxSprite::tCell frame = tFx_QRB::Cell(tFx_QRB::FrameAt(t));
    const float b = t * 0.020833334f;
    // Half a turn in 48 s, then back to 0: t = 3.3 gives b = 0.069 and an angle of -0.216. The
    // jump does not show, because the mirrored ring looks the same after half a turn.
    const float angle = -3.14159265359f * (b - std::trunc(b));
    const bool additive = view.mSetAdditive(true);
    const int32_t cull = view.mSetCullMode(0);
    const int32_t shade = view.mSetShadeMode(3);
    tMatrix4 object{1};
    object.mTranslateLocal(at.fX, at.fY, 0.0f);
    object.mRotateZRad(angle);
    view.mSetObjectMatrix(&object);
    view.mBindTexture(tFxSystem::fTextures[2]);
    view.mColor(1, 1, 1);
    if (view.mBegin(7)) {
        // Each step is 11.25 degrees, an eighth of a quarter circle. The band is 5 units wide:
        // radius 20 has its inner edge at 15.
        const float U = frame.fU1, V = frame.fV1, step = kTwoPi * 0.25f / 8.0f, r = R - 5.0f;
        // Only one quarter is computed. The sign pairs mirror it into the others, so two angles
        // serve four quads and the ring has 32.
        const float mirror[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int32_t i = 0; i < 8; ++i) {
            const float cA = std::cos(static_cast<float>(i) * step), sA = std::sin(static_cast<float>(i) * step);
            const float cB = std::cos(static_cast<float>(i + 1) * step),
                        sB = std::sin(static_cast<float>(i + 1) * step);
            // Texture radii, measured from the cell's far corner (U, V): the cell holds a quarter
            // arc that all four mirrored copies share.
            const float outer = 60 / 255.0f, inner = 53 / 255.0f;
            for (const auto& m : mirror) {
                nFxSprite::Corner(view, U - cA * outer, V + sA * outer, m[0] * R * cA, m[1] * R * sA, 0);
                nFxSprite::Corner(view, U - cB * outer, V + sB * outer, m[0] * R * cB, m[1] * R * sB, 0);
                nFxSprite::Corner(view, U - cB * inner, V + sB * inner, m[0] * r * cB, m[1] * r * sB, 0);
                nFxSprite::Corner(view, U - cA * inner, V + sA * inner, m[0] * r * cA, m[1] * r * sA, 0);
            }
        }
        view.mEnd();
    }
    view.mSetShadeMode(shade);
    view.mSetCullMode(cull);
    view.mSetAdditive(additive);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    view.mSetCameraMatrix(&saved);
}

void PlainImpact(tView3D& view, const tVector3& source, const tVector3& surface, float phase)
{
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    const bool additive = view.mSetAdditive(true);
    const int32_t cull = view.mSetCullMode(0);
    const int32_t shade = view.mSetShadeMode(5);
    tVector3 n = surface - source;
    // The lower limit on the length avoids a division by zero when source and surface coincide; n
    // is then zero.
    n = n / std::max(n.mLength(), 0.0001f);
    const tMatrix4 object = nFxBeam::BoltMatrix(surface, n);
    view.mSetObjectMatrix(&object);
    const nFxSprite::tCell cell = tFx_QRBImpact::Cell(tFx_QRBImpact::FrameOf(phase));
    const float du = (cell.fU1 - cell.fU0) / 7.0f, dv = (cell.fV1 - cell.fV0) / 7.0f;
    const float k = tFx_QRBImpact::BrightnessOf(phase);
    view.mColor(k, k, k);
    view.mBindTexture(0);
    if (view.mBegin(4)) {
        const tFx_QRBImpact::tGrid& g = tFx_QRBImpact::Grid();
        // 7 x 7 squares need 8 x 8 grid points, hence the r + 1 and c + 1. Each square is two
        // triangles sharing the edge from b to d, 294 vertices in all.
        for (size_t r = 0; r < 7; ++r) {
            const float v = cell.fV0 + static_cast<float>(r) * dv;
            for (size_t c = 0; c < 7; ++c) {
                const float u = cell.fU0 + static_cast<float>(c) * du;
                const tVector3 a = g[r][c] * 10.0f, b = g[r][c + 1] * 10.0f, d = g[r + 1][c] * 10.0f,
                               e = g[r + 1][c + 1] * 10.0f;
                nFxSprite::Corner(view, u, v, a.fX, a.fY, a.fZ);
                nFxSprite::Corner(view, u + du, v, b.fX, b.fY, b.fZ);
                nFxSprite::Corner(view, u, v + dv, d.fX, d.fY, d.fZ);
                nFxSprite::Corner(view, u + du, v, b.fX, b.fY, b.fZ);
                nFxSprite::Corner(view, u, v + dv, d.fX, d.fY, d.fZ);
                nFxSprite::Corner(view, u + du, v + dv, e.fX, e.fY, e.fZ);
            }
        }
        view.mEnd();
    }
    view.mSetShadeMode(shade);
    view.mSetFillMode(10);
    view.mSetCullMode(cull);
    view.mSetAdditive(additive);
    view.mSetObjectMatrix(&nFxSprite::Identity());
}

void PlainBlast(tView3D& view, float age)
{
    const bool additive = view.mSetAdditive(true);
    const int32_t cull = view.mSetCullMode(0);
    const int32_t shade = view.mSetShadeMode(5);
    const bool hint = view.mSetHintFlag(true);
    int32_t shown = 0;
    for (int32_t i = 0; i < 4; ++i) {
        // Four waves start 0.25 s apart and last 0.5 s each: at age 0.6 the values are 0.6, 0.35,
        // 0.1 and -0.15, so two show. The last ends at 1.25 s, within the 1.5 s of warm-up, so
        // timed frames find none.
        const float s = std::min(age, 2.5f) - 0.25f * static_cast<float>(i);
        shown += s > 0.0f && s <= 0.5f ? 1 : 0;
    }
    benchmark::DoNotOptimize(shown);
    view.mSetHintFlag(hint);
    view.mSetAdditive(additive);
    view.mSetCullMode(cull);
    view.mSetShadeMode(shade);
    nFxSprite::LeaveCameraSpace(view);
}

void BM_MixedSeekers(benchmark::State& state)
{
    tCountingView3D view;
    OpenView(view);
    double gameTime = 10.0;
    // The lambda refers to the local gameTime, so the clock has to be taken out again before this
    // function returns.
    tFxSystem::SetGameTime([&] { return gameTime; });
    tFxSystem::fNow = 3.3f;
    // Depends on i alone, so both sides can ask for the same start point again in every frame.
    // Depths run from -100 to -149.
    const auto place = [](int32_t i) {
        const float a = static_cast<float>(i) * 0.37f;
        return tVector3(std::cos(a) * 40.0f, std::sin(a) * 30.0f, -100.0f - static_cast<float>(i % 50));
    };
    std::vector<tFx_Drone*> drones;
    std::vector<tPlainDrone> plainDrones(kEach);
    std::vector<tPlainPlasma> plainPlasma(kEach);
    std::vector<tFx_Probe*> probes;
    std::vector<tPlainProbe> plainProbes(kEach);
    std::vector<tVector3> rings, impactSources, impactSurfaces;
    for (int32_t i = 0; i < kEach; ++i) {
        const tVector3 at = place(i);
        tFx_Drone* drone = tFx_Drone::Create(1);
        drone->Setup(at, {1, 0, 0}, 0.0f);
        drone->Update();
        drones.push_back(drone);
        // A ring filled with one point has segments of zero length, which PlainDrone skips until
        // real samples arrive.
        plainDrones[static_cast<size_t>(i)].fTrail.fill(at);
        plainDrones[static_cast<size_t>(i)].fLast = tFxSystem::fNow;
        plainDrones[static_cast<size_t>(i)].fHead = at;
        // A 100-unit jump fills the 200 sparks, which live on while the game time stands.
        tFx_Plasma* plasma = tFx_Plasma::Create(i % 5);
        plasma->Setup(at, {1, 0, 0}, 0.0f);
        plasma->Draw(view);
        plasma->Setup(at + tVector3(100, 0, 0), {1, 0, 0}, 0.0f);
        plasma->Draw(view);
        tPlainPlasma& plain = plainPlasma[static_cast<size_t>(i)];
        plain.fHead = at + tVector3(100, 0, 0);
        for (tPlainSpark& s : plain.fSparks)
            s = {plain.fHead + tVector3(RandomUnitFloat(), RandomUnitFloat(), RandomUnitFloat()),
                 {RandomUnitFloat(), RandomUnitFloat(), RandomUnitFloat()},
                 gameTime,
                 true};
        tFx_Probe* probe = tFx_Probe::Create();
        probe->Setup(at, {10, 0, 0}, 0.0f);
        probes.push_back(probe);
        plainProbes[static_cast<size_t>(i)].fHead = at;
        plainProbes[static_cast<size_t>(i)].fVelocity = {10, 0, 0};
        tFx_QRB* ring = tFx_QRB::Create(20.0f);
        ring->Setup(at, at, 0.5f);
        rings.push_back(at);
        if (i % 2 == 0) {
            tFx_QRBImpact* impact = tFx_QRBImpact::Create(20.0f);
            impact->Setup(at + tVector3(0, -30, 0), at, 0.3f);
            impactSources.push_back(at + tVector3(0, -30, 0));
            // The plain impact gets its surface point directly: 20 units from the ring's centre
            // towards the source, which lies 30 away. The direction works out as (0, 1, 0).
            impactSurfaces.push_back(at - tVector3(0, 20, 0));
        } else {
            tFx_ADDBlast* blast = tFx_ADDBlast::Create(2.5f);
            blast->Setup(at + tVector3(0, -30, 0), at, 0.0f);
        }
    }
    // Taken before the clock moves, so PlainBlast can be given the age of the blasts.
    const float created = tFxSystem::fNow;
    int32_t frame = 0;
    // Each frame the clock moves on a sixtieth of a second and the drones fly on.
    const auto prepare = [&] {
        ++frame;
        tFxSystem::fFrameTime = 1.0f / 60.0f;
        tFxSystem::fNow += tFxSystem::fFrameTime;
        for (int32_t i = 0; i < kEach; ++i) {
            // The offset grows by 0.2 a frame up to 39.8 and falls back to 0 at every 200th frame.
            // Both drones get the same position.
            const tVector3 at = place(i) + tVector3(0.2f * static_cast<float>(frame % 200), 0, 0);
            drones[static_cast<size_t>(i)]->Setup(at, {1, 0, 0}, 0.0f);
            plainDrones[static_cast<size_t>(i)].fHead = at;
        }
    };
    // Warm up: full trails and steady probe trails on both sides.
    for (int32_t f = 0; f < 90; ++f) {
        prepare();
        tFxSystem::DrawEffects(view);
        // Only drones and probes build up a history on the plain side; the other plain functions
        // depend on the clock or on fixed values.
        for (tPlainDrone& d : plainDrones)
            PlainDrone(view, d, tFxSystem::fNow);
        for (tPlainProbe& p : plainProbes)
            PlainProbe(view, p, tFxSystem::fNow, tFxSystem::fFrameTime);
    }
    const auto ours = [&] { tFxSystem::DrawEffects(view); };
    const auto plain = [&] {
        // The plain functions read this static matrix, so it is refreshed from the view before any
        // of them runs.
        tFxSystem::fCameraMatrix = *view.mGetCameraMatrix();
        const float now = tFxSystem::fNow;
        view.mSetDepthTest(true);
        view.mSetDepthWrite(false);
        for (tPlainDrone& d : plainDrones)
            PlainDrone(view, d, now);
        for (tPlainPlasma& p : plainPlasma)
            PlainPlasma(view, p, now, gameTime);
        for (tPlainProbe& p : plainProbes)
            PlainProbe(view, p, now, tFxSystem::fFrameTime);
        for (const tVector3& at : rings)
            PlainRing(view, at, 20.0f, now);
        for (size_t i = 0; i < impactSources.size(); ++i)
            PlainImpact(view, impactSources[i], impactSurfaces[i], 0.3f);
        // Blasts were made for odd i and impacts for even i. With kEach even there are equally
        // many, so the impact count serves here.
        for (size_t i = 0; i < impactSources.size(); ++i)
            PlainBlast(view, now - created);
        view.mSetDepthWrite(true);
    };
    nBench::RatioPrepared(state, prepare, ours, plain, "pass/plain");
    state.counters["drawn"] = static_cast<double>(view.fDrawn) / static_cast<double>(state.iterations());
    // Drops the reference to gameTime while it is still alive, then clears the effects before the
    // system is shut down.
    tFxSystem::SetGameTime({});
    tFxSystem::Cleanup();
    tFxSystem::Shutdown();
}
BENCHMARK(BM_MixedSeekers)->Unit(benchmark::kMicrosecond);

void BM_Hypermass(benchmark::State& state)
{
    tCountingView3D view;
    OpenView(view);
    tFxSystem::fNow = 3.3f;
    const tVector3 at(0, 0, -60);
    tFx_Hypermass* hypermass = tFx_Hypermass::Create();
    hypermass->Setup(at, at, 1.0f);
    // The baseline's arrays: the grid's points, normals, sinks, sky coordinates and
    // brightnesses, row by row.
    const tHypermass<kN>& grid = tHypermass<kN>::Instance();
    // The nested loops store entry (i, j) at index i * kN + j, 1,296 in all. The triangle loop
    // below relies on that order.
    std::vector<tVector3> points, normals;
    std::vector<float> sinks, as, bs, ks;
    for (int32_t i = 0; i < kN; ++i)
        for (int32_t j = 0; j < kN; ++j) {
            const auto& e = grid.Entry(i, j);
            points.push_back(e.fPoint);
            normals.push_back(e.fNormal);
            sinks.push_back(e.fSink);
            as.push_back(e.fA);
            bs.push_back(e.fB);
            ks.push_back(e.fK);
        }
    // Sized once out here, so the plain loop does not allocate.
    std::vector<nFxSprite::tUV> uv(points.size());
    const auto ours = [&] { hypermass->Draw(view); };
    const auto plain = [&] {
        view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
        view.mSetObjectMatrix(&nFxSprite::Identity());
        const bool tinted = (view.mGetCaps() & 0x20) != 0;
        const bool additive = view.mSetAdditive(tinted);
        const int32_t shade = view.mSetShadeMode(5);
        const int32_t cull = view.mSetCullMode(1);
        const bool hint = view.mSetHintFlag(true);
        tMatrix4 object{1};
        object.mTranslateLocal(at.fX, at.fY, at.fZ);
        view.mSetObjectMatrix(&object);
        view.mBindTexture(0);
        tVector3 p = at;
        tFxSystem::fCameraMatrix.mTransformPoint(&p);
        // Keeps the transform and the squared distance from being optimized away, as nothing else
        // uses them.
        benchmark::DoNotOptimize(p.mDot(p));
        const float t = tFxSystem::fNow * 0.25f;
        for (size_t n = 0; n < points.size(); ++n) {
            // Turns the sky coordinates about the origin, further where the sink is larger. Doing
            // this per grid point takes 1,296 sine and cosine pairs, where doing it per triangle
            // corner would take 7,350.
            const float theta = t + sinks[n] * 0.2f;
            const float cs = std::cos(theta), sn = std::sin(theta);
            uv[n] = {as[n] * cs - bs[n] * sn, as[n] * sn + bs[n] * cs};
        }
        if (view.mBegin(4)) {
            // Colour, normal and texture coordinate go before the position, as the vertex call is
            // what takes up the current values.
            const auto vertex = [&](size_t n) {
                view.mColor(0.0f, 0.3f * ks[n], ks[n]);
                view.mNormalV(&normals[n]);
                view.mTexCoord(uv[n].fU, uv[n].fV);
                view.mVertexV(&points[n]);
            };
            for (size_t i = 0; i + 1 < kN; ++i)
                for (size_t j = 0; j + 1 < kN; ++j) {
                    // The loops stop one short, as the last row and column serve only as far
                    // corners. Square 0 gives the triangles (0, 36, 1) and (1, 36, 37).
                    const size_t n = i * kN + j;
                    vertex(n);
                    vertex(n + kN);
                    vertex(n + 1);
                    vertex(n + 1);
                    vertex(n + kN);
                    vertex(n + kN + 1);
                }
            view.mEnd();
        }
        view.mSetHintFlag(hint);
        view.mSetAdditive(additive);
        view.mSetCullMode(cull);
        view.mSetShadeMode(shade);
        view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
        view.mSetObjectMatrix(&nFxSprite::Identity());
    };
    nBench::Ratio(state, ours, plain, "hypermass/plain");
    state.counters["drawn"] = static_cast<double>(view.fDrawn) / static_cast<double>(state.iterations());
    tFxSystem::Cleanup();
}
BENCHMARK(BM_Hypermass)->Unit(benchmark::kMicrosecond);

}  // namespace
