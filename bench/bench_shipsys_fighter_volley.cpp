// A squadron's hits against a plain loop of the same subtractions: 10^5 volleys of 1 to
// 15 points, half of them of a kind that goes on to the next fighter, on a squadron of
// fighters of 10 hit points large enough to outlast them, against the same walk over
// three integers and the box count (goal: at most three times the plain loop). The plain
// squadron keeps what a volley must keep besides: the volley window and the damage
// history; the shared sequence seeded from the hit as every machine seeds it (the
// sequence's seed and state, the lockstep state it draws and the set-up state that every
// seeding of it reaches); and, for lost fighters, the excess damage entry found in the
// set's table of systems, the boxes' bound, health kept within 0 and the maximum, the
// change mark, the flicker mark with its time that the state broadcast and the repairs
// read, the lost fighters' mounts told, and the entry emptied with the last fighter.
#include "Ratio.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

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

// The same squadron as plain numbers.
struct tPlainSquadron {
    // A C-runtime-style state and the state every seeding of it also seeds.
    struct tCrt {
        uint32_t fValue = 1;
        tCrt* fAlsoSeeded = nullptr;
    };
    // The excess damage entry: health and maximum in 1/128 of a box, its marks.
    struct tExcess {
        int32_t fHealth = kFighters * 128;
        int32_t fMax = kFighters * 128;
        bool fChanged = false;
        uint32_t fRepairMode = 0;
        float fFlickerTime = 0.0f;
    };
    static constexpr int32_t kEntries = 74;
    static constexpr int32_t kExcessIndex = 12;
    static constexpr int32_t kMounts = 25;
    static constexpr int32_t kMountsPerFighter = 5;

    int32_t fAlive = kFighters;
    int32_t fLead = 0;
    double fVolleyWindow = kGameTime;
    int32_t fVolleyNumber = 0;
    std::array<int32_t, 3> fHistory{};
    uint32_t fSeed = 0;
    uint32_t fSequenceState = 0;
    tCrt fSetupState;
    tCrt fLockstepState{1, &fSetupState};
    tExcess fExcess;
    std::array<tExcess*, kEntries> fEntries{};
    std::array<int32_t*, kMounts> fMounts{};
    int32_t fMountsTold = 0;

    tPlainSquadron() { fEntries[kExcessIndex] = &fExcess; }
    tPlainSquadron(const tPlainSquadron&) = delete;
    tPlainSquadron& operator=(const tPlainSquadron&) = delete;

    void Seed(uint32_t seed)
    {
        fSeed = seed;
        fLockstepState.fValue = seed;
        if (fLockstepState.fAlsoSeeded != nullptr)
            fLockstepState.fAlsoSeeded->fValue = seed;
        fSequenceState = seed;
    }

    void Lose(int32_t lost)
    {
        tExcess* excess = fEntries[kExcessIndex];
        if (excess == nullptr)
            return;
        lost = std::min(lost, (excess->fHealth + 127) / 128);
        excess->fRepairMode |= 16;
        excess->fFlickerTime = 0.25f;
        excess->fChanged = true;
        excess->fHealth = std::clamp(excess->fHealth - 128 * lost, 0, std::max(excess->fMax, 0));
        fAlive = (excess->fHealth + 127) / 128;
        if (fAlive == 0)
            excess->fHealth = excess->fMax = 0;
        const int32_t firstLost = fAlive < kMounts / kMountsPerFighter ? kMountsPerFighter * fAlive : kMounts;
        for (int32_t mount = firstLost; mount < kMounts; ++mount)
            if (fMounts[static_cast<size_t>(mount)] != nullptr)
                ++fMountsTold;
    }

    void Volley(double now, int32_t amount, uint16_t seed, int32_t kind)
    {
        if (now > fVolleyWindow || kind == 13) {
            ++fVolleyNumber;
            fHistory = {0, fHistory[0], fHistory[1]};
        }
        amount = std::clamp(amount, 0, 65535);
        fHistory[0] += amount;
        Seed(seed);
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
        if (lost > 0)
            Lose(lost);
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
    auto plain = std::make_unique<tPlainSquadron>();
    nBench::RatioPrepared(
        state,
        [&] {
            set.reset();
            set = NewSquadron(services);
            plain = std::make_unique<tPlainSquadron>();
        },
        [&] {
            for (int32_t volley = 0; volley < kVolleys; ++volley)
                set->TakeVolley(0, PointsOf(volley), static_cast<uint16_t>(volley), KindOf(volley), 0);
            benchmark::DoNotOptimize(set->GetSquadronCount());
        },
        [&] {
            for (int32_t volley = 0; volley < kVolleys; ++volley)
                plain->Volley(services.fGameTime, PointsOf(volley), static_cast<uint16_t>(volley), KindOf(volley));
            benchmark::DoNotOptimize(*plain);
        },
        "volley_over_plain");
    state.counters["volleys"] = kVolleys;
    state.counters["fighters_left"] = set->GetSquadronCount();
    state.counters["plain_fighters_left"] = plain->fAlive;
}
BENCHMARK(BM_FighterVolleysVsPlainLoop)->Unit(benchmark::kMillisecond);
