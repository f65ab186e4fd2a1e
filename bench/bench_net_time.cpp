// The transport's network time, read 1,000,000 times, against as many reads of the
// platform's monotonic clock scaled to milliseconds in the same run. Goal: ratio <= 2
// (the network control reads it for every stamp).
#include "Ratio.h"
#include "network/transport/DirectPlay.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kReads = 1000000;

void BM_NetTime(benchmark::State& state)
{
    direct_play::tDirectPlay transport;
    nBench::Ratio(
        state,
        [&] {
            uint32_t sum = 0;
            for (int i = 0; i < kReads; ++i) {
                uint32_t time = 0;
                transport.mGetTime(nullptr, time);
                sum += time;
            }
            benchmark::DoNotOptimize(sum);
        },
        [] {
            uint32_t sum = 0;
            for (int i = 0; i < kReads; ++i)
                sum += static_cast<uint32_t>(nPlatform::MonotonicMicros() / 1000);
            benchmark::DoNotOptimize(sum);
        },
        "ratio");
}
BENCHMARK(BM_NetTime)->Unit(benchmark::kMillisecond);

}  // namespace
