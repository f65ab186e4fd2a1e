// Repairs of a wholly damaged ship along the 35-step repair plan, 10^4 per iteration,
// against a plain loop adding the same per-entry deltas (goal: ratio <= 3).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/RepairPlan.h"

#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

constexpr int kRepairs = 10000;

tDamageState WhollyDamaged()
{
    tDamageState damage;
    damage.fSystemMaximum.fill(12);
    damage.fWeaponMaximum.fill(12);
    return damage;
}

void BM_RepairPlanAgainstPlainDeltas(benchmark::State& state)
{
    const tDamageState damaged = WhollyDamaged();
    tDamageState repaired = damaged;
    nAsyncDatabaseProcedure::ApplyRepairPlan(repaired, UINT32_MAX);
    std::array<int8_t, tDamageState::kEntryCount> systemDeltas{};
    std::array<int8_t, tDamageState::kEntryCount> weaponDeltas{};
    for (int i = 0; i < tDamageState::kEntryCount; ++i) {
        systemDeltas[i] = static_cast<int8_t>(repaired.fSystemBoxes[i] - damaged.fSystemBoxes[i]);
        weaponDeltas[i] = static_cast<int8_t>(repaired.fWeaponBoxes[i] - damaged.fWeaponBoxes[i]);
    }
    nBench::Ratio(
        state,
        [&] {
            for (int n = 0; n < kRepairs; ++n) {
                tDamageState damage = damaged;
                benchmark::DoNotOptimize(nAsyncDatabaseProcedure::ApplyRepairPlan(damage, UINT32_MAX));
                benchmark::DoNotOptimize(damage);
            }
        },
        [&] {
            for (int n = 0; n < kRepairs; ++n) {
                tDamageState damage = damaged;
                uint32_t points = UINT32_MAX;
                for (int i = 0; i < tDamageState::kEntryCount; ++i) {
                    damage.fSystemBoxes[i] = static_cast<int8_t>(damage.fSystemBoxes[i] + systemDeltas[i]);
                    damage.fWeaponBoxes[i] = static_cast<int8_t>(damage.fWeaponBoxes[i] + weaponDeltas[i]);
                    points -= uint32_t(systemDeltas[i] + weaponDeltas[i]);
                }
                benchmark::DoNotOptimize(points);
                benchmark::DoNotOptimize(damage);
            }
        },
        "plan_over_plain");
    state.SetItemsProcessed(state.iterations() * kRepairs);
}
BENCHMARK(BM_RepairPlanAgainstPlainDeltas)->Unit(benchmark::kMillisecond);

}  // namespace
