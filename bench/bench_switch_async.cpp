// Procedures of an asynchronous handler. Round trips: 10^5 two-state procedures, each
// made by one message and ended by its answer, against two std::function calls per
// round trip through a std::deque. Goal: 10^5 round trips a second or more. Parallel:
// 32 live procedures taking 2,000 messages each, from 1 thread and from 32 threads
// that live across the iterations, as a pool's workers do; the 32 must be no slower
// than the one.
#include "Ratio.h"
#include "common/Thread/ThreadPool.h"
#include "switch/AsyncDataHandler.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <barrier>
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

// Threads that live across the iterations, as a pool's workers do, each sending its
// share of the 32 procedures their messages on every Run.
class tWorkers {
public:
    tWorkers(tBenchHandler& handler, int threads) : fStep(threads + 1)
    {
        for (int t = 0; t < threads; ++t)
            fThreads.emplace_back([this, &handler, t, threads] {
                for (;;) {
                    fStep.arrive_and_wait();
                    if (fStop)
                        return;
                    for (int procedure = t; procedure < kProcedures; procedure += threads)
                        for (int m = 0; m < kMessagesEach; ++m)
                            handler.HandleMessage((static_cast<uint32_t>(procedure + 1) << 16) | 1u, nullptr,
                                                  tOrigin::Local());
                    fStep.arrive_and_wait();
                }
            });
    }
    ~tWorkers()
    {
        fStop = true;
        fStep.arrive_and_wait();
        for (std::thread& thread : fThreads)
            thread.join();
    }
    // Releases the workers at the first barrier; they are done at the second.
    void Run()
    {
        fStep.arrive_and_wait();
        fStep.arrive_and_wait();
    }

private:
    std::barrier<> fStep;
    std::atomic<bool> fStop{false};
    std::vector<std::thread> fThreads;
};

// 32 threads' time over one thread's for the same messages, back to back in every
// iteration ("32_over_1"): 1 or less is the goal.
void BM_ParallelProceduresRatio(benchmark::State& state)
{
    tSetUp setUp;
    tBenchHandler handler(true);
    handler.RegisterCreators();
    setUp.fSwitch.RegisterLocalObject(&handler);
    for (int i = 0; i < kProcedures; ++i)
        handler.HandleMessage(1, nullptr, tOrigin::Local());
    tWorkers many(handler, kProcedures);
    tWorkers one(handler, 1);
    nBench::Ratio(
        state, [&] { many.Run(); }, [&] { one.Run(); }, "32_over_1");
    state.SetItemsProcessed(state.iterations() * 2 * kProcedures * kMessagesEach);
}
BENCHMARK(BM_ParallelProceduresRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
