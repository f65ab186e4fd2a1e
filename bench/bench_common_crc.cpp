// tCRC32 over 64 MiB, against memcpy bandwidth over the same amount.
#include "common/DataStore/CRC32.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

// 64u << 20 is 67,108,864. The CRC benchmark casts this size to int32_t, so it must stay below 2
// GiB.
constexpr std::size_t kBytes = 64u << 20;

std::vector<uint8_t> MakeData()
{
    std::vector<uint8_t> data(kBytes);
    // The product is taken before the shift, and the cast keeps its bits 24 to 31: i = 1 gives
    // 0x9E, i = 2 gives 0x3C.
    for (std::size_t i = 0; i < kBytes; ++i)
        data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    return data;
}

}  // namespace

static void BM_CRC32Update64MiB(benchmark::State& state)
{
    const std::vector<uint8_t> data = MakeData();
    const tCRC32 crc;
    for (auto _ : state) {
        // Each pass restarts from the same value, so passes are independent; DoNotOptimize keeps
        // the unused result from being dropped.
        benchmark::DoNotOptimize(crc.Update(0xFFFFFFFFu, data.data(), static_cast<int32_t>(data.size())));
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(kBytes));
    }
}
BENCHMARK(BM_CRC32Update64MiB)->Unit(benchmark::kMillisecond);

// Baseline.
static void BM_Memcpy64MiB(benchmark::State& state)
{
    const std::vector<uint8_t> data = MakeData();
    // Allocated and zeroed before the loop, so first-touch page faults stay out of the timing.
    std::vector<uint8_t> target(kBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), data.data(), kBytes);
        benchmark::DoNotOptimize(target.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(kBytes));
    }
}
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);
