// Seeker and hazard effects: the hypermass funnel at its densest grid (N = 36, 2450
// triangles with colour, normal and the sky's turning texture coordinates) drawn into
// the counting view, against a plain loop over the same grid precomputed in arrays that
// makes the same setting changes, per-point turns and vertex calls into the same view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "CountingView3D.h"
#include "Ratio.h"
#include "fx/FxHypermass.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

namespace {

constexpr int32_t kN = 36;

void OpenView(tCountingView3D& view)
{
    view.mOpen(640, 480);
    view.mSetPerspective(45.0f, 1.0f, 1000.0f);
    view.fCaps = 63;
    tMatrix4 camera{1};
    view.mSetCameraMatrix(&camera);
    tFxSystem::fCameraMatrix = camera;
}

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
        benchmark::DoNotOptimize(p.mDot(p));
        const float t = tFxSystem::fNow * 0.25f;
        for (size_t n = 0; n < points.size(); ++n) {
            const float theta = t + sinks[n] * 0.2f;
            const float cs = std::cos(theta), sn = std::sin(theta);
            uv[n] = {as[n] * cs - bs[n] * sn, as[n] * sn + bs[n] * cs};
        }
        if (view.mBegin(4)) {
            const auto vertex = [&](size_t n) {
                view.mColor(0.0f, 0.3f * ks[n], ks[n]);
                view.mNormalV(&normals[n]);
                view.mTexCoord(uv[n].fU, uv[n].fV);
                view.mVertexV(&points[n]);
            };
            for (size_t i = 0; i + 1 < kN; ++i)
                for (size_t j = 0; j + 1 < kN; ++j) {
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
