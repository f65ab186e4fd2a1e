// One tick of 50 shuttle bays against a plain loop over the same fields: each bay's
// timed update runs (its next tick drawn), follows its craft slots, recharges its two
// working launch bays, checks its recalls and sorts its bays, against the same walk over
// plain arrays with a plain generator (goal: at most three times the plain loop).
#include "Ratio.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kBays = 50;
constexpr float kStep = 0.1f;
constexpr double kTickMicroseconds = 100000.0;
// Twice the tick, so that every frame is due: the next tick is drawn less than 100,000 past now,
// and 200,000 later the difference is still above 100,000.
constexpr double kFrameMicroseconds = 200000.0;

// The bay's fields the tick reads and writes.
struct tPlainBay {
    // Step time gathered since the last tick that ran; early returns keep adding to it.
    float fPending = 0.0f;
    double fNext = 0.0;
    std::array<float, 4> fReadiness{};
    std::array<int32_t, 4> fSquadronID{-1, -1, -1, -1};
    std::array<int32_t, 4> fSquadronRecall{-1, -1, -1, -1};
    std::array<int32_t, 32> fShuttleID{};
    std::array<int32_t, 32> fShuttleRecall{};
    int32_t fHealth = 512;
    int32_t fMaxHealth = 512;
    int32_t fLaunchRate = 2;

    tPlainBay()
    {
        // -1 marks an empty slot; the arrays would otherwise start at 0.
        fShuttleID.fill(-1);
        fShuttleRecall.fill(-1);
    }

    void Tick(double now, uint32_t& random)
    {
        fPending += kStep;
        // With kStep at 0.1 the second test always holds, so the clock alone decides whether to
        // wait.
        if (now - fNext < kTickMicroseconds && kStep < 1.0f)
            return;
        random = random * 1103515245u + 12345u;
        // Dropping the lowest bit leaves 31 bits; over 2^31 they give a fraction from 0 to just
        // under 1.
        fNext = now + kTickMicroseconds * static_cast<double>(random >> 1) / 2147483648.0;
        const float work = fPending;
        fPending = 0.0f;
        for (int32_t& id : fSquadronID)
            if (id >= 0)
                id = -1;
        for (int32_t& id : fShuttleID)
            if (id > 0)
                id = -1;
        // Multiplying first keeps the integer division useful: 2 * 512 / 512 gives 2 bays, and at
        // health 256 it would give 1.
        const int32_t working = std::clamp(fLaunchRate * fHealth / fMaxHealth, 1, 4);
        for (int32_t bay = 0; bay < 4; ++bay)
            fReadiness[bay] = bay < working ? std::min(1.0f, fReadiness[bay] + work) : 0.0f;
        // Recalls are only read, so DoNotOptimize keeps the compiler from dropping the walk.
        for (const int32_t recall : fSquadronRecall)
            benchmark::DoNotOptimize(recall);
        for (const int32_t recall : fShuttleRecall)
            benchmark::DoNotOptimize(recall);
        // One pass from the back carries the highest readiness to bay 0 but need not order the
        // rest: 0.2, 0.5, 0.3, 0.9 becomes 0.9, 0.2, 0.5, 0.3.
        for (int32_t bay = 3; bay >= 1; --bay)
            if (fReadiness[bay] > fReadiness[bay - 1])
                std::swap(fReadiness[bay], fReadiness[bay - 1]);
    }
};

}  // namespace

static void BM_BayTickVsPlainLoop(benchmark::State& state)
{
    // Declared before the sets that are built on it, so it is destroyed after them.
    nShipSysTest::tFakeShipServices services;
    std::vector<std::unique_ptr<tShipSystemsExt>> sets;
    std::vector<tShuttleBaySystem*> bays;
    for (int32_t i = 0; i < kBays; ++i) {
        sets.push_back(std::make_unique<tShipSystemsExt>(nullptr, services));
        const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 512);
        sets.back()->CreateSystems(kKindShuttleBay, tShipSystemsExt::kShuttleBayIndex, &whole, 1);
        bays.push_back(sets.back()->GetShuttleBay());
        bays.back()->SetLaunchRate(2);
    }
    std::vector<tPlainBay> plain(kBays);
    uint32_t random = 1;
    double now = 0.0;
    nBench::RatioPrepared(
        state,
        [&] {
            // Both sides work from this same time, moved on in a callback of its own rather than
            // inside either loop.
            now += kFrameMicroseconds;
            services.fEngineTime = now;
        },
        [&] {
            for (tShuttleBaySystem* bay : bays)
                bay->Update(kStep);
            benchmark::DoNotOptimize(bays.front()->GetBayReadiness(0)->Get());
        },
        [&] {
            for (tPlainBay& bay : plain)
                bay.Tick(now, random);
            benchmark::DoNotOptimize(plain.front().fReadiness[0]);
        },
        "bay_tick_over_plain");
    state.counters["bays"] = kBays;
}
BENCHMARK(BM_BayTickVsPlainLoop);
