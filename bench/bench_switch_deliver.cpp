// 10^6 packets of 64 bytes sent through the directory's DeliverLocally to one handler,
// the one-thread pool pumped every 1,000, against std::deque<std::vector<uint8_t>> push
// and pop of the same payloads in the same blocks. Goal: 10^6 messages a second or
// more; the ratio to the deque is stated.
#include "common/DataStore/Buffer.h"
#include "common/Thread/ThreadPool.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/SwitchTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

// Both benchmarks move the same payload in blocks: 1,000 packets are handed over, then the block
// is drained before the next begins. kPackets is a multiple of kBlock, so the last drain falls on
// the last packet and no iteration leaves work for the next. Byte totals run on across iterations
// and serve only to keep the work observable.
constexpr int kPackets = 1000000;
constexpr int kBlock = 1000;

class tCountingHandler : public nSwitch::tDataHandler {
public:
    void HandleMessage(uint32_t, const nDataStore::tBuffer* data, const nSwitch::tOrigin&) override
    {
        // A message may come without data and then counts as zero bytes.
        fBytes += data != nullptr ? data->Size() : 0;
    }
    uint64_t fBytes = 0;
};

std::vector<uint8_t> Payload()
{
    std::vector<uint8_t> bytes(64);
    // The cast keeps the low byte, so the pattern wraps: i = 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}

void BM_DeliverLocally(benchmark::State& state)
{
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
    // fBytes is a plain integer without a lock, so the handler relies on messages not being
    // handled on several threads at once.
    tThreadPool::Instance()->SetMaxThreadCount(1);
    nSwitchTest::tTestSwitch theSwitch;
    tCountingHandler handler;
    const tRefPtr<nSwitch::tAddress> address = theSwitch.RegisterLocalObject(&handler);
    nDataStore::tBuffer payload;
    const std::vector<uint8_t> bytes = Payload();
    payload.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const nSwitch::tOrigin origin = nSwitch::tOrigin::Local();
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i) {
            // The same payload object is passed every time, and the loop index serves as the
            // message number.
            theSwitch.Directory().DeliverLocally(*address, static_cast<uint32_t>(i), &payload, origin);
            if ((i + 1) % kBlock == 0)
                tThreadPool::Instance()->RunQueued(true);
        }
        benchmark::DoNotOptimize(handler.fBytes);
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    handler.RequestDelete(nullptr);
}
BENCHMARK(BM_DeliverLocally)->Unit(benchmark::kMillisecond);

void BM_DequeBaseline(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Payload();
    std::deque<std::vector<uint8_t>> queue;
    uint64_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i) {
            // push_back copies the vector, so each packet costs the baseline a 64-byte copy with
            // its own allocation.
            queue.push_back(bytes);
            if ((i + 1) % kBlock == 0) {
                // Entered at i = 999, 1999 and so on, when the queue holds exactly 1,000 entries.
                while (!queue.empty()) {
                    total += queue.front().size();
                    queue.pop_front();
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_DequeBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
