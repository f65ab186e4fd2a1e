// A 640 x 480 panel of 32 gauges (8 x 4, each bound to its own min-max value) on a
// stage drawing into memory: one gauge's value changes and the stage's dirty-rectangle
// pass redraws what it invalidated, against the same change followed by invalidating
// the whole panel, so that the pass redraws all 32 (the counter is ours over the
// baseline).
#include "Ratio.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "ui/Gauge.h"
#include "values/MinMaxFloat.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kColumns = 8;
constexpr int32_t kRows = 4;
constexpr int32_t kGauges = kColumns * kRows;

struct tPanel {
    tPanel() : fPixels(static_cast<size_t>(kWidth) * kHeight, 0)
    {
        fStage.mInitSurface(fPixels.data(), kWidth, kHeight, kWidth * 2, false);
        const int32_t cellWidth = kWidth / kColumns;
        const int32_t cellHeight = kHeight / kRows;
        for (int32_t i = 0; i < kGauges; ++i) {
            tGauge& gauge = fGauges[static_cast<size_t>(i)];
            const int32_t left = (i % kColumns) * cellWidth + 4;
            const int32_t top = (i / kColumns) * cellHeight + 4;
            fStage.mAddChild(&gauge);
            gauge.mSetBounds(left, top, left + cellWidth - 8, top + cellHeight - 8);
            gauge.mLoadFromAsset(-1);
            tMinMaxFloat& value = fValues[static_cast<size_t>(i)];
            value.mSetRange(0.0f, 100.0f);
            value.mSetValue(50.0f);
            value.mAttach(&gauge);
        }
        fStage.mInvalidateRect(MakeRect16(0, 0, kWidth, kHeight));
        fStage.mDrawDirty(false);
    }
    ~tPanel()
    {
        for (tGauge& gauge : fGauges) {
            gauge.Detach();
            fStage.mRemoveChild(&gauge, false);
        }
    }
    // One gauge's value moves between two levels.
    void Change()
    {
        fLow = !fLow;
        fValues[static_cast<size_t>(fNext)].mSetValue(fLow ? 20.0f : 80.0f);
        if (fLow)
            fNext = (fNext + 5) % kGauges;
    }

    std::vector<uint16_t> fPixels;
    tMainStage fStage;
    std::array<tGauge, kGauges> fGauges;
    std::array<tMinMaxFloat, kGauges> fValues;
    int32_t fNext = 0;
    bool fLow = false;
};

void BM_OneGaugeRedraw(benchmark::State& state)
{
    tPanel panel;
    // The panel is drawn: every gauge's lower half holds the fill colour.
    const uint16_t fill = static_cast<uint16_t>(tGauge::kFillColour & 0xFFFF);
    size_t filled = 0;
    for (uint16_t pixel : panel.fPixels)
        filled += pixel == fill ? 1 : 0;
    if (filled == 0) {
        state.SkipWithError("the panel draws nothing");
        return;
    }
    nBench::Ratio(
        state,
        [&] {
            panel.Change();
            panel.fStage.mDrawDirty(false);
        },
        [&] {
            panel.Change();
            panel.fStage.mInvalidateRect(MakeRect16(0, 0, kWidth, kHeight));
            panel.fStage.mDrawDirty(false);
        },
        "dirty_over_whole");
    benchmark::DoNotOptimize(panel.fPixels.data());
}
BENCHMARK(BM_OneGaugeRedraw);

// Each side alone, for instruction counts (valgrind --tool=callgrind with a filter).
void BM_OneGaugeDirtyPass(benchmark::State& state)
{
    tPanel panel;
    for (auto _ : state) {
        panel.Change();
        panel.fStage.mDrawDirty(false);
    }
    benchmark::DoNotOptimize(panel.fPixels.data());
}
BENCHMARK(BM_OneGaugeDirtyPass)->Iterations(1000);

void BM_WholePanelPass(benchmark::State& state)
{
    tPanel panel;
    for (auto _ : state) {
        panel.Change();
        panel.fStage.mInvalidateRect(MakeRect16(0, 0, kWidth, kHeight));
        panel.fStage.mDrawDirty(false);
    }
    benchmark::DoNotOptimize(panel.fPixels.data());
}
BENCHMARK(BM_WholePanelPass)->Iterations(1000);

}  // namespace
