// The fleet battles of 12, 100 and 400 ships (four races in two alliances, every ship
// under its captain and its team's admiral; the sample "fleet battle 100" and the
// benchmark's own "fleet battle 12" and "fleet battle 400" on the same code) in the
// program's session world of one machine on the null connection, without a window: the
// mission's plug-in, the set-up
// script, the battle set-up, the session with its team and AI managers and the script
// host, each frame 1/30 s of the application and network clocks. Untimed, the battle is
// set up and run until every ship stands, the fleets close on a sped-up game clock until
// the first ship is lost, and some frames more run at the clock's own speed; then its
// 1,000 timed frames, the fleets fighting.
// In the same iteration the harness battle of bench_battle_step (the same number of
// ships, driven by the benchmark without AI) runs 1,000 frames as the baseline.
//   BM_BattleAI/12, /100 and /400: frame_ms and realtime_factor (1/30 s over the frame;
//   goal at 100 >= 10x, at 400 >= 30x on one core of the optimised build), ai_share (the
//   captains' and admirals' passes over the frame; goal <= 0.4), ships (the battle's ships
//   at the start of the timed frames), deaths (ships lost in them), ship_frame_us (the
//   frame over its ships at the start: the per-ship cost, whose growth from the smallest
//   battle to the largest has the goal <= 2), baseline_frame_ms and frame_over_baseline.
#include "HarnessFleetBattle.h"
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/BattleProcessState.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "network/NetControl.h"
#include "network/session/testing/MissionMachine.h"
#include "network/transport/NetClock.h"
#include "network/transport/NullNet.h"
#include "platform/testing/FolderTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int32_t kMissionType = 6;
constexpr const char* kClass = "CA-V";
constexpr int32_t kTimedFrames = 1000;
// Set-up frames at most before the battle stands (a ship at most a frame after the set-up
// record's first ships); the frames of the fleets' approach at most, on a clock sped up
// as the battle screen may speed it; the frames run after it untimed.
constexpr int32_t kSetUpFrames = 3000;
constexpr int32_t kApproachFrames = 3000;
constexpr float kApproachMultiplier = 10.0f;
constexpr int32_t kWarmUpFrames = 30;

// A fleet battle: its ships, its title and the folder and file of its plug-in.
struct tFleetMission {
    int32_t fShips;
    const char* fTitle;
    const char* fFolder;
    const char* fPlugIn;
};

const tFleetMission* MissionOf(int64_t ships)
{
    static const std::string sample = std::string(QV_SAMPLE_DATA_DIR) + "/assets/scripts";
    static const tFleetMission missions[] = {
        {12, "fleet battle 12", QV_BENCH_SCRIPTS_DIR, "FleetBattle12.scr"},
        {100, "fleet battle 100", sample.c_str(), "FleetBattle100.scr"},
        {400, "fleet battle 400", QV_BENCH_SCRIPTS_DIR, "FleetBattle400.scr"},
    };
    for (const tFleetMission& mission : missions)
        if (mission.fShips == ships)
            return &mission;
    return nullptr;
}

// The mission's world: one machine, the host, on the null connection.
class tMissionBattle {
public:
    explicit tMissionBattle(const tFleetMission& mission)
        : fShips(mission.fShips),
          fTitle(mission.fTitle),
          fMission(OwnTree(fTree, mission), std::string(QV_SAMPLE_DATA_DIR) + "/Assets/Specs/ShipList.txt")
    {
    }

    // The mission started as the skirmish screen starts it, run until every ship stands
    // and the fleets have met (a ship was lost); false when it does not start, stand or
    // meet.
    bool Start()
    {
        if (!fMission.Start(fTitle, kMissionType, kClass))
            return false;
        nSessionTest::tMissionMachine& m = fMission.Machine();
        for (int32_t frame = 0;
             frame < kSetUpFrames + fShips && !(m.fSession->IsSimulationRunning() && Ships() >= fShips); ++frame)
            Frame();
        if (Ships() < fShips)
            return false;
        // The fleets close at the sped-up clock until the first ship is lost, then the
        // clock runs at its own speed again.
        m.fMultiplier = kApproachMultiplier;
        for (int32_t frame = 0; frame < kApproachFrames && Ships() == fShips; ++frame)
            Frame();
        m.fMultiplier = 1.0f;
        for (int32_t frame = 0; frame < kWarmUpFrames; ++frame)
            Frame();
        return Ships() < fShips;
    }

