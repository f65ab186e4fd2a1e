// Hand-over cost of the cooperative threads: main plus 99 share coroutines that only
// rest, so one rest of main passes control round all hundred and back (100 hand-overs).
// Baseline in the same run: bare fiber switches (a resume there and back is two
// switches), the least any hand-over can cost.
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/Thread/ClientThread.h"
#include "Vantor/Base/Thread/wCoopThreadPart.h"

#include <benchmark/benchmark.h>
#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>
#include <chrono>
#include <deque>
#include <memory>

namespace {

namespace ctx = boost::context;

constexpr int kCoroutines = 100;  // main included

class tRester : public tClientThread {
public:
    explicit tRester(tCoopThreadPart& part) : fPart(part) {}
    void mRun() override
    {
        for (;;)
            fPart.mRest();
    }

private:
    tCoopThreadPart& fPart;
};

class tCoopRing {
public:
    tCoopRing()
    {
        tPart::mSelectAll();
        tPart::mStartAll();
        for (int i = 1; i < kCoroutines; ++i) {
            fClients.push_back(std::make_unique<tRester>(fCoop));
            fCoop.mCreateThread(fClients.back().get(), 16384);
            fCoop.mSetThreadShare(fClients.back().get(), 100);
        }
        for (int i = 0; i < 3; ++i)
            fCoop.mRest();  // every coroutine launched and resting in its body
    }
    ~tCoopRing() { tPart::mStopAll(); }
    void mRound() { fCoop.mRest(); }

private:
    tPart::tRegistrySandbox fSandbox;
    twClock fClock;
    twDebugPart fDebug;
    std::deque<std::unique_ptr<tRester>> fClients;
    twCoopThreadPart fCoop;
};

class tFiberRing {
public:
    tFiberRing()
    {
        for (int i = 1; i < kCoroutines; ++i)
            fFibers.emplace_back(std::allocator_arg, ctx::protected_fixedsize_stack(256 * 1024),
                                 [](ctx::fiber&& caller) {
                                     for (;;)
                                         caller = std::move(caller).resume();
                                     return std::move(caller);
                                 });
    }
    // Switches there and back with each fiber: 2 * 99 switches.
    void mRound()
    {
        for (ctx::fiber& fiber : fFibers)
            fiber = std::move(fiber).resume();
    }
    static constexpr int kSwitchesPerRound = 2 * (kCoroutines - 1);

private:
    std::deque<ctx::fiber> fFibers;
};

void BM_CoopRoundOfHundred(benchmark::State& state)
{
    tCoopRing ring;
    for (auto _ : state)
        ring.mRound();
    state.counters["handovers"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCoroutines,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CoopRoundOfHundred);

void BM_BareFiberSwitches(benchmark::State& state)
{
    tFiberRing ring;
    for (auto _ : state)
        ring.mRound();
    state.counters["switches"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * tFiberRing::kSwitchesPerRound,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareFiberSwitches);

// Both in one run, alternating: the cost of one hand-over over that of one bare switch.
void BM_CoopHandOverOverBareSwitch(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    tCoopRing coop;
    tFiberRing fibers;
    tClock::duration coopTime{}, fiberTime{};
    for (auto _ : state) {
        auto t0 = tClock::now();
        coop.mRound();
        auto t1 = tClock::now();
        fibers.mRound();
        auto t2 = tClock::now();
        coopTime += t1 - t0;
        fiberTime += t2 - t1;
    }
    const double rounds = static_cast<double>(state.iterations());
    const double perHandOver = std::chrono::duration<double, std::nano>(coopTime).count() / (rounds * kCoroutines);
    const double perSwitch =
        std::chrono::duration<double, std::nano>(fiberTime).count() / (rounds * tFiberRing::kSwitchesPerRound);
    state.counters["ns_per_handover"] = perHandOver;
    state.counters["ns_per_bare_switch"] = perSwitch;
    state.counters["ratio"] = perSwitch > 0.0 ? perHandOver / perSwitch : 0.0;
}
BENCHMARK(BM_CoopHandOverOverBareSwitch);

}  // namespace
