// Round trips over two auto-reset events (set one, wait for the other) while sixteen
// other threads wait on events of their own, against a baseline of the same round trips
// and bystanders over minimal events made of a mutex, a condition and a flag each, in
// the same run. Compare the round trips per second of the two.
#include "common/Thread/ThreadEvent.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kBystanders = 16;

// The baseline's event: auto-reset, one mutex and condition of its own.
class tPlainEvent {
public:
    void Set()
    {
        {
            std::lock_guard<std::mutex> guard(fMutex);
            fSignalled = true;
        }
        fChanged.notify_one();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(fMutex);
        fChanged.wait(lock, [&] { return fSignalled; });
        fSignalled = false;
    }

private:
    std::mutex fMutex;
    std::condition_variable fChanged;
    bool fSignalled = false;
};

// Adapters so that both runs share one body.
struct tLibraryEvents {
    struct tEvent {
        tThreadEvent fEvent{false, false, "", 1};
        void Set() { fEvent.Set(); }
        void Wait() { WaitForSingle(fEvent.GetHandle(), kWaitInfinite); }
    };
};
struct tPlainEvents {
    using tEvent = tPlainEvent;
};

template <class tKind>
void RoundTrips(benchmark::State& state)
{
    using tEvent = typename tKind::tEvent;
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<tEvent>> idle;
    std::vector<std::thread> bystanders;
    for (int i = 0; i < kBystanders; ++i) {
        idle.push_back(std::make_unique<tEvent>());
        bystanders.emplace_back([&, event = idle.back().get()] {
            while (!stopping.load())
                event->Wait();
        });
    }
    tEvent ping;
    tEvent pong;
    std::thread partner([&] {
        for (;;) {
            ping.Wait();
            if (stopping.load())
                return;
            pong.Set();
        }
    });
    for (auto _ : state) {
        ping.Set();
        pong.Wait();
    }
    state.SetItemsProcessed(state.iterations());
    stopping = true;
    ping.Set();
    partner.join();
    for (auto& event : idle)
        event->Set();
    for (std::thread& bystander : bystanders)
        bystander.join();
}

void BM_EventRoundTripsWithBystanders(benchmark::State& state)
{
    RoundTrips<tLibraryEvents>(state);
}
BENCHMARK(BM_EventRoundTripsWithBystanders)->UseRealTime();

void BM_PlainEventRoundTripsWithBystanders(benchmark::State& state)
{
    RoundTrips<tPlainEvents>(state);
}
BENCHMARK(BM_PlainEventRoundTripsWithBystanders)->UseRealTime();

}  // namespace
