// One frame's timer work: an empty thread-pool pump plus one heartbeat pump over 10k
// running timers that are not due, against a baseline that does the same bookkeeping
// (a walk over 10k timestamps comparing each with now) in the same run.
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kTimers = 10000;

class tNeverCalled : public tTimer::tTimerCallback {
public:
    void Call(uint32_t) override { benchmark::DoNotOptimize(this); }
};

// Made once for every run: a heartbeat slot is never reused, so timers made per run
// would leave the empty slots of every earlier run in the walk.
struct tRunningTimers {
    tRunningTimers()
    {
        fTimers.reserve(kTimers);
        for (int i = 0; i < kTimers; ++i) {
            fTimers.push_back(std::make_unique<tHeartbeatTimer>());
            fTimers.back()->StartCallback(1000000000u, 1000u, &fTarget, 0);
        }
    }
    tNeverCalled fTarget;
    std::vector<std::unique_ptr<tHeartbeatTimer>> fTimers;
};

void BM_PoolPumpAndHeartbeat(benchmark::State& state)
{
    static tRunningTimers timers;
    tThreadPool pool;
    pool.SetMaxThreadCount(1);
    for (auto _ : state) {
        pool.Pump();
        tHeartbeatTimer::Heartbeat();
    }
    pool.Shutdown(1);
}
BENCHMARK(BM_PoolPumpAndHeartbeat);

// Baseline: the same per-frame walk over plain timestamps.
void BM_TimestampWalk(benchmark::State& state)
{
    struct tEntry {
        uint32_t fReference;
        uint32_t fDelay;
    };
    std::vector<tEntry*> slots;
    std::vector<std::unique_ptr<tEntry>> entries;
    const uint32_t start = nPlatform::TickMillis();
    for (int i = 0; i < kTimers; ++i) {
        entries.push_back(std::make_unique<tEntry>(tEntry{start, 1000000000u}));
        slots.push_back(entries.back().get());
    }
    for (auto _ : state) {
        const uint32_t now = nPlatform::TickMillis();
        int due = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const tEntry* entry = slots[i];
            if (entry != nullptr && now - entry->fReference > entry->fDelay)
                ++due;
        }
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_TimestampWalk);

}  // namespace
