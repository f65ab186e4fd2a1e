// The glow ribbon: a 32-point lightning strip drawn into the counting view against a
// plain loop that makes the same state changes, the same camera transforms, joins and
// colours and the same colour and vertex calls into the same view. The ribbon's
// allocations are counted (none are expected below 64 points).
// Ours and the baseline stay out of line, so that callgrind counts each apart.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CountingView3D.h"
#include "Ratio.h"
#include "fx/FxGlowRibbon.h"
#include "fx/FxSystem.h"
#include "platform/testing/CountingNewTestSupport.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int32_t kPoints = 32;

// A jagged arc in front of the camera, as the electric arcs draw.
std::array<tVector3, kPoints> ArcPoints()
{
    std::array<tVector3, kPoints> points;
    for (int32_t k = 0; k < kPoints; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(kPoints - 1);
        const float jag = (k % 2 == 0 ? 1.0f : -1.0f) * 0.7f;
        points[static_cast<size_t>(k)] =
            tVector3(-20.0f + 40.0f * t, std::sin(t * 3.0f) * 8.0f + jag, -60.0f - 5.0f * t);
    }
    return points;
}

// The unit of (x, y), or (1, 0) at a length of at most 1e-8.
void Unit(float& x, float& y)
{
    const float length = std::sqrt(x * x + y * y);
    if (length <= 1e-8f) {
        x = 1.0f;
        y = 0.0f;
        return;
    }
    x /= length;
    y /= length;
}

void BM_GlowRibbon(benchmark::State& state)
{
    tQuietCountingView3D view;
    view.mOpen(640, 480);
    view.mSetPerspective(45.0f, 1.0f, 1000.0f);
    tMatrix4 camera{1};
    camera.mTranslateGlobal(1.0f, 2.0f, -3.0f);
    tFxSystem::fCameraMatrix = camera;
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    tMatrix4 model{1};
    model.mTranslateGlobal(0.5f, -0.5f, 2.0f);
    const std::array<tVector3, kPoints> points = ArcPoints();
    const tVector3 c0(0.6f, 0.8f, 1.0f), c1(0.2f, 0.3f, 1.0f);
    const float w0 = 1.5f, w1 = 0.5f, i0 = 1.0f, i1 = 0.4f;
    long allocations = 0;

    const auto ours = [&] [[gnu::noinline]] () {
        const nTesting::tCountAllocations count;
        DrawGlowRibbon(&view, &model, points.data(), kPoints, w0, w1, i0, i1, &c0, &c1);
        allocations += count.Count();
    };
    // The same work written out: the settings and matrices, the camera-space points,
    // each point's join normal, width and colours, and the two quads of each segment.
    const tMatrix4 identity{1};
    const auto plain = [&] [[gnu::noinline]] () {
        const bool additive = view.mSetAdditive(true);
        const int32_t cull = view.mSetCullMode(0);
        const int32_t shade = view.mSetShadeMode(5);
        view.mSetCameraMatrix(&identity);
        view.mSetObjectMatrix(&identity);
        tMatrix4 toCamera;
        toCamera.mSetProduct(&tFxSystem::fCameraMatrix, &model);
        std::array<tVector3, kPoints> q;
        for (int32_t k = 0; k < kPoints; ++k)
            toCamera.mTransformPointTo(&q[static_cast<size_t>(k)], &points[static_cast<size_t>(k)]);
        // Per point: left, centre, right and the edge and centre colours.
        std::array<std::array<tVector3, 5>, 2> sets{};
        float nx = 0.0f, ny = 0.0f;
        const float steps = static_cast<float>(kPoints - 1);
        const float dw = (w1 - w0) / steps, di = (i1 - i0) / steps;
        const tVector3 dc = (c1 - c0) / steps;
        float w = w0, i = i0;
        tVector3 c = c0;
        view.mBindTexture(0);
        view.mBegin(7);
        for (int32_t k = 0; k < kPoints; ++k) {
            const size_t at = static_cast<size_t>(k);
            // The normal of the segment ahead, joined with the one behind.
            float ax = 0.0f, ay = 0.0f;
            if (k < kPoints - 1) {
                ax = -(q[at + 1].fY - q[at].fY);
                ay = q[at + 1].fX - q[at].fX;
                Unit(ax, ay);
            }
            float dx = ax, dy = ay;
            if (k == kPoints - 1) {
                dx = nx;
                dy = ny;
            } else if (k > 0) {
                dx = nx + ax;
                dy = ny + ay;
                Unit(dx, dy);
            }
            nx = ax;
            ny = ay;
            if (k > 0) {
                w += dw;
                i += di;
                c += dc;
            }
            const tVector3 centre = c * i;
            std::array<tVector3, 5>& s = sets[at % 2];
            s[0] = tVector3(q[at].fX + dx * w, q[at].fY + dy * w, q[at].fZ);
            s[1] = q[at];
            s[2] = tVector3(q[at].fX - dx * w, q[at].fY - dy * w, q[at].fZ);
            s[3] = centre * 0.1f;
            s[4] = centre;
            if (k == 0)
                continue;
            const std::array<tVector3, 5>& p = sets[(at + 1) % 2];
            const std::array<std::pair<const tVector3*, const tVector3*>, 8> quads{{{&s[0], &s[3]},
                                                                                    {&s[1], &s[4]},
                                                                                    {&p[1], &p[4]},
                                                                                    {&p[0], &p[3]},
                                                                                    {&s[1], &s[4]},
                                                                                    {&s[2], &s[3]},
                                                                                    {&p[2], &p[3]},
                                                                                    {&p[1], &p[4]}}};
            for (const auto& [vertex, colour] : quads) {
                view.mColor(colour->fX, colour->fY, colour->fZ);
                view.mVertexV(vertex);
            }
        }
        view.mEnd();
        view.mSetAdditive(additive);
        view.mSetCullMode(cull);
        view.mSetShadeMode(shade);
        view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    };
    nBench::Ratio(state, ours, plain, "ribbon/plain");
    state.counters["allocations_per_ribbon"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["drawn"] = static_cast<double>(view.fDrawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GlowRibbon)->Unit(benchmark::kMicrosecond);

}  // namespace
