// Procedures of an asynchronous handler. Round trips: 10^5 two-state procedures, each
// made by one message and ended by its answer, against two std::function calls per
// round trip through a std::deque. Goal: 10^5 round trips a second or more. Parallel:
// 32 live procedures taking 2,000 messages each, from 1 thread and from 32 threads;
// the 32 must be no slower than the one.
#include "common/Thread/ThreadPool.h"
#include "switch/AsyncDataHandler.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/SwitchTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace nSwitch;

constexpr int kRoundTrips = 100000;
constexpr int kProcedures = 32;
constexpr int kMessagesEach = 2000;

// States 1 and 2 (the round trip), or state 1 taken again and again (the parallel run).
class tBenchProcedure : public tAsyncProcedure {
public:
    explicit tBenchProcedure(bool repeat)
    {
        AddState(1, [this, repeat](const nDataStore::tBuffer*) {
            ++fCount;
            if (repeat)
                GoTo(0);
            else
                Next();
        });
        AddState(2, [this](const nDataStore::tBuffer*) { Next(); });
        Next();
    }
    uint64_t fCount = 0;
};

class tBenchHandler : public tAsyncDataHandler {
public:
    explicit tBenchHandler(bool repeat) : fRepeat(repeat) {}
    void RegisterCreators() override
    {
        AddCreator(1, [this] { return tRefPtr<tAsyncProcedure>(new tBenchProcedure(fRepeat)); });
    }

private:
    bool fRepeat;
};

struct tSetUp {
    tSetUp()
    {
        tSwitchThreadState::Instance()->SetValue(0);
        tThreadPool::Instance()->SetMaxThreadCount(1);
    }
    nSwitchTest::tTestSwitch fSwitch;
};

void BM_ProcedureRoundTrips(benchmark::State& state)
{
    tSetUp setUp;
    tBenchHandler handler(false);
    handler.RegisterCreators();
    setUp.fSwitch.RegisterLocalObject(&handler);
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            handler.HandleMessage(1, nullptr, tOrigin::Local());
            handler.HandleMessage(0x00010002u, nullptr, tOrigin::Local());
        }
    }
    if (handler.ProcedureCount() != 0)
        state.SkipWithError("procedures left");
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_ProcedureRoundTrips)->Unit(benchmark::kMillisecond);

void BM_FunctionDequeBaseline(benchmark::State& state)
{
    std::deque<std::function<void()>> queue;
    uint64_t steps = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            queue.emplace_back([&steps] { ++steps; });
            queue.emplace_back([&steps] { ++steps; });
            while (!queue.empty()) {
                queue.front()();
                queue.pop_front();
            }
        }
        benchmark::DoNotOptimize(steps);
    }
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_FunctionDequeBaseline)->Unit(benchmark::kMillisecond);

void BM_ParallelProcedures(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    tSetUp setUp;
    tBenchHandler handler(true);
    handler.RegisterCreators();
    setUp.fSwitch.RegisterLocalObject(&handler);
    for (int i = 0; i < kProcedures; ++i)
        handler.HandleMessage(1, nullptr, tOrigin::Local());
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&handler, t, threads] {
                for (int procedure = t; procedure < kProcedures; procedure += threads)
                    for (int m = 0; m < kMessagesEach; ++m)
                        handler.HandleMessage((static_cast<uint32_t>(procedure + 1) << 16) | 1u, nullptr,
                                              tOrigin::Local());
            });
        for (std::thread& worker : workers)
            worker.join();
    }
    state.SetItemsProcessed(state.iterations() * kProcedures * kMessagesEach);
}
BENCHMARK(BM_ParallelProcedures)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
