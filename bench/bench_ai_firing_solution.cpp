// The firing solution's walk of an engagement: StartTracking and every NextEvent along a
// path whose bearing turns (some twenty aspect changes over the 10 s horizon) while the
// range opens through the brackets, for 25 mounted weapons of three brackets each with
// two charge units, one of them charging. The baseline is a plain loop over the event
// times and kinds taken from the same walk beforehand and over damage and ready-time
// tables copied from the solution; it asks the same forecasts for the same next times an
// event needs (the bracket bounds on either side and the next sector limit), so it does
// the forecast work the walk does. The totals are compared before timing. Goal: at most
// 3x.
#include "Ratio.h"
#include "TableWeapon.h"
#include "ai/solution/ShipFiringSolution.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using nAI::tShipFiringSolution;

constexpr int32_t kMounts = tShipFiringSolution::kMounts;
constexpr int32_t kAspects = tShipFiringSolution::kAspects;
constexpr int32_t kOwn = 1;
constexpr int32_t kTarget = 2;

using nBench::tTableWeapon;

struct tBench {
    tBench()
    {
        for (int32_t m = 0; m < kMounts; ++m)
            set.AddWeapon(new tTableWeapon(&set, m), tShipSystems::kFirstWeaponIndex + m);
        forecast.fBearing = 100;
        forecast.fTurnRate = 1500.0f;
        forecast.fRange = 20.0f;
        forecast.fSpeed = 20.0f;
        plan.fOwnID = kOwn;
        plan.fMode = nAI::tPathQuery::kOtherEntity;
        plan.fOtherID = kTarget;
        solution.Build();
        for (int32_t m = 0; m < kMounts; ++m) {
            units[m] = solution.UnitCount(m);
            for (int32_t u = 0; u < units[m]; ++u)
                ready[m][u] = solution.Record(m)->fUnits.fTimes[static_cast<std::size_t>(u)];
            for (int32_t a = 0; a < kAspects; ++a)
                for (int32_t b = 0; b < tRangeBracketTable::kCapacity; ++b)
                    damage[m][a][b] = solution.Damage(m, a, static_cast<uint8_t>(b));
        }
        for (int32_t a = 0; a < kAspects; ++a) {
            const tRangeBracketTable& list = solution.AspectBrackets(a);
            counts[a] = list.GetCount();
            for (int32_t b = 0; b < counts[a]; ++b)
                bounds[a][b] = list.GetRange(static_cast<uint8_t>(b));
            limits[a] = tShipFiringSolution::AspectLimits(a).fEnd;
        }
    }

    [[gnu::noinline]] float Ours()
    {
        solution.StartTracking(kOwn, plan);
        float total = 0.0f;
        tShipFiringSolution::tEvent event;
        while (solution.NextEvent(event))
            total += event.fTotal;
        return total;
    }
    // The walk's events as they came: time, aspect, bracket.
    struct tPlainEvent {
        float fTime;
        int32_t fAspect;
        int32_t fBracket;
    };
    void Record()
    {
        solution.StartTracking(kOwn, plan);
        tShipFiringSolution::tEvent event;
        while (solution.NextEvent(event))
            events.push_back({event.fTime, event.fAspect, event.fBracket});
    }
    [[gnu::noinline]] float Plain()
    {
        float total = 0.0f;
        float next = 0.0f;
        for (const tPlainEvent& event : events) {
            // The forecasts an event asks: the bounds on either side and the sector's end.
            if (event.fBracket >= 0 && event.fBracket < 255 && event.fAspect >= 0) {
                const int32_t b = event.fBracket;
                const int32_t a = event.fAspect;
                if (b > 0)
                    next += forecast.TimeUntilRange(event.fTime, bounds[a][b - 1] - 1.0f, plan);
                if (b + 1 < counts[a])
                    next += forecast.TimeUntilRange(event.fTime, bounds[a][b] + 1.0f, plan);
                next += forecast.TimeUntilBearing(event.fTime, limits[a], kOwn, plan);
            } else {
                continue;
            }
            float sum = 0.0f;
            for (int32_t m = 0; m < kMounts; ++m) {
                const float each = damage[m][event.fAspect][event.fBracket];
                for (int32_t u = 0; u < units[m]; ++u) {
                    if (ready[m][u] > event.fTime)
                        continue;
                    if (each <= 0.0f)
                        break;
                    sum += each;
                }
            }
            total += sum;
        }
        benchmark::DoNotOptimize(next);
        return total;
    }

    nShipSysTest::tFakeShipServices services;
    tTestShipSystems set{services};
    nAITest::tSteadyForecast forecast;
    tShipFiringSolution solution{nullptr, &set, &forecast};
    nAI::tPathQuery plan;
    std::vector<tPlainEvent> events;
    std::array<int32_t, kMounts> units{};
    std::array<std::array<float, 4>, kMounts> ready{};
    std::array<std::array<std::array<float, tRangeBracketTable::kCapacity>, kAspects>, kMounts> damage{};
    std::array<int32_t, kAspects> counts{};
    std::array<std::array<float, tRangeBracketTable::kCapacity>, kAspects> bounds{};
    std::array<int32_t, kAspects> limits{};
};

void BM_FiringSolutionWalk(benchmark::State& state)
{
    tBench bench;
    bench.Record();
    const float ours = bench.Ours();
    const float plain = bench.Plain();
    if (bench.events.size() < 20 || ours != plain) {
        std::fprintf(stderr, "%zu events, totals %g and %g\n", bench.events.size(), ours, plain);
        std::abort();
    }
    state.counters["events"] = static_cast<double>(bench.events.size());
    nBench::Ratio(
        state, [&] { benchmark::DoNotOptimize(bench.Ours()); }, [&] { benchmark::DoNotOptimize(bench.Plain()); },
        "ours_over_plain");
}
BENCHMARK(BM_FiringSolutionWalk);

}  // namespace
