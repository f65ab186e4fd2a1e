// Hand-over of empty work items: the thread pool in unlimited mode against a baseline of
// four std::threads taking the same items from a queue under one mutex and condition, in
// the same run. Each iteration hands over a batch and waits until every item has run;
// compare the items per second of the two. Both run a few batches before they are
// timed, so that the pool has made the threads it needs (it keeps them for a minute).
#include "common/Thread/ThreadPool.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kBatch = 1000;
constexpr int kBaselineWorkers = 4;

// The empty item: it only counts that it ran.
class tCountingItem : public tWorkItem {
public:
    void Call(int32_t) override { fRan.fetch_add(1, std::memory_order_release); }
    std::atomic<int64_t> fRan{0};
};

constexpr int kWarmUpBatches = 5;

void WaitForCount(const std::atomic<int64_t>& count, int64_t target)
{
    while (count.load(std::memory_order_acquire) < target)
        std::this_thread::yield();
}

// Warms up, then hands over one batch an iteration and waits until it ran.
template <class tQueue>
void RunBatches(benchmark::State& state, tQueue& queue)
{
    tCountingItem item;
    int64_t target = 0;
    const auto batch = [&] {
        for (int32_t i = 0; i < kBatch; ++i)
            queue.Queue(&item, i);
        target += kBatch;
        WaitForCount(item.fRan, target);
    };
    for (int i = 0; i < kWarmUpBatches; ++i)
        batch();
    for (auto _ : state)
        batch();
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_PoolUnlimitedEmptyItems(benchmark::State& state)
{
    tThreadPool pool;
    pool.SetMaxThreadCount(tThreadPool::kUnlimitedThreads);
    RunBatches(state, pool);
    state.counters["threads"] = static_cast<double>(pool.ThreadCount());
    pool.Shutdown(5000);
}
BENCHMARK(BM_PoolUnlimitedEmptyItems)->UseRealTime();

// Baseline: four workers over one mutex-and-condition queue of the same items.
class tBaselineQueue {
public:
    tBaselineQueue()
    {
        for (int i = 0; i < kBaselineWorkers; ++i)
            fWorkers.emplace_back([this] { Work(); });
    }
    ~tBaselineQueue()
    {
        {
            std::lock_guard<std::mutex> guard(fMutex);
            fStopping = true;
        }
        fChanged.notify_all();
        for (std::thread& worker : fWorkers)
            worker.join();
    }

    void Queue(tWorkItem* item, int32_t argument)
    {
        {
            std::lock_guard<std::mutex> guard(fMutex);
            fQueue.push_back(tEntry{item, argument});
        }
        fChanged.notify_one();
    }

private:
    struct tEntry {
        tWorkItem* fItem;
        int32_t fArgument;
    };

    void Work()
    {
        std::unique_lock<std::mutex> lock(fMutex);
        for (;;) {
            fChanged.wait(lock, [&] { return fStopping || !fQueue.empty(); });
            if (fQueue.empty())
                return;
            const tEntry entry = fQueue.front();
            fQueue.pop_front();
            lock.unlock();
            entry.fItem->Call(entry.fArgument);
            lock.lock();
        }
    }

    std::mutex fMutex;
    std::condition_variable fChanged;
    std::deque<tEntry> fQueue;
    bool fStopping = false;
    std::vector<std::thread> fWorkers;
};

void BM_StdThreadsQueueEmptyItems(benchmark::State& state)
{
    tBaselineQueue queue;
    RunBatches(state, queue);
}
BENCHMARK(BM_StdThreadsQueueEmptyItems)->UseRealTime();

}  // namespace
