// The glue's per-frame work, each against a baseline doing the same amount in the same
// run (the counters are the ratio, ours over the baseline):
//   - the visible-area copy of an 800 x 600 frame buffer onto a 5-5-5 and a 5-6-5
//     target (through tGLSurface::mCopyRect), against memcpy of the same bytes;
//   - building the area list of 200 objects' rectangles (AddArea), against one pass
//     over the same 200 rectangles that only collects them.
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "Ratio.h"
#include "Vantor/UI/Glue/AreaList.h"
#include "Vantor/UI/Glue/FrameCopy.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

using nBench::Ratio;

void VisibleCopy(benchmark::State& state, int32_t targetFormat)
{
    tGLSurfMgrSurf frame(tGLPixFmt(kPixFmtRGB555), kWidth, kHeight);
    tGLSurfMgrSurf target(tGLPixFmt(targetFormat), kWidth, kHeight);
    frame.mLock();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            reinterpret_cast<uint16_t*>(frame.mGetBits() + y * frame.mGetPitch())[x] =
                static_cast<uint16_t>((x * 7 + y * 13) & 0x7FFF);
    frame.mUnlock();
    const std::vector<tRect16> areas{MakeRect16(0, 0, kWidth, kHeight)};
    std::vector<uint16_t> from(kWidth * kHeight, 0x1234), to(kWidth * kHeight);
    Ratio(
        state,
        [&] {
            CopyFrameAreas(frame, target, areas);
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(to.data(), from.data(), to.size() * 2);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        },
        "copy_over_memcpy");
}

void BM_VisibleCopy555(benchmark::State& state)
{
    VisibleCopy(state, kPixFmtRGB555);
}
void BM_VisibleCopy565(benchmark::State& state)
{
    VisibleCopy(state, kPixFmtRGB565);
}

// 200 objects' bounds of a screen, from a fixed seed: some inside others, some apart.
std::vector<tRect16> ObjectBounds()
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> position(0, 760), size(4, 120);
    std::vector<tRect16> rects;
    for (int i = 0; i < 200; ++i) {
        const int x = position(random), y = position(random) * 560 / 760;
        rects.push_back(MakeRect16(x, y, x + size(random), y + size(random)));
    }
    return rects;
}

void BM_AreaList200(benchmark::State& state)
{
    const std::vector<tRect16> rects = ObjectBounds();
    std::vector<tRect16> areas, collected;
    areas.reserve(rects.size());
    collected.reserve(rects.size());
    size_t kept = 0;
    Ratio(
        state,
        [&] {
            areas.clear();
            for (const tRect16& r : rects)
                AddArea(areas, r);
            kept = areas.size();
            benchmark::DoNotOptimize(areas.data());
        },
        [&] {
            collected.clear();
            for (const tRect16& r : rects)
                collected.push_back(r);
            benchmark::DoNotOptimize(collected.data());
        },
        "arealist_over_collect");
    state.counters["areas_kept"] = static_cast<double>(kept);
}

}  // namespace

BENCHMARK(BM_VisibleCopy555)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisibleCopy565)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaList200)->Unit(benchmark::kMicrosecond);
