// Streaming 10^6 battle messages of mixed classes out and back in through the field
// tables, against memcpy of the same bytes in the same run (the ratio is what matters).
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgCatalogue.h"
#include "network/msg/testing/NetMsgTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Measures a round trip through the message field tables beside two memcpy calls of the same
// length. Each benchmark builds its own tMix, which fills one message per class and streams it
// once to learn its size. Both then pick the class by i modulo the class count, so they move the
// same sequence of sizes.
constexpr int32_t kMessages = 1000000;

// One filled object per class of the catalogue, and the wire size of each.
struct tMix {
    tMix()
    {
        for (const tNetMsgClass* type : nNetMsgTest::AllClasses()) {
            auto object = std::make_unique<nNetMsgTest::tMessageObject>(*type);
            nNetMsgTest::Fill(object->mTable(), object->mGet(), 7, 6);
            std::vector<uint8_t> bytes(1024);
            sizes.push_back(tNetMsg::mStreamOut(object->mGet(), object->mTable(), bytes.data(), bytes.size()));
            outs.push_back(std::move(object));
            ins.push_back(std::make_unique<nNetMsgTest::tMessageObject>(*type));
        }
    }
    // outs, ins and sizes run in parallel: one index means the same class in all three, so they
    // must be filled together.
    std::vector<std::unique_ptr<nNetMsgTest::tMessageObject>> outs, ins;
    std::vector<int32_t> sizes;
};

void BM_MemcpyBaseline(benchmark::State& state)
{
    const tMix mix;
    std::vector<uint8_t> source(1024, 0x5A), wire(1024), back(1024);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kMessages; ++i) {
            const auto size = static_cast<std::size_t>(mix.sizes[static_cast<std::size_t>(i) % mix.sizes.size()]);
            std::memcpy(wire.data(), source.data(), size);
            // Stands between the copies so that the compiler can't merge them or drop the first.
            benchmark::ClobberMemory();
            std::memcpy(back.data(), wire.data(), size);
            benchmark::ClobberMemory();
            bytes += static_cast<int64_t>(size);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(bytes);
}

void BM_StreamOutAndIn(benchmark::State& state)
{
    // The const covers the vectors, not the objects their pointers own, so the loop can still
    // stream into ins.
    const tMix mix;
    std::vector<uint8_t> wire(1024);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kMessages; ++i) {
            const std::size_t k = static_cast<std::size_t>(i) % mix.outs.size();
            const int32_t written =
                tNetMsg::mStreamOut(mix.outs[k]->mGet(), mix.outs[k]->mTable(), wire.data(), wire.size());
            const int32_t read = tNetMsg::mStreamIn(mix.ins[k]->mGet(), mix.ins[k]->mTable(), wire.data(),
                                                    static_cast<std::size_t>(written));
            benchmark::DoNotOptimize(read);
            // Counted once per round trip, as in the memcpy benchmark, which keeps the two byte
            // rates comparable.
            bytes += written;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamOutAndIn)->Unit(benchmark::kMillisecond);
