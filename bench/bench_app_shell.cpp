// The shell's per-frame costs against their baselines in the same run: the table square
// root against std::sqrt over 10^7 values, and one empty frame of the 3D application
// (every hook at its default, no view) against the thread-pool pump and the heartbeat
// timers alone, which such a frame runs besides its hooks.
#include "app/MathTables.h"
#include "app/VqxApp3d.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int kValues = 10000000;

const std::vector<float>& Values()
{
    static const std::vector<float> values = [] {
        std::vector<float> v(kValues);
        uint32_t state = 12345;
        for (float& x : v) {
            state = state * 1664525u + 1013904223u;
            x = static_cast<float>(state >> 8) * 0.001f;
        }
        return v;
    }();
    return values;
}

}  // namespace

static void BM_TableSqrt(benchmark::State& state)
{
    BuildSqrtTable();
    const std::vector<float>& values = Values();
    for (auto _ : state) {
        float sum = 0;
        for (float x : values)
            sum += TableSqrt(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_TableSqrt)->Unit(benchmark::kMillisecond);

// Baseline.
static void BM_StdSqrt(benchmark::State& state)
{
    const std::vector<float>& values = Values();
    for (auto _ : state) {
        float sum = 0;
        for (float x : values)
            sum += std::sqrt(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_StdSqrt)->Unit(benchmark::kMillisecond);

static void BM_EmptyFrame(benchmark::State& state)
{
    tThreadPool::Instance()->SetMaxThreadCount(1);
    tVqxApp3d app;
    for (auto _ : state)
        benchmark::DoNotOptimize(app.mFrame());
}
BENCHMARK(BM_EmptyFrame);

// Baseline.
static void BM_PumpAndTimersAlone(benchmark::State& state)
{
    tThreadPool::Instance()->SetMaxThreadCount(1);
    for (auto _ : state) {
        tThreadPool::Instance()->Pump();
        tHeartbeatTimer::Heartbeat();
    }
}
BENCHMARK(BM_PumpAndTimersAlone);
