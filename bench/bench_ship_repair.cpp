// Repairs of a wholly damaged ship along the 35-step repair plan, 10^4 per iteration,
// against a plain loop doing the plan's work over a flat list of its visits: each entry
// the plan visits, in its order, with its maximum, mode and value, its repair worked
// out inline (the share of the maximum or the level, less what it has, at most the
// points left) and added (goal: ratio <= 3).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/RepairPlan.h"
#include "Ratio.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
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

// Every entry the plan visits, in the order it visits them.
struct tVisit {
    int8_t* fBoxes;  // into the working copy
    int8_t fMaximum;
    uint8_t fMode;
    float fShare;  // of the maximum, for a percentage step
    uint8_t fLevel;
};

std::vector<tVisit> PlanVisits(tDamageState& work)
{
    std::vector<tVisit> visits;
    for (const nAsyncDatabaseProcedure::tRepairStep& step : nAsyncDatabaseProcedure::kRepairPlan) {
        const auto visit = [&](int8_t& boxes, int8_t maximum) {
            visits.push_back({&boxes, maximum, step.fMode, float(step.fValue) / 100.0f, step.fValue});
        };
        if (step.fKind == nAsyncDatabaseProcedure::tRepairStep::kSystem)
            visit(work.fSystemBoxes[step.fEntry], work.fSystemMaximum[step.fEntry]);
        else {
            const int first = step.fKind == nAsyncDatabaseProcedure::tRepairStep::kUpperWeapons ? 10 : 0;
            for (int i = first; i < first + (first == 10 ? 15 : 10); ++i)
                visit(work.fWeaponBoxes[i], work.fWeaponMaximum[i]);
        }
    }
    return visits;
}

void BM_RepairPlanAgainstPlainDeltas(benchmark::State& state)
{
    const tDamageState damaged = WhollyDamaged();
    tDamageState work = damaged;
    const std::vector<tVisit> visits = PlanVisits(work);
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
                for (const tVisit& visit : visits) {
                    const int current = *visit.fBoxes;
                    const int wanted = visit.fMode == nAsyncDatabaseProcedure::tRepairStep::kPercent
                                           ? int(float(visit.fMaximum) * visit.fShare + 0.5f - float(current))
                                           : std::min<int>(visit.fLevel, visit.fMaximum) - current;
                    if (wanted < 1 || points == 0)
                        continue;
                    const uint32_t used = std::min<uint32_t>(uint32_t(wanted), points);
                    *visit.fBoxes = static_cast<int8_t>(std::min<int>(current + int(used), visit.fMaximum));
                    points -= used;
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
