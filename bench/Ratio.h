#pragma once
// Times ours and the baseline back to back in every iteration of the same run and
// reports ours over the baseline as the named counter, so a noisy machine slows both.
#include <benchmark/benchmark.h>
#include <chrono>

namespace nBench {

namespace nDetail {

template <bool kPrepare, class tPrepare, class tOurs, class tBaseline>
void RunRatio(benchmark::State& state, tPrepare& prepare, tOurs& ours, tBaseline& baseline, const char* counter)
{
    using tClock = std::chrono::steady_clock;
    tClock::duration a{}, b{};
    for (auto _ : state) {
        if constexpr (kPrepare) {
            state.PauseTiming();
            prepare();
            state.ResumeTiming();
        }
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

}  // namespace nDetail

template <class tOurs, class tBaseline>
void Ratio(benchmark::State& state, tOurs ours, tBaseline baseline, const char* counter)
{
    auto none = [] {};
    nDetail::RunRatio<false>(state, none, ours, baseline, counter);
}

// As Ratio, with prepare run untimed before each iteration (to make what ours uses up).
template <class tPrepare, class tOurs, class tBaseline>
void RatioPrepared(benchmark::State& state, tPrepare prepare, tOurs ours, tBaseline baseline, const char* counter)
{
    nDetail::RunRatio<true>(state, prepare, ours, baseline, counter);
}

// Ours and the baseline each behind a call of its own, so that neither is inlined into the
// other's timing and an instruction count (callgrind) names each.
template <class tWork>
[[gnu::noinline]] void RunOurs(tWork& work)
{
    work();
}
template <class tWork>
[[gnu::noinline]] void RunBaseline(tWork& work)
{
    work();
}

}  // namespace nBench
