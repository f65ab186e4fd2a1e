#pragma once
// Times ours and the baseline back to back in every iteration of the same run and
// reports ours over the baseline as the named counter, so a noisy machine slows both.
#include <benchmark/benchmark.h>

#include <chrono>

namespace nBench {

template <class tOurs, class tBaseline>
void Ratio(benchmark::State& state, tOurs ours, tBaseline baseline, const char* counter)
{
    using tClock = std::chrono::steady_clock;
    tClock::duration a{}, b{};
    for (auto _ : state) {
        const auto t0 = tClock::now();
        ours();
        const auto t1 = tClock::now();
        baseline();
        const auto t2 = tClock::now();
        a += t1 - t0;
        b += t2 - t1;
    }
    if (b.count() > 0)
        state.counters[counter] = static_cast<double>(a.count()) / static_cast<double>(b.count());
}

// As Ratio, with prepare run untimed before each iteration (to make what ours uses up).
template <class tPrepare, class tOurs, class tBaseline>
void RatioPrepared(benchmark::State& state, tPrepare prepare, tOurs ours, tBaseline baseline, const char* counter)
{
    using tClock = std::chrono::steady_clock;
    tClock::duration a{}, b{};
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto t0 = tClock::now();
        ours();
        const auto t1 = tClock::now();
        baseline();
        const auto t2 = tClock::now();
        a += t1 - t0;
        b += t2 - t1;
    }
    if (b.count() > 0)
        state.counters[counter] = static_cast<double>(a.count()) / static_cast<double>(b.count());
}

}  // namespace nBench
