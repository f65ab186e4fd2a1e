// A battle of the sample classes on one machine, measured per 1/30 s frame: two fleets
// of the ship table's warships (each ship on the set the game gives it), all driven on
// the host. Each ship selects an enemy (id 28), goes to red alert, closes on it and fires
// every weapon that is ready and bears at it; seekers fly, ships die, and a ship whose
// target has died takes the next enemy standing. A ship lost is made again at its place in
// its fleet and joins the fight, so that the battle keeps its size over the timed frames
// and the per-ship cost of each size is measured on a world of that size. A frame is the
// simulation step and the frames it queued, run off the wire as a machine of a session
// runs them.
//   BM_BattleStep/10, /100 and /400: the frame time, the real-time factor (1/30 s over the
//   frame), the ships lost (and made again) in the timed frames, the ships standing at
//   their end and the world hash at their end (a change that keeps the results bit for
//   bit keeps it).
//   BM_BattleGrowth/100 and /400: the frame of that many ships against the frame of 10,
//   back to back in one run; the per-ship cost at that size over the per-ship cost at 10
//   (goal at 400: <= 2).
// Each iteration makes its battles afresh and runs the first frames (creation, targets,
// red alert, the first courses) untimed; then the timed frames.
#include "HarnessFleetBattle.h"
#include "Ratio.h"
#include "entity/testing/BattleProcessState.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <memory>

namespace {

using nHarnessBattle::kFrameMs;
using nHarnessBattle::kTimedFrames;
using nHarnessBattle::Prepared;
using nHarnessBattle::RunTimed;
using nHarnessBattle::tFleetBattle;

void BM_BattleStep(benchmark::State& state)
{
    const auto ships = static_cast<int32_t>(state.range(0));
    using tClock = std::chrono::steady_clock;
    tClock::duration timed{};
    int64_t deaths = 0, entities = 0, standingAtEnd = 0;
    uint32_t hash = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nEntityTest::ResetBattleProcessState();
        std::unique_ptr<tFleetBattle> battle = Prepared(ships, true);
        if (!battle->Ready()) {
            state.SkipWithError("the sample ship table does not load");
            break;
        }
        const int64_t respawns = battle->Respawns();
        state.ResumeTiming();
        const auto start = tClock::now();
        RunTimed(*battle);
        timed += tClock::now() - start;
        state.PauseTiming();
        deaths += battle->Respawns() - respawns;
        standingAtEnd += battle->Standing();
        entities += battle->Entities();
        hash = battle->Hash();
        battle.reset();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const double frameMs = std::chrono::duration<double, std::milli>(timed).count() / (iterations * kTimedFrames);
    state.counters["frame_ms"] = frameMs;
    state.counters["realtime_factor"] = frameMs > 0.0 ? kFrameMs / frameMs : 0.0;
    state.counters["deaths"] = static_cast<double>(deaths) / iterations;
    state.counters["standing_at_end"] = static_cast<double>(standingAtEnd) / iterations;
    state.counters["entities_at_end"] = static_cast<double>(entities) / iterations;
    // Every iteration runs the same battle: a change that keeps the results keeps this.
    state.counters["world_hash"] = static_cast<double>(hash);
}
BENCHMARK(BM_BattleStep)->Arg(100)->Arg(10)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BattleGrowth(benchmark::State& state)
{
    constexpr int32_t kSmall = 10;
    const auto ships = static_cast<int32_t>(state.range(0));
    std::unique_ptr<tFleetBattle> large, small;
    nBench::RatioPrepared(
        state,
        [&] {
            large.reset();
            small.reset();
            nEntityTest::ResetBattleProcessState();
            large = Prepared(ships, true);
            small = Prepared(kSmall, true);
        },
        [&] { RunTimed(*large); }, [&] { RunTimed(*small); }, "frame_over_frame_of_10");
    large.reset();
    small.reset();
    const double ratio = state.counters["frame_over_frame_of_10"];
    state.counters["per_ship_over_per_ship_of_10"] = ratio * kSmall / static_cast<double>(ships);
}
BENCHMARK(BM_BattleGrowth)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
