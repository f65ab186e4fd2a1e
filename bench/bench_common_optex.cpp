// Uncontended Optex enter + leave, against std::recursive_mutex doing the same.
#include "common/Thread/Optex.h"

#include <benchmark/benchmark.h>

#include <mutex>

static void BM_OptexEnterLeave(benchmark::State& state)
{
    tOptex optex(4000);
    for (auto _ : state) {
        optex.Enter();
        benchmark::ClobberMemory();
        optex.Leave();
    }
}
BENCHMARK(BM_OptexEnterLeave);

static void BM_OptexNestedEnterLeave(benchmark::State& state)
{
    tOptex optex(4000);
    optex.Enter();
    for (auto _ : state) {
        optex.Enter();
        benchmark::ClobberMemory();
        optex.Leave();
    }
    optex.Leave();
}
BENCHMARK(BM_OptexNestedEnterLeave);

// Baseline.
static void BM_RecursiveMutexLockUnlock(benchmark::State& state)
{
    std::recursive_mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
}
BENCHMARK(BM_RecursiveMutexLockUnlock);
