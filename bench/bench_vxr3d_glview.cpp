// The GL view on the real device (needs a display): compositing a fully changed
// 800 × 600 overlay (its 5-6-5 and coverage planes uploaded, then the quad) against one
// upload of as many RGBA bytes, a usual screen's bands of rows, and the quad alone, and
// a 10,000-triangle model through the vertex batch against the same vertices in one
// draw call.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "platform/GLDevice.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTriangles = 10000;

struct tBench {
    nPlatform::tWindow fWindow;
    tD3DViewMgr* fView = nullptr;

    bool mOpen()
    {
        nPlatform::tWindowSpec spec;
        spec.fTitle = "GL view bench";
        spec.fWidth = kWidth;
        spec.fHeight = kHeight;
        if (!fWindow.Create(spec) || !fWindow.Show())
            return false;
        fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
        if (!fView)
            return false;
        fView->mSetDevice(0);
        if (!fView->mOpenWindowed(&fWindow, nullptr, nullptr, true))
            return false;
        fView->mSetPixelOrtho(-1.0f, 1.0f);
        const tMatrix4 identity(1);
        fView->mSetObjectMatrix(&identity);
        fView->mSetCullMode(0);
        fView->mSetLighting(false);
        return true;
    }
    ~tBench()
    {
        if (fView)
            fView->mRelease();
    }
};

// One composite of the overlay: its changed rows (all of them after a full fill, none
// when only the quad is wanted) go up, then the quad over the rows holding pixels.
void Composite(tGLOverlaySurf* overlay, bool fill)
{
    if (fill)
        overlay->mFillRect(0x1234, nullptr);
    overlay->mTakeRows();
    nPlatform::tGLDevice& device = nPlatform::GLDevice();
    device.CompositeOverlay({overlay->mPixels(), overlay->mPixelPitch(), overlay->mCoverageBits(), kWidth, kHeight,
                             overlay->mRowsToSend(), overlay->mRowsShown()});
    device.Finish();
}

void BM_OverlayComposite(benchmark::State& state)
{
    tBench bench;
    if (!bench.mOpen()) {
        state.SkipWithError("no GL view");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        bench.fView->mOverlay()->mFillRect(0x1234, nullptr);
        state.ResumeTiming();
        Composite(bench.fView->mOverlay(), false);
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_OverlayComposite)->Unit(benchmark::kMillisecond);

// A frame of a usual screen: a bar at the top and a panel at the bottom (a fifth of the
// rows) hold the 2D pixels; the rest of the overlay is neither sent nor drawn.
void BM_OverlayCompositeBands(benchmark::State& state)
{
    tBench bench;
    if (!bench.mOpen()) {
        state.SkipWithError("no GL view");
        return;
    }
    tGLOverlaySurf* overlay = bench.fView->mOverlay();
    const tGLRect bar{0, 0, kWidth, 40}, panel{0, kHeight - 80, kWidth, kHeight};
    for (auto _ : state) {
        state.PauseTiming();
        overlay->mClearFrame();
        overlay->mFillRect(0x1234, &bar);
        overlay->mFillRect(0x4321, &panel);
        state.ResumeTiming();
        Composite(overlay, false);
    }
}
BENCHMARK(BM_OverlayCompositeBands)->Unit(benchmark::kMillisecond);

// The quad alone (nothing uploaded): what the composite costs beyond it is its uploads.
void BM_OverlayQuadOnly(benchmark::State& state)
{
    tBench bench;
    if (!bench.mOpen()) {
        state.SkipWithError("no GL view");
        return;
    }
    Composite(bench.fView->mOverlay(), true);
    for (auto _ : state)
        Composite(bench.fView->mOverlay(), false);
}
BENCHMARK(BM_OverlayQuadOnly)->Unit(benchmark::kMillisecond);

void BM_OverlayUploadBaseline(benchmark::State& state)
{
    tBench bench;
    if (!bench.mOpen()) {
        state.SkipWithError("no GL view");
        return;
    }
    nPlatform::tGLDevice& device = nPlatform::GLDevice();
    const uint32_t texture = device.CreateTexture(kWidth, kHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0x80123456u);
    for (auto _ : state) {
        device.UploadTexture(texture, nPlatform::tGLTexLayout::kArgb8888, kWidth, kHeight, pixels.data(), kWidth * 4);
        device.Finish();
    }
    device.DeleteTexture(texture);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_OverlayUploadBaseline)->Unit(benchmark::kMillisecond);

// Small triangles spread over the screen.
std::vector<tVector3> Model()
{
    std::vector<tVector3> points;
    for (int i = 0; i < kTriangles; ++i) {
        const float x = static_cast<float>((i * 37) % (kWidth - 10)), y = static_cast<float>((i * 53) % (kHeight - 10));
        points.push_back({x, y, 0});
        points.push_back({x + 8, y, 0});
        points.push_back({x, y + 8, 0});
    }
    return points;
}

void BM_ModelThroughTheBatch(benchmark::State& state)
{
    tBench bench;
    if (!bench.mOpen()) {
        state.SkipWithError("no GL view");
        return;
    }
    const std::vector<tVector3> model = Model();
    uint32_t draws = 0;
    for (auto _ : state) {
        const uint32_t before = bench.fView->mBatch().mDrawCount();
        bench.fView->mBeginFrame();
        bench.fView->mBegin(4);
        for (const tVector3& p : model)
            bench.fView->mVertexV(&p);
        bench.fView->mEnd();
        bench.fView->mEndFrame();
        nPlatform::GLDevice().Finish();
        draws = bench.fView->mBatch().mDrawCount() - before;
    }
    state.counters["draws_per_frame"] = draws;
    state.counters["vertices_per_s"] =
        benchmark::Counter(static_cast<double>(model.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ModelThroughTheBatch)->Unit(benchmark::kMillisecond);

void BM_ModelInOneDrawBaseline(benchmark::State& state)
{
    tBench bench;
    if (!bench.mOpen()) {
        state.SkipWithError("no GL view");
        return;
    }
    std::vector<nPlatform::tGLVertex> vertices;
    std::vector<uint16_t> indices;
    for (const tVector3& p : Model()) {
        indices.push_back(static_cast<uint16_t>(vertices.size() % 30000));
        vertices.push_back({p.fX, p.fY, 0.5f, 1.0f, 0xFFFFFFFFu, 0, 0, 0});
    }
    for (auto _ : state) {
        nPlatform::GLDevice().DrawTriangles(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                                            static_cast<uint32_t>(indices.size()));
        nPlatform::GLDevice().Finish();
    }
    state.counters["draws_per_frame"] = 1;
    state.counters["vertices_per_s"] =
        benchmark::Counter(static_cast<double>(vertices.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ModelInOneDrawBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
