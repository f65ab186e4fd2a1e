// The clock part's time read against the standard steady clock doing the same read.
#include "Vantor/Base/Clock/Clock.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

twClock& StartedClock()
{
    static twClock* clock = [] {
        auto* c = new twClock;  // registers like any part; the bench never selects
        c->mStart();
        return c;
    }();
    return *clock;
}

void BM_ClockPartGetTime(benchmark::State& state)
{
    tClockPart& clock = StartedClock();
    for (auto _ : state)
        benchmark::DoNotOptimize(clock.mGetTime());
}
BENCHMARK(BM_ClockPartGetTime);

// Baseline.
void BM_SteadyClockNow(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_SteadyClockNow);

}  // namespace
