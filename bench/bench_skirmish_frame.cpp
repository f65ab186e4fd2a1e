// One frame of the skirmish set-up screen with a mission's map shown: its Update (no
// events queued), its overlay (the map display's tick) and the map frame's drawing into a
// 640 x 480 memory surface, against a mission map display of its own with the same map
// drawn alone (the counter is ours over the baseline). A 40 x 40 map of 200 icons; the
// frames allocate nothing (checked outside the timing, "allocations" per frame).
#include "BenchFileSystem.h"
#include "MapIconCast.h"
#include "Ratio.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/Stage.h"
#include "entity/specs/ShipSpecManager.h"
#include "states/FrontEndServices.h"
#include "states/MapDisplay.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/Skirmish.h"
#include "states/testing/QuietScreenServices.h"
#include "states/testing/SkirmishFakes.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>
// The program's one replacement of operator new, counting every allocation.
#include "platform/testing/CountingNewTestSupport.h"

namespace {

constexpr int32_t kIcons = 200;
constexpr int32_t kCells = 40;

tMissionMapDescription IconMap()
{
    tMissionMapDescription map;
    map.fWidth = kCells;
    map.fHeight = kCells;
    for (int32_t i = 0; i < kIcons; ++i)
        map.fObjects.emplace_back(1 + i % 18, (i * 7) % kCells, (i * 13) % kCells, true, 0, 1 + i % 18, "icon");
    return map;
}

void BM_SkirmishFrame(benchmark::State& state)
{
    static tBenchFileSystem files(true);
    files.mWrite("skirmishicons.x5", nBench::MapIconCast());
    if (!gCastMgr.mOpen("skirmishicons.x5")) {
        state.SkipWithError("cannot open the cast");
        return;
    }
    nScreenTest::tQuietUI ui;
    nSkirmishTest::tListControls controls;
    nScreenTest::tQuietPlayer player;
    nSkirmishTest::tCatalogueGame game;
    nSkirmishTest::tFakeSkirmish services;
    nSkirmishTest::LoadSkirmishShipTable(ShipSpecManager());
    tFrontEndMission mission;
    mission.fName = "Patrol Drill";
    mission.fType = tState_Namespace_Skirmish::kSkirmishMissionType;
    game.fMissions.push_back(mission);
    services.fMissions.push_back(nSkirmishTest::SkirmishMission(mission.fName));
    services.fMissions.back().fMaps.assign(1, IconMap());
    const nSkirmishTest::tSkirmishServicesScope scope(ui, controls, player, game, services);
    std::vector<uint16_t> pixels(640 * 480, 0);
    {
        tStageBase stage;
        stage.mInitSurface(pixels.data(), 640, 480, 640 * 2, false);
        SetCurrentUIStage(&stage);
        auto& screen = tState_Namespace_Skirmish::tState_Skirmish::Instance();
        screen.Enter();
        tMapDisplay::tMapFrame* frame = screen.mGetMapDisplay().mGetFrame();
        const tMissionMapDescription map = IconMap();
        tMapDisplay alone;
        alone.SetMap(&map, screen.mGetMapDisplay().mGetArea(), tPoint16{250, 250});
        alone.Show(1);
        tMapDisplay::tMapFrame* aloneFrame = alone.mGetFrame();
        if (frame == nullptr || aloneFrame == nullptr) {
            state.SkipWithError("no map shown");
        } else {
            const auto ours = [&] {
                screen.Update();
                screen.DrawOverlay(nullptr);
                frame->mDraw(nullptr);
                benchmark::DoNotOptimize(pixels.data());
            };
            const auto baseline = [&] {
                alone.Tick();
                aloneFrame->mDraw(nullptr);
                benchmark::DoNotOptimize(pixels.data());
            };
            // Warm up, then count the allocations of 100 frames.
            for (int n = 0; n < 10; ++n)
                ours();
            const long before = nTesting::ProcessAllocationCount();
            for (int n = 0; n < 100; ++n)
                ours();
            const double allocations = static_cast<double>(nTesting::ProcessAllocationCount() - before) / 100.0;
            nBench::Ratio(state, ours, baseline, "frame_over_map_alone");
            state.counters["allocations"] = allocations;
        }
        alone.Clear();
        screen.Exit();
        screen.mResetForTesting();
        SetCurrentUIStage(nullptr);
    }
    ShipSpecManager().Reset();
    gCastMgr.mClose();
}
BENCHMARK(BM_SkirmishFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
