/*
 * Draws a curved patch where the line from a source to a centre meets a sphere round that centre.
 * Setup works out that surface point and stores the phase; Draw places the dome there, facing
 * along the line, and takes the texture, cell and brightness from the phase. The dome's points are
 * built once and shared by all instances.
 */
#include "fx/FxQRBImpact.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxSystem.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

std::array<tFxSystem::tClassTexture, 2> gTextures{{
    tFxSystem::tClassTexture{"assets/textures/qrb-impact-long-1.bmp"},
    tFxSystem::tClassTexture{"assets/textures/qrb-impact-long-2.bmp"},
}};

int32_t gGridBuilds = 0;

tFx_QRBImpact::tGrid BuildGrid()
{
    ++gGridBuilds;
    tFx_QRBImpact::tGrid grid{};
    for (int32_t j = 0; j < tFx_QRBImpact::kGrid; ++j)
        for (int32_t i = 0; i < tFx_QRBImpact::kGrid; ++i) {
            // The coordinates run from -0.6 to 0.45. At the furthest corner x² + y² is 0.72, so
            // the root is taken of 0.28 and stays real.
            const float x = static_cast<float>(i - 4) * 0.15f, y = static_cast<float>(j - 4) * 0.15f;
            grid[static_cast<size_t>(j)][static_cast<size_t>(i)] = {x, y, std::sqrt(1.0f - x * x - y * y)};
        }
    return grid;
}

}  // namespace

tFx_QRBImpact* tFx_QRBImpact::Create(float impactRadius)
{
    return new (std::nothrow) tFx_QRBImpact(impactRadius);
}

tFx_QRBImpact::tFx_QRBImpact(float impactRadius) : fImpactRadius(impactRadius)
{
    for (tFxSystem::tClassTexture& texture : gTextures)
        texture.Acquire();
    // Asking for the grid here has it built before any Draw needs it.
    Grid();
}

const tFx_QRBImpact::tGrid& tFx_QRBImpact::Grid()
{
    static const tGrid grid = BuildGrid();
    return grid;
}

int32_t tFx_QRBImpact::GridBuilds()
{
    return gGridBuilds;
}

int32_t tFx_QRBImpact::FrameOf(float phase)
{
    const float frames = std::trunc(phase * 16.0f * 2.0f);
    // Out of any whole range (or NaN): the first frame.
    if (!(std::fabs(frames) < 1e9f))
        return 0;
    // Phase 0.75 gives 24, and the mask leaves frame 8, which Draw takes from the second texture.
    // The mask also keeps a negative number within 0..15.
    return static_cast<int32_t>(static_cast<int64_t>(frames) & 15);
}

nFxSprite::tCell tFx_QRBImpact::Cell(int32_t frame)
{
    const float c = static_cast<float>(frame % 4), r = static_cast<float>(frame / 4);
    // The third row's cells end one texel lower than the grid would put them, as the
    // texture was drawn.
    const float v1 = frame / 4 == 2 ? 63.0f : 192 - 64 * r;
    return {(64 * c) / 255.0f, (255 - 64 * r) / 255.0f, (64 * c + 63) / 255.0f, v1 / 255.0f};
}

float tFx_QRBImpact::BrightnessOf(float phase)
{
    // Starts at 0.15, reaches full brightness at phase 0.85 and holds it.
    return std::min(phase + 0.15f, 1.0f);
}

void tFx_QRBImpact::Setup(const tVector3& a, const tVector3& b, float scale)
{
    // Tested before Start so that a later Setup moves the source but keeps the first centre.
    if (!fStarted)
        fCentre = b;
    Start();
    fSource = a;
    tVector3 away = fCentre - fSource;
    // With the source at (0, 0, 0), the centre at (100, 0, 0) and an impact radius of 30, the
    // point is (70, 0, 0). If there is no direction to normalize, the source itself is used.
    fSurface = away.mNormalize() ? fCentre - away * fImpactRadius : fSource;
    fPhase = scale;
}

void tFx_QRBImpact::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    const bool additive = view.mSetAdditive(true);
    const int32_t cull = view.mSetCullMode(0);
    const int32_t shade = view.mSetShadeMode(5);
    tVector3 n = fSurface - fSource;
    // The lower bound avoids a division by zero when the surface point is the source.
    n = n / std::max(n.mLength(), 0.0001f);
    const tMatrix4 object = nFxBeam::BoltMatrix(fSurface, n);
    view.mSetObjectMatrix(&object);
    const nFxSprite::tCell cell = Cell(FrameOf(fPhase));
    // Eight points have seven gaps between them, so one cell spans the whole dome.
    const float du = (cell.fU1 - cell.fU0) / 7.0f, dv = (cell.fV1 - cell.fV0) / 7.0f;
    const float k = BrightnessOf(fPhase);
    view.mColor(k, k, k);
    view.mBindTexture(gTextures[fPhase <= 0.5f ? 0 : 1].Handle());
    if (view.mBegin(4)) {
        const tGrid& g = Grid();
        const auto at = [&](int32_t r, int32_t c) {
            return g[static_cast<size_t>(r)][static_cast<size_t>(c)] * kDomeRadius;
        };
        const auto corner = [&](float u, float v, const tVector3& p) {
            nFxSprite::Corner(view, u, v, p.fX, p.fY, p.fZ);
        };
        for (int32_t r = 0; r < kGrid - 1; ++r) {
            const float v = cell.fV0 + static_cast<float>(r) * dv;
            for (int32_t c = 0; c < kGrid - 1; ++c) {
                const float u = cell.fU0 + static_cast<float>(c) * du;
                // Two triangles share the diagonal of the square. They wind opposite ways, so
                // culling by facing would drop half the dome.
                corner(u, v, at(r, c));
                corner(u + du, v, at(r, c + 1));
                corner(u, v + dv, at(r + 1, c));
                corner(u + du, v, at(r, c + 1));
                corner(u, v + dv, at(r + 1, c));
                corner(u + du, v + dv, at(r + 1, c + 1));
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
