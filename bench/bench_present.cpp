// Presenting an 800 × 600 16-bit (5-5-5) back surface in a window, as the surface
// managers do (conversion into the window's frame and the texture upload of Present),
// against memcpy of the same bytes, in the same run. Needs a display (the virtual one
// of scripts/xvfb.sh will do).
#include "CORE/vxr3d/glsurface/SurfacePresent.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The braces make the product a size_t: 800 * 600 * 2 = 960,000 bytes.
constexpr size_t kBytes = size_t{kWidth} * kHeight * 2;

using tClock = std::chrono::steady_clock;

struct tPresentData {
    // Declared before the surface, which is created over these bytes, so the buffer is built first
    // and destroyed last.
    std::vector<uint8_t> fBits = std::vector<uint8_t>(kBytes);
    std::vector<uint8_t> fCopy = std::vector<uint8_t>(kBytes);
    tSysMemSurf fSurface;
    nPlatform::tWindow fWindow;
    bool fReady = false;

    tPresentData()
    {
        for (size_t i = 0; i < fBits.size(); ++i)
            fBits[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
        tGLPixFmt format;
        nPlatform::tWindowSpec spec;
        spec.fTitle = "Present benchmark";
        spec.fWidth = kWidth;
        spec.fHeight = kHeight;
        // The order matters: the format is filled in before the surface is created with it, and
        // the first step that fails stops the rest and leaves fReady false. The pitch is 1,600
        // bytes, two per pixel.
        fReady = BackSurfaceFormat(16, format) && fSurface.mCreate(format, kWidth, kHeight, kWidth * 2, fBits.data()) &&
                 fWindow.Create(spec) && fWindow.Show();
    }
};

tPresentData& Data()
{
    // Built on the first call and shared by all the benchmarks here, so the window is made once.
    static tPresentData data;
    return data;
}

// Source and target are the same rectangle, so the copy involves no scaling.
const tGLRect kWhole{0, 0, kWidth, kHeight};

bool Present(bool upload)
{
    return CopySurfaceToWindow(&Data().fWindow, &Data().fSurface, kWhole, kWhole, upload);
}

void Copy()
{
    std::memcpy(Data().fCopy.data(), Data().fBits.data(), kBytes);
    // This and the next line keep the compiler from dropping a copy whose result nobody reads.
    benchmark::DoNotOptimize(Data().fCopy.data());
    benchmark::ClobberMemory();
}

bool Ready(benchmark::State& state)
{
    // SkipWithError only marks the run as failed and does not leave the function, so callers must
    // return when this gives false.
    if (!Data().fReady)
        state.SkipWithError("no window: the benchmark needs a display");
    return Data().fReady;
}

void BM_PresentBackSurface16(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Present(true));
    // Counts the surface's bytes, not those of the converted frame, so the throughput compares
    // directly with the memcpy baseline.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_PresentBackSurface16)->Unit(benchmark::kMicrosecond);

// The conversion into the frame alone, without the upload.
void BM_ConvertBackSurface16(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Present(false));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_ConvertBackSurface16)->Unit(benchmark::kMicrosecond);

// Baseline.
void BM_MemcpyBackSurface16(benchmark::State& state)
{
    // No Ready check: the two buffers exist even when the window could not be made.
    for (auto _ : state)
        Copy();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpyBackSurface16)->Unit(benchmark::kMicrosecond);

// All three in turn; present_over_memcpy and convert_over_memcpy are their times over
// the baseline's.
void BM_PresentOverMemcpyRatio(benchmark::State& state)
{
    if (!Ready(state))
        return;
    tClock::duration present{}, convert{}, copy{};
    bool shown = true;
    for (auto _ : state) {
        const auto t0 = tClock::now();
        // The call stands before shown; the other way round, one failure would skip all later
        // presents and make their times meaningless.
        shown = Present(true) && shown;
        const auto t1 = tClock::now();
        shown = Present(false) && shown;
        // Each time stamp ends one part and starts the next, so the three run back to back under
        // the same conditions.
        const auto t2 = tClock::now();
        Copy();
        const auto t3 = tClock::now();
        present += t1 - t0;
        convert += t2 - t1;
        copy += t3 - t2;
    }
    // Guards the divisions against a zero copy time. A present total of 600 against a copy total
    // of 200 would give 3.0.
    if (copy.count() > 0) {
        state.counters["present_over_memcpy"] =
            static_cast<double>(present.count()) / static_cast<double>(copy.count());
        state.counters["convert_over_memcpy"] =
            static_cast<double>(convert.count()) / static_cast<double>(copy.count());
    }
    if (!shown)
        state.SkipWithError("presenting failed");
}
BENCHMARK(BM_PresentOverMemcpyRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
