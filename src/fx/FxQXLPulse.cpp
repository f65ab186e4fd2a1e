/*
 * Draws a dome that flies from one point to another and plays a hit animation on arrival, with a
 * sprite at both ends of the line. Creation records the game time, Setup gives the line and the
 * travel time, and Draw enters a frame with the line along z before calling DrawFront and
 * DrawEnds. The front's position follows game time, while the wave's animation follows the effect
 * clock. Draw sets the brightness that DrawEnds uses, so it has to run first.
 */
#include "fx/FxQXLPulse.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

tFxSystem::tClassTexture& WaveTexture()
{
    static tFxSystem::tClassTexture texture{"assets/textures/qxl-wave.bmp"};
    return texture;
}

tFxSystem::tClassTexture& HitTexture()
{
    static tFxSystem::tClassTexture texture{"assets/textures/qxl-wave-hit.bmp"};
    return texture;
}

// Frame k of the wave and the hit: a 4 × 4 atlas of 64 texels.
constexpr std::array<nFxSprite::tCell, 16> kQXLPulseFrames = nFxSprite::AtlasCells<16>(4, 64, 64);

// A quad with the cell's corners in the order (u0, v0), (u1, v0), (u1, v1), (u0, v1).
void CellQuad(tView3D& view, const nFxSprite::tCell& c, const float (&corners)[4][3])
{
    const float uv[4][2] = {{c.fU0, c.fV0}, {c.fU1, c.fV0}, {c.fU1, c.fV1}, {c.fU0, c.fV1}};
    for (int32_t n = 0; n < 4; ++n)
        nFxSprite::Corner(view, uv[n][0], uv[n][1], corners[n][0], corners[n][1], corners[n][2]);
}

}  // namespace

const std::array<nFxSprite::tCell, 16>& tFx_QXLPulse::Frames()
{
    return kQXLPulseFrames;
}

tFx_QXLPulse* tFx_QXLPulse::Create()
{
    return new (std::nothrow) tFx_QXLPulse();
}

// Travel is measured from this moment, not from Setup, so a later Setup doesn't send the front
// back to the start.
tFx_QXLPulse::tFx_QXLPulse() : fCreated(tFxSystem::GameTime())
{
    fCull = true;
    WaveTexture().Acquire();
    HitTexture().Acquire();
}

const std::array<tFx_QXLPulse::tGridPoint, tFx_QXLPulse::kGrid * tFx_QXLPulse::kGrid>& tFx_QXLPulse::Grid()
{
    static const std::array<tGridPoint, kGrid* kGrid> grid = [] {
        std::array<tGridPoint, kGrid * kGrid> points{};
        for (int32_t j = 0; j < kGrid; ++j)
            for (int32_t i = 0; i < kGrid; ++i) {
                const float a = (static_cast<float>(i) - 4.0f + 0.5f) * 0.125f;
                const float b = (static_cast<float>(j) - 4.0f + 0.5f) * 0.125f;
                const bool border = i == 0 || j == 0 || i == kGrid - 1 || j == kGrid - 1;
                // The border is set to zero because the root would fail at the corners, where 5(a²
                // + b²) is about 1.91. The largest inner value is about 0.98, which leaves the
                // root real.
                points[static_cast<size_t>(kGrid * j + i)] = {a * 1.125f, b, a, b,
                                                              border ? 0.0f : std::sqrt(1.0f - (a * a + b * b) * 5.0f)};
            }
        return points;
    }();
    return grid;
}

int32_t tFx_QXLPulse::WaveFrame(float t)
{
    return nFxSprite::LoopFrame(t, 0.6666667f, 16);
}

void tFx_QXLPulse::Setup(const tVector3& start, const tVector3& end, float travel)
{
    Start();
    fStart = start;
    fEnd = end;
    fTravel = travel;
    // The midpoint and half the length give a sphere that encloses the line, for culling.
    fPosition = (start + end) * 0.5f;
    fRadius = (end - start).mLength() * 0.5f;
}

