// The energy panel's update over the sample cast: it reads the player ship's five group
// demands and its battery (new figures every frame), writes them into its texts, sets
// the priorities and the battery use, and the game stage redraws what changed into a
// 16-bit memory surface; against a full copy of the panel's 200 x 260 rectangle into the
// same surface, row by row. Goal: at most 2 times.
#include "PanelCastStage.h"
#include "Ratio.h"
#include "battle/panels/EnergyPanel.h"
#include "shipsys/testing/TestShipSystems.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWidth = 800;
// The duty area of the 800 x 600 layout.
constexpr int32_t kAreaX = 0, kAreaY = 60, kAreaWidth = 200, kAreaHeight = 260;

// Group demands that change every frame.
class tChangingSet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
    float GetDesiredPowerOfClass(int32_t powerClass) override
    {
        return static_cast<float>(fFrame % 97) * 0.7f + static_cast<float>(powerClass);
    }
    int32_t fFrame = 0;
};

void BM_EnergyPanelUpdate(benchmark::State& state)
{
    nBench::tPanelCastStage<tChangingSet> stage;
    if (!stage.IsOpen()) {
        state.SkipWithError("the sample cast does not open");
        return;
    }
    std::vector<uint16_t>& pixels = stage.fPixels;
    tEnergyPanel panel;
    stage.fStage.mDrawDirty(true);
    // The panel's rectangle as drawn, the baseline's source.
    std::vector<uint16_t> picture(static_cast<size_t>(kAreaWidth) * kAreaHeight);
    for (int32_t y = 0; y < kAreaHeight; ++y)
        std::memcpy(&picture[static_cast<size_t>(y) * kAreaWidth],
                    &pixels[static_cast<size_t>(kAreaY + y) * kWidth + kAreaX], kAreaWidth * sizeof(uint16_t));
    auto ours = [&] {
        ++stage.fSet.fFrame;
        stage.fServices.fNowMicros += 300000.0;
        panel.Update();
        stage.fStage.mDrawDirty(false);
    };
    auto baseline = [&] {
        for (int32_t y = 0; y < kAreaHeight; ++y)
            std::memcpy(&pixels[static_cast<size_t>(kAreaY + y) * kWidth + kAreaX],
                        &picture[static_cast<size_t>(y) * kAreaWidth], kAreaWidth * sizeof(uint16_t));
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(baseline); }, "update_over_blit");
}
BENCHMARK(BM_EnergyPanelUpdate);

}  // namespace
