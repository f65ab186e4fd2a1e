// What the own side knows of the target and the weapon summary: the information level of
// a target seen by 20 friendly ships (each one's line of sight, distance and thresholds)
// and the summary of the player's selected weapons at the target's range; against a
// plain loop over the same ships' distances and the same thresholds. Goal: at most 3
// times.
#include "PanelCastStage.h"
#include "Ratio.h"
#include "battle/panels/SchematicShadows.h"
#include "entity/core/EntityMgr.h"
#include "fx/hud/HUDText.h"
#include "weapons/StandInWeapon.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

// A text list that keeps only its line count.
class tCountingList : public tHUDText_Base {
public:
    void mClear() override { fLines = 0; }
    void mAddLine(const char*, const uint32_t*) override { ++fLines; }
    void mAddLine(const char16_t*, const uint32_t*) override { ++fLines; }
    bool mDraw(tGLSurface*) override { return true; }
    void mSetRect(int32_t, int32_t, int32_t, int32_t) override {}
    int32_t fLines = 0;
};

constexpr std::array<int32_t, 13> kThresholds = {0, 40, 60, 80, 100, 120, 140, 160, 200, 300, 400, 500, 1000};

void BM_TargetLevelAndSummary(benchmark::State& state)
{
    nBench::tPanelCastStage<> stage;
    tEntityMgr& entities = stage.fWorld.fManager;
    stage.fShip->SetTeam(0, 0);
    std::array<tEntityShip*, 20> friends{};
    friends[0] = stage.fShip;
    for (int32_t i = 1; i < 20; ++i) {
        friends[static_cast<size_t>(i)] =
            stage.fWorld.AddShip(nShipTest::tFlightWorld::kLocalID + i, {static_cast<float>(i * 60), 0.0f, 0.0f});
        friends[static_cast<size_t>(i)]->SetTeam(0, 0);
    }
    constexpr int32_t kTarget = nShipTest::tFlightWorld::kLocalID + 40;
    tEntityShip* target = stage.fWorld.AddShip(kTarget, {0.0f, 700.0f, 0.0f});
    target->SetTeam(1, 0);
    stage.fShip->SetTargetID(kTarget);
    for (int32_t i = 0; i < 8; ++i) {
        const tBaseWeapon::tSpecRecord spec{2, 0, 0};
        auto* weapon = stage.fSet.AddWeapon(new tStandInWeapon(&stage.fSet, spec), tShipSystems::kFirstWeaponIndex + i);
        weapon->SetKind(2 + i % 3);
        weapon->SetHealthAndMaximum(2 * tIndividualShipSystem::kHealthPerBox);
        weapon->SetSelected(true);
    }
    tCountingList list;
    int32_t level = 0;
    auto ours = [&] {
        level = nSchematicShadow::GetShipInformationLevel(target);
        WriteWeaponSummary(*stage.fShip, list);
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(list.fLines);
    };
    auto baseline = [&] {
        int32_t best = 13;
        for (const tEntityShip* observer : friends) {
            const int32_t d = static_cast<int32_t>(entities.SurfaceDistance(observer, target));
            int32_t l = 12;
            while (l >= 0 && d <= kThresholds[static_cast<size_t>(l)])
                --l;
            best = std::min(best, l + 1);
        }
        benchmark::DoNotOptimize(best);
    };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(baseline); }, "level_over_plain");
}
BENCHMARK(BM_TargetLevelAndSummary);

}  // namespace