void tFx_QXLPulse::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    float length = 0.0f;
    if (nFxBeam::EnterBeamFrame(view, fStart, fEnd, length)) {
        nFxSprite::tSpriteSettings settings(view, 5, true);
        fBrightness = 0.5f - std::fabs(0.5f - fTravel);
        DrawFront(view, length);
        DrawEnds(view, length);
    }
    // Runs whether or not the beam frame was entered, so equal points also leave the camera space.
    nFxSprite::LeaveCameraSpace(view);
}

void tFx_QXLPulse::DrawFront(tView3D& view, float length)
{
    view.mSetCullMode(0);
    view.mColor(1.0f, 1.0f, 1.0f);
    // A pulse of no travel time stands at the target on its last hit frame.
    const double travelled = fTravel > 0.0f ? (tFxSystem::GameTime() - fCreated) / fTravel : 1.0;
    // The front aims 15% past the target, so that the overshoot can time the hit frames. With a
    // length of 10 and a travel time of 1.15, it is at 5 after half a second and at 10 after one.
    float f = static_cast<float>(travelled) * length * (1.0f + 0.15f);
    int32_t frame = WaveFrame(tFxSystem::fNow);
    if (f < length) {
        view.mBindTexture(WaveTexture().Handle());
    } else {
        view.mBindTexture(HitTexture().Handle());
        // An overshoot of 0.2 on a length of 10 gives 16 * 0.2 / 1.5 = 2.13, so frame 2. The
        // overshoot is needed here, which is why f is set back to the length only afterwards.
        frame = std::min(static_cast<int32_t>(std::floor(16.0f * (f - length) / (0.15f * length))), 15);
        f = length;
    }
    // The dome grows in proportion to the way covered, from 0 to a scale of 4 at the target,
    // whatever the length.
    const float g = 4.0f * f / length;
    const nFxSprite::tCell& c = kQXLPulseFrames[static_cast<size_t>(frame)];
    // The grid's texture offsets are relative to the middle of the cell.
    const float uc = (c.fU0 + c.fU1) / 2.0f, vc = (c.fV0 + c.fV1) / 2.0f;
    const float du = c.fU1 - c.fU0, dv = c.fV1 - c.fV0;
    const auto& grid = Grid();
    for (int32_t j = 0; j + 1 < kGrid; ++j)
        for (int32_t i = 0; i + 1 < kGrid; ++i) {
            if (!view.mBegin(7))
                continue;
            for (const auto& [row, column] :
                 {std::pair{j, i}, std::pair{j, i + 1}, std::pair{j + 1, i + 1}, std::pair{j + 1, i}}) {
                const tGridPoint& p = grid[static_cast<size_t>(kGrid * row + column)];
                nFxSprite::Corner(view, p.fU * du + uc, p.fV * dv + vc, p.fX * g * 2.0f, p.fY * g * 1.25f,
                                  p.fZ * g + f);
            }
            view.mEnd();
        }
}

void tFx_QXLPulse::DrawEnds(tView3D& view, float length)
{
    view.mBindTexture(WaveTexture().Handle());
    const nFxSprite::tCell& c = kQXLPulseFrames[static_cast<size_t>(WaveFrame(tFxSystem::fNow))];
    // The random number is drawn before mBegin, so one is used even when nothing can be drawn. It
    // dims the sprites by a divisor of 2 to 4.
    const float colour = fBrightness / (2.0f * RandomUnitFloat() + 2.0f);
    view.mColor(colour, colour, colour);
    if (!view.mBegin(7))
        return;
    const float L = length;
    CellQuad(view, c, {{-2, -0.5f, L}, {2, -0.5f, L}, {2, 0.5f, L}, {-2, 0.5f, L}});
    CellQuad(view, c, {{-0.5f, -0.125f, 0}, {0.5f, -0.125f, 0}, {0.5f, 0.125f, 0}, {-0.5f, 0.125f, 0}});
    view.mEnd();
}
