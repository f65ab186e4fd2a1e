// IMA ADPCM decoding of ten seconds of one stereo voice (blocks of 1024 bytes) against
// copying the same number of decoded PCM bytes. The counters give the decode's time
// over the copy's and how many times real time one voice decodes (goal: at least 50).
#include "platform/ImaAdpcm.h"
#include "platform/testing/ImaAdpcmTestSupport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kAlign = 1024;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kSeconds = 10;

// The encoded blocks lie end to end, kAlign bytes apart, beside an output buffer with room for all
// of them decoded.
struct tAdpcmData {
    std::vector<uint8_t> fBlocks;
    uint32_t fBlockCount = 0;
    std::vector<int16_t> fDecoded;

    tAdpcmData()
    {
        uint32_t perBlock = nPlatform::ImaFramesPerBlock(kAlign, kChannels);
        // Rounds up so that the last, partly needed block is included: at 1000 frames a block, the
        // 220500 frames would take 221 blocks.
        fBlockCount = (22050 * kSeconds + perBlock - 1) / perBlock;
        for (uint32_t b = 0; b < fBlockCount; ++b) {
            std::vector<uint8_t> block = nImaTest::MakeBlock(kAlign, kChannels, b);
            fBlocks.insert(fBlocks.end(), block.begin(), block.end());
        }
        // The count is in samples, one per channel and frame; widening the first factor makes the
        // whole product size_t.
        fDecoded.resize(size_t{fBlockCount} * perBlock * kChannels);
    }
};

tAdpcmData& Data()
{
    // Built on the first call and then shared by all the benchmarks here, so they work on the same
    // blocks and the same output buffer.
    static tAdpcmData data;
    return data;
}

uint32_t DecodeAll()
{
    tAdpcmData& data = Data();
    uint32_t frames = 0;
    // The source moves by whole blocks, but the output moves by the frames actually decoded so
    // far, times the channels, so the decoded samples follow each other without gaps.
    for (uint32_t b = 0; b < data.fBlockCount; ++b)
        frames += nPlatform::DecodeImaBlock(data.fBlocks.data() + size_t{b} * kAlign, kAlign, kChannels,
                                            data.fDecoded.data() + size_t{frames} * kChannels);
    return frames;
}

void BM_AdpcmDecodeTenSeconds(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeAll());
}
BENCHMARK(BM_AdpcmDecodeTenSeconds)->Unit(benchmark::kMicrosecond);

void BM_PcmCopyTenSeconds(benchmark::State& state)
{
    // Sized like the decoded output, so the copy moves as many bytes as a full decode writes.
    std::vector<int16_t> to(Data().fDecoded.size());
    for (auto _ : state) {
        std::memcpy(to.data(), Data().fDecoded.data(), to.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so it can't drop the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PcmCopyTenSeconds)->Unit(benchmark::kMicrosecond);

void BM_AdpcmOverCopyRatio(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    std::vector<int16_t> to(Data().fDecoded.size());
    tClock::duration decode{}, copy{};
    // Decode and copy alternate within one iteration, so a slow spell of the machine falls on both
    // sums.
    for (auto _ : state) {
        auto t0 = tClock::now();
        benchmark::DoNotOptimize(DecodeAll());
        auto t1 = tClock::now();
        std::memcpy(to.data(), Data().fDecoded.data(), to.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        auto t2 = tClock::now();
        decode += t1 - t0;
        copy += t2 - t1;
    }
    if (copy.count() > 0)
        state.counters["decode_over_copy"] = static_cast<double>(decode.count()) / static_cast<double>(copy.count());
    // The sum covers every iteration, so it is divided down to one decode first: 0.02 seconds for
    // ten seconds of sound gives 500 times real time.
    double seconds = std::chrono::duration<double>(decode).count() / static_cast<double>(state.iterations());
    if (seconds > 0)
        state.counters["times_real_time"] = kSeconds / seconds;
}
BENCHMARK(BM_AdpcmOverCopyRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
