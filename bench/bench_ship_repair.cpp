// Repairs of a wholly damaged ship along the 35-step repair plan, 10^4 per iteration,
// against a plain loop adding the deltas the plan makes, in its order (goal: ratio <= 3).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/RepairPlan.h"

#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRepairs = 10000;

tDamageState WhollyDamaged()
{
    tDamageState damage;
    damage.fSystemMaximum.fill(12);
    damage.fWeaponMaximum.fill(12);
    return damage;
}

// The deltas the plan makes, entry by entry in the order it makes them.
struct tDelta {
    int8_t* fBoxes;  // into the working copy
    int8_t fDelta;
};

std::vector<tDelta> PlanDeltas(tDamageState& d, tDamageState& work)
{
    std::vector<tDelta> deltas;
    uint32_t points = UINT32_MAX;
    for (const nAsyncDatabaseProcedure::tRepairStep& step : nAsyncDatabaseProcedure::kRepairPlan) {
        auto visit = [&](int8_t& boxes, int8_t maximum, int8_t* target) {
            const int8_t before = boxes;
            points -= nAsyncDatabaseProcedure::RepairEntry(boxes, maximum, step.fMode, step.fValue, points);
            if (boxes != before)
                deltas.push_back({target, static_cast<int8_t>(boxes - before)});
        };
        if (step.fKind == nAsyncDatabaseProcedure::tRepairStep::kSystem)
            visit(d.fSystemBoxes[step.fEntry], d.fSystemMaximum[step.fEntry], &work.fSystemBoxes[step.fEntry]);
        else {
            const int first = step.fKind == nAsyncDatabaseProcedure::tRepairStep::kUpperWeapons ? 10 : 0;
            for (int i = first; i < first + (first == 10 ? 15 : 10); ++i)
                visit(d.fWeaponBoxes[i], d.fWeaponMaximum[i], &work.fWeaponBoxes[i]);
        }
    }
    return deltas;
}

void BM_RepairPlanAgainstPlainDeltas(benchmark::State& state)
{
    const tDamageState damaged = WhollyDamaged();
    tDamageState scratch = damaged;
    tDamageState work = damaged;
    const std::vector<tDelta> deltas = PlanDeltas(scratch, work);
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
                work = damaged;
                uint32_t points = UINT32_MAX;
                for (const tDelta& delta : deltas) {
                    *delta.fBoxes = static_cast<int8_t>(*delta.fBoxes + delta.fDelta);
                    points -= uint32_t(delta.fDelta);
                }
                benchmark::DoNotOptimize(points);
                benchmark::DoNotOptimize(work);
            }
        },
        "plan_over_plain");
    state.SetItemsProcessed(state.iterations() * kRepairs);
}
BENCHMARK(BM_RepairPlanAgainstPlainDeltas)->Unit(benchmark::kMillisecond);

}  // namespace
