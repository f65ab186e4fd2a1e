// Encoding and decoding 10^7 signed values as varints through the named-field stream,
// against writing and reading the same values as fixed 4-byte little-endian words
// through the same stream. The ratio of the two is what matters.
#include "common/DataStore/FieldStream.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kValues = 10000000;

// A spread of magnitudes: most small, some large, both signs.
const std::vector<int32_t>& Values()
{
    static const std::vector<int32_t> values = [] {
        std::vector<int32_t> v(kValues);
        uint32_t state = 12345;
        for (uint32_t i = 0; i < kValues; ++i) {
            state = state * 214013u + 2531011u;
            const uint32_t bits = (state >> 16) & 0x7FFF;
            const int32_t magnitude = static_cast<int32_t>(bits >> (bits % 12));
            v[i] = (state & 0x80000000u) != 0 ? -magnitude : magnitude;
        }
        return v;
    }();
    return values;
}

void BM_Varint(benchmark::State& state)
{
    const std::vector<int32_t>& values = Values();
    tFieldStream stream(kValues * tFieldStream::kMaxVarintBytes);
    for (auto _ : state) {
        stream.Reset();
        for (int32_t v : values)
            stream.WriteSignedVarint(v);
        int64_t sum = 0;
        int32_t v = 0;
        for (uint32_t i = 0; i < kValues; ++i) {
            stream.ReadSignedVarint(v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.counters["bytes"] = static_cast<double>(stream.GetWriteLength());
}

void BM_FixedBaseline(benchmark::State& state)
{
    const std::vector<int32_t>& values = Values();
    tFieldStream stream(kValues * 4);
    for (auto _ : state) {
        stream.Reset();
        for (int32_t v : values)
            stream.WriteU32(static_cast<uint32_t>(v));
        int64_t sum = 0;
        uint32_t v = 0;
        for (uint32_t i = 0; i < kValues; ++i) {
            stream.ReadU32(v);
            sum += static_cast<int32_t>(v);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.counters["bytes"] = static_cast<double>(stream.GetWriteLength());
}

}  // namespace

BENCHMARK(BM_FixedBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Varint)->Unit(benchmark::kMillisecond);
