// The damage allocation against plain code making the same draws and chart look-ups:
// 10^5 volleys of 1 to 60 points on a ship of excess damage alone, against two dice a
// point and a walk of the same chart over flat arrays of takers and weapon mounts (goal:
// at most three times the plain code).
#include "Ratio.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/damage/DamageChart.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

constexpr int32_t kVolleys = 100000;
constexpr int32_t kBoxes = 2000000;
constexpr int32_t kUnits = 64;

int32_t PointsOf(int32_t volley)
{
    return 1 + volley % 60;
}

// The same chart walk over arrays: only the excess damage (code 12) takes a hit.
struct tPlainChart {
    std::array<int32_t, 128> fHealth{};
    std::array<int32_t, nDamageChart::kRows> fPositions{};
    tCrtState fState;
    tCRandomSequence fSequence{uint8_t{31}, 1u, 0u, &fState};

    std::array<int32_t, 74> fMounts{};

    void Reset() { fHealth[12] = kBoxes * 128; }
    bool HasMount(int32_t first, int32_t count) const
    {
        bool any = false;
        for (int32_t index = first; index < first + count; ++index)
            any = any || fMounts[static_cast<size_t>(index)] > 0;
        return any;
    }
    int32_t Volley(uint16_t seed, int32_t points)
    {
        fPositions.fill(0);
        fSequence.mSetSeed(seed);
        int32_t placed = 0;
        for (int32_t point = 0; point < points; ++point) {
            const int32_t first = fSequence.mRandomBelow(6) + 1;
            const int32_t row = first + fSequence.mRandomBelow(6) + 1 - 2;
            int32_t& position = fPositions[static_cast<size_t>(row)];
            bool taken = false;
            while (!taken && position < nDamageChart::kEntries) {
                const uint32_t entry = nDamageChart::kChart[static_cast<size_t>(row)][static_cast<size_t>(position)];
                const uint32_t code = entry & nDamageChart::kCodeMask;
                int32_t& health = fHealth[code];
                taken = health > 0;
                // The weapon targets look over their mounts (none here); any weapon first
                // throws two dice for the family.
                if (code == nDamageChart::kAnyWeapon_ForDamageOnly) {
                    const int32_t total = fSequence.mRandomBelow(6) + fSequence.mRandomBelow(6) + 2;
                    taken = HasMount(total >= 4 && total <= 6 ? 49 : 59, total >= 4 && total <= 10 ? 10 : 15);
                } else if (code == nDamageChart::kDrone_ForDamageOnly || code == nDamageChart::kHvyWpn_ForDamageOnly) {
                    taken = HasMount(49, 10);
                } else if (code == nDamageChart::kLumenar_ForDamageOnly) {
                    taken = HasMount(59, 15);
                }
                if (taken)
                    health -= kUnits;
                if (!taken || (entry & nDamageChart::kOnce) != 0)
                    ++position;
            }
            placed += taken ? 1 : 0;
        }
        return placed;
    }
};

}  // namespace

static void BM_VolleysVsPlainChart(benchmark::State& state)
{
    nShipSysTest::tFakeShipServices services;
    tShipSystemsExt set(nullptr, services);
    tShipSpecs spec = nShipRows::AllZero();
    spec.fExtraDamage = kBoxes;
    SetSystemIDCounter(2);
    BuildShipSystems(set, spec);
    tPlainChart plain;
    nBench::RatioPrepared(
        state,
        [&] {
            set.GetExcessDamage()->SetHealthAndMaximum(kBoxes * 128);
            plain.Reset();
        },
        [&] {
            for (int32_t volley = 0; volley < kVolleys; ++volley) {
                // Every volley a new one, as hits an impulse apart are.
                services.fGameTime += 0.0625;
                set.TakeVolley(0, PointsOf(volley), static_cast<uint16_t>(volley), 1, 0);
            }
            benchmark::DoNotOptimize(set.GetExcessDamage()->GetHealth());
        },
        [&] {
            int64_t placed = 0;
            for (int32_t volley = 0; volley < kVolleys; ++volley)
                placed += plain.Volley(static_cast<uint16_t>(volley), PointsOf(volley));
            benchmark::DoNotOptimize(placed);
        },
        "volley_over_plain");
    state.counters["volleys"] = kVolleys;
    state.counters["units_left"] = set.GetExcessDamage()->GetHealth();
    state.counters["plain_units_left"] = plain.fHealth[12];
}
BENCHMARK(BM_VolleysVsPlainChart)->Unit(benchmark::kMillisecond);
