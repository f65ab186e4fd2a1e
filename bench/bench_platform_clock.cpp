#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <chrono>

static void BM_MonotonicMicros(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nPlatform::MonotonicMicros());
}
BENCHMARK(BM_MonotonicMicros);

// Baseline: the standard steady clock doing the same read.
static void BM_SteadyClockNow(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_SteadyClockNow);