    void Frame() { fMission.Frame(); }
    int32_t Ships() { return fMission.Ships(); }
    int64_t AIMicros() { return fMission.Machine().World().LocalPassMicros(); }

private:
    // A tree of its own holding a copy of the plug-in: the catalogue writes its cache
    // there, never into the build's sample tree that the tests copy.
    static const std::string& OwnTree(const nPlatform::tTestFolder& tree, const tFleetMission& mission)
    {
        tree.Write(std::string("assets/scripts/") + mission.fPlugIn,
                   nPlatform::ReadFileText(std::string(mission.fFolder) + "/" + mission.fPlugIn));
        return tree.Path();
    }

    int32_t fShips;
    const char* fTitle;
    nPlatform::tTestFolder fTree;
    nSessionTest::tLocalMission fMission;
};

void ResetProcess()
{
    nEntityTest::ResetBattleProcessState();
    AnchorFactoryWeaponMaker();
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
}

void BM_BattleAI(benchmark::State& state)
{
    const tFleetMission* mission = MissionOf(state.range(0));
    if (mission == nullptr) {
        state.SkipWithError("no fleet battle of that many ships");
        return;
    }
    using tClock = std::chrono::steady_clock;
    tClock::duration ours{}, baseline{};
    int64_t aiMicros = 0, ships = 0, deaths = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetProcess();
        auto battle = std::make_unique<tMissionBattle>(*mission);
        if (!battle->Start()) {
            state.SkipWithError("the fleet battle does not start, stand or meet");
            break;
        }
        const int32_t standing = battle->Ships();
        const int64_t aiBefore = battle->AIMicros();
        state.ResumeTiming();
        const auto t0 = tClock::now();
        for (int32_t frame = 0; frame < kTimedFrames; ++frame)
            battle->Frame();
        const auto t1 = tClock::now();
        state.PauseTiming();
        ours += t1 - t0;
        aiMicros += battle->AIMicros() - aiBefore;
        ships += standing;
        deaths += standing - battle->Ships();
        battle.reset();
        // The baseline: the harness battle of as many ships without AI.
        ResetProcess();
        std::unique_ptr<nHarnessBattle::tFleetBattle> harness = nHarnessBattle::Prepared(mission->fShips);
        if (!harness->Ready()) {
            state.SkipWithError("the sample ship table does not load");
            break;
        }
        state.ResumeTiming();
        const auto t2 = tClock::now();
        nHarnessBattle::RunTimed(*harness, kTimedFrames);
        const auto t3 = tClock::now();
        state.PauseTiming();
        baseline += t3 - t2;
        harness.reset();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const double frameMs = std::chrono::duration<double, std::milli>(ours).count() / (iterations * kTimedFrames);
    const double baselineMs = std::chrono::duration<double, std::milli>(baseline).count() / (iterations * kTimedFrames);
    state.counters["frame_ms"] = frameMs;
    state.counters["realtime_factor"] = frameMs > 0.0 ? nHarnessBattle::kFrameMs / frameMs : 0.0;
    state.counters["ai_share"] =
        ours.count() > 0 ? static_cast<double>(aiMicros) / std::chrono::duration<double, std::micro>(ours).count()
                         : 0.0;
    state.counters["ships"] = static_cast<double>(ships) / iterations;
    state.counters["deaths"] = static_cast<double>(deaths) / iterations;
    state.counters["ship_frame_us"] = ships > 0 ? frameMs * 1000.0 * iterations / static_cast<double>(ships) : 0.0;
    state.counters["baseline_frame_ms"] = baselineMs;
    state.counters["frame_over_baseline"] = baselineMs > 0.0 ? frameMs / baselineMs : 0.0;
}
BENCHMARK(BM_BattleAI)->Arg(12)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
