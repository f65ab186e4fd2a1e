// A squadron's hits against a plain loop of the same subtractions: 10^5 volleys of 1 to
// 15 points, half of them of a kind that goes on to the next fighter, on a squadron of
// fighters of 10 hit points large enough to outlast them, against the same walk over
// three integers and the box count (goal: at most three times the plain loop). The plain
// squadron keeps what a volley must keep besides: the volley window and the damage
// history, the shared sequence's seed every machine sets from the hit, and, for lost
// fighters, the boxes' bound and the change and flicker marks that the state broadcast
// and the repairs read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "Ratio.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

namespace {

constexpr int32_t kVolleys = 100000;
constexpr int32_t kFighters = 400000;
constexpr int32_t kHitPoints = 10;
constexpr double kGameTime = 1.0;

int32_t PointsOf(int32_t volley)
{
    return 1 + volley % 15;
}

int32_t KindOf(int32_t volley)
{
    return volley % 2 == 0 ? 8 : 0;
}

// The same squadron as three numbers.
struct tPlainSquadron {
    int32_t fAlive = kFighters;
    int32_t fLead = 0;
    int32_t fHealth = kFighters * 128;
    double fVolleyWindow = kGameTime;
    int32_t fVolleyNumber = 0;
    std::array<int32_t, 3> fHistory{};
    uint32_t fSeed = 0;
    uint32_t fSequenceState = 0;
    bool fChanged = false;
    bool fFlicker = false;

    void Volley(double now, int32_t amount, uint16_t seed, int32_t kind)
    {
        if (now > fVolleyWindow || kind == 13) {
            ++fVolleyNumber;
            fHistory = {0, fHistory[0], fHistory[1]};
        }
        amount = std::clamp(amount, 0, 65535);
        fHistory[0] += amount;
        fSeed = seed;
        fSequenceState = seed;
        int32_t lost = 0;
        for (int32_t fighter = fAlive - 1; fighter >= 0 && amount != 0; --fighter) {
            const int32_t left = kHitPoints - fLead;
            if (amount < left) {
                fLead += amount;
                amount = 0;
                continue;
            }
            amount = kind == 8 ? amount - left : 0;
            fLead = 0;
            ++lost;
        }
        if (lost > 0) {
            lost = std::min(lost, fAlive);
            fHealth = std::max(fHealth - 128 * lost, 0);
            fChanged = true;
            fFlicker = true;
            fAlive = (fHealth + 127) / 128;
        }
    }
};

std::unique_ptr<tShipSystemsFighter> NewSquadron(tShipServices& services)
{
    auto set = std::make_unique<tShipSystemsFighter>(nullptr, services);
    const tSystemDescriptor excess = WholeSystem(kKindExcessDamage, kFighters * 128);
    set->CreateSystems(kKindExcessDamage, tShipSystemsFighter::kExcessDamageIndex, &excess, 1);
    set->SetFighterHitPoints(kHitPoints);
    return set;
}

}  // namespace

static void BM_FighterVolleysVsPlainLoop(benchmark::State& state)
{
    nShipSysTest::tFakeShipServices services;
    services.fGameTime = kGameTime;
    std::unique_ptr<tShipSystemsFighter> set;
    tPlainSquadron plain;
    nBench::RatioPrepared(
        state,
        [&] {
            set.reset();
            set = NewSquadron(services);
            plain = tPlainSquadron{};
        },
        [&] {
            for (int32_t volley = 0; volley < kVolleys; ++volley)
                set->TakeVolley(0, PointsOf(volley), static_cast<uint16_t>(volley), KindOf(volley), 0);
            benchmark::DoNotOptimize(set->GetSquadronCount());
        },
        [&] {
            for (int32_t volley = 0; volley < kVolleys; ++volley)
                plain.Volley(services.fGameTime, PointsOf(volley), static_cast<uint16_t>(volley), KindOf(volley));
            benchmark::DoNotOptimize(plain);
        },
        "volley_over_plain");
    state.counters["volleys"] = kVolleys;
    state.counters["fighters_left"] = set->GetSquadronCount();
    state.counters["plain_fighters_left"] = plain.fAlive;
}
BENCHMARK(BM_FighterVolleysVsPlainLoop)->Unit(benchmark::kMillisecond);
