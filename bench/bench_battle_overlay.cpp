// The battle overlay's pixel work on a 1024 x 768 5-6-5 surface: the nebula haze, 50
// health bars and 50 corner brackets, against a plain loop writing the same pixels
// straight into the surface's memory in the same run (goal: at most 2x).
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"
#include "Ratio.h"
#include "battle/screen/OverlayPixels.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace tState_Namespace_Tactical;

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kHorizon = 384;
constexpr int32_t kEntities = 50;

// Both sides of the ratio place their bars and brackets by this. Each rect is 40 by 40, a step of
// 20 right and 10 down from the last, so neighbours overlap; the last, i = 49, is {980, 530, 1020,
// 570}.
tGLRect EntityRect(int32_t i)
{
    return {20 * i, 10 * i + 40, 20 * i + 40, 10 * i + 80};
}

// The same pixels as the overlay: the haze's pattern and table, each bar's frame and
// inside, each bracket's corners.
void Plain(uint16_t* bits, const uint16_t (&table)[256], bool& phase)
{
    for (int32_t y = 0; y < kHeight; ++y) {
        // The table index falls by one for each row away from the horizon and stops at 0: row 384
        // takes entry 255, row 284 entry 155, rows 0 to 129 entry 0.
        const uint16_t c = table[255 - std::min(255, std::abs(kHorizon - y))];
        uint16_t* row = bits + y * kWidth;
        // One row kind fills the first pixel of each three, the other the remaining two. The
        // second stops at kWidth - 2 because 1023 is a multiple of 3, and a pair begun there would
        // run into the next row.
        if (phase)
            for (int32_t x = 0; x < kWidth; x += 3)
                row[x] = c;
        else
            for (int32_t x = 0; x < kWidth - 2; x += 3)
                row[x + 1] = row[x + 2] = c;
        // 768 rows flip this an even number of times, so each call starts with the same phase.
        phase = !phase;
    }
    for (int32_t i = 0; i < kEntities; ++i) {
        const tGLRect r = EntityRect(i);
        const int32_t top = r.fTop - 5, left = r.fLeft - 1;
        for (int32_t x = left; x < left + 43; ++x)
            bits[top * kWidth + x] = bits[(top + 3) * kWidth + x] = 0x03E0;
        for (int32_t y = top; y < top + 4; ++y)
            bits[y * kWidth + left] = bits[y * kWidth + left + 42] = 0x03E0;
        // Half of the 41 pixels inside the frame, rounded up to 21, to match the 0.5 given to
        // DrawHealthBar.
        for (int32_t y = top + 1; y < top + 3; ++y)
            for (int32_t x = left + 1; x < left + 1 + 21; ++x)
                bits[y * kWidth + x] = 0x07E0;
        // The bracket is inset 4 from each side of the rect, leaving 40 - 8 = 32, with arms a
        // quarter of that long.
        const int32_t bl = r.fLeft + 4, bt = r.fTop + 4, w = 32, q = 8;
        for (int32_t x = 0; x < q; ++x) {
            bits[bt * kWidth + bl + x] = bits[bt * kWidth + bl + w - 1 - x] = 0x07E0;
            bits[(bt + w - 1) * kWidth + bl + x] = bits[(bt + w - 1) * kWidth + bl + w - 1 - x] = 0x07E0;
        }
        // Starts at 1 because the horizontal arms already wrote the corner pixels.
        for (int32_t y = 1; y < q; ++y) {
            bits[(bt + y) * kWidth + bl] = bits[(bt + y) * kWidth + bl + w - 1] = 0x07E0;
            bits[(bt + w - 1 - y) * kWidth + bl] = bits[(bt + w - 1 - y) * kWidth + bl + w - 1] = 0x07E0;
        }
    }
}

void BM_OverlayPixels(benchmark::State& state)
{
    std::vector<uint16_t> ours(kWidth * kHeight), plain(kWidth * kHeight);
    tSysMemSurf surface;
    if (!surface.mCreate(tGLPixFmt(kPixFmtRGB565), kWidth, kHeight, 2 * kWidth,
                         reinterpret_cast<uint8_t*>(ours.data())) ||
        !surface.mLock()) {
        state.SkipWithError("no surface");
        return;
    }
    // Filled before the timing starts, so the plain side pays only for lookups.
    uint16_t table[256];
    for (int32_t i = 0; i < 256; ++i)
        table[i] = static_cast<uint16_t>(surface.mMapColor(tGLColor{255, uint8_t(i), uint8_t(i), 255}));
    tNebulaHaze haze;
    bool phase = false;
    const tGLColor green{0, 255, 0, 255};
    nBench::Ratio(
        state,
        [&] {
            haze.Draw(surface, kHorizon);
            for (int32_t i = 0; i < kEntities; ++i) {
                const tGLRect r = EntityRect(i);
                DrawHealthBar(surface, tGLRect{r.fLeft - 1, r.fTop - 5, r.fLeft + 42, r.fTop - 1}, green, 0.5f);
                DrawBracket(surface, 0x07E0, r);
            }
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            Plain(plain.data(), table, phase);
            benchmark::DoNotOptimize(plain.data());
        },
        "overlay/plain");
    surface.mUnlock();
}
BENCHMARK(BM_OverlayPixels);

}  // namespace
