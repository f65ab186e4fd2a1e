// The shield generator's damage against plain code doing the same work: 10^5 hits of
// each code (one place, all places, the weakest) on six standing reinforced shields
// with an empty capacitor, against the same whole-number arithmetic over arrays
// (goal: at most twice the plain code).
#include "Ratio.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kHits = 100000;
constexpr int32_t kPlaces = tShieldGroup::kPlaces;
// One run deals at most 100000 * 18 = 1.8 million points in all, so no place falls below 64 for
// hundreds of runs, and the value still fits an int32_t.
constexpr int32_t kStartHealth = 1000000000;

// A deep shield on every place, standing, reinforced, the generator at its minimum.
class tShields {
public:
    tShields()
    {
        std::vector<tSystemDescriptor> shields;
        for (int32_t place = 0; place < kPlaces; ++place)
            shields.push_back(WholeSystem(kKindForeShield + place, 640));
        fGroup = std::make_unique<tShieldGroup>(&fSet, nullptr, shields.data(), kPlaces);
        fGroup->RaiseShields();
        for (int32_t update = 0; update < 4; ++update)
            fGroup->UpdateShields(2.0f, 0.125f);
        // This comes last so that the deep strengths replace the 640 each shield was built with,
        // after the raising and the updates are done.
        fGroup->SetShieldStrengths(
            {kStartHealth, kStartHealth, kStartHealth, kStartHealth, kStartHealth, kStartHealth});
    }
    tShieldGroup& Group() { return *fGroup; }

private:
    // Declaration order matters: fSet is built from fServices and fGroup gets the address of fSet,
    // so the group must be destroyed first.
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fSet{fServices};
    std::unique_ptr<tShieldGroup> fGroup;
};

// The same shields as arrays, with the same arithmetic written out.
struct tPlainShields {
    std::array<int32_t, kPlaces> fHealth{};
    // It starts empty and no method here fills it, so in this benchmark r works out as 0 and the
    // full damage reaches the health.
    float fCapacitor = 0.0f;
    float fMinimum = 2.0f;
    float fCharge = 2.0f;
    // Indexed by the number of places Reinforced() counts, 0 to kPlaces, hence the extra entry.
    // Capacitor times share gives the points it can absorb: 2.0 with six places standing gives 2.0
    // * 32 = 64.
    static constexpr std::array<float, kPlaces + 1> kShare = {0.0f, 64.0f, 53.12f, 45.44f, 40.0f, 35.84f, 32.0f};

    tPlainShields() { fHealth.fill(kStartHealth); }

    int32_t Reinforced() const
    {
        int32_t count = 0;
        for (int32_t health : fHealth)
            count += health >= 64 ? 1 : 0;
        return count;
    }
    static int32_t Absorb(int32_t& health, int32_t amount)
    {
        if (health < amount) {
            const int32_t passed = amount - health;
            health = 0;
            return passed;
        }
        health -= amount;
        return 0;
    }
    // Returns the points that get through. The capacitor pays first, then the place's health. The
    // test for 64 also guarantees that Reinforced() is at least 1, so share is not zero in the
    // division below.
    int32_t One(int32_t place, int32_t damage)
    {
        int32_t remaining = damage;
        if (fHealth[place] >= 64 && fMinimum <= fCharge) {
            const float share = kShare[Reinforced()];
            const int32_t r = static_cast<int32_t>(std::max(fCapacitor * share, 0.0f));
            if (r < damage) {
                // Only full 64s of r count here, though the capacitor is emptied: r = 100 against
                // damage 150 leaves 150 - 64 = 86.
                remaining = damage - r / 64 * 64;
                fCapacitor = 0.0f;
            } else {
                fCapacitor -= static_cast<float>(damage) / share;
                remaining = 0;
            }
        }
        if (remaining > 0) {
            const int32_t health = fHealth[place];
            if (health < remaining) {
                fHealth[place] = 0;
                // A place that falls also stops only full 64s, unlike Absorb: health 100 against
                // 150 lets 86 through here, but 50 there.
                return remaining - health / 64 * 64;
            }
            fHealth[place] -= remaining;
            return 0;
        }
        return remaining;
    }
    int32_t All(int32_t damage)
    {
        // Rounds down, so damage 17 is 2 for each of six places and sum is 12. With no place
        // standing, sum and r are both 0 and neither division by n or its share is reached.
        const int32_t part = damage / kPlaces;
        int32_t sum = 0;
        for (int32_t health : fHealth)
            sum += health >= 64 ? part : 0;
        const int32_t n = Reinforced();
        const int32_t r = static_cast<int32_t>(std::max(fCapacitor * kShare[n], 0.0f));
        int32_t passed = 0;
        if (r < sum) {
            fCapacitor = 0.0f;
            fCharge = std::min(fCharge, fMinimum);
            for (int32_t& health : fHealth)
                passed += health >= 64 ? Absorb(health, (sum - r) / n) : 0;
        } else if (sum != 0) {
            fCapacitor -= static_cast<float>(sum) / kShare[n];
        }
        return passed;
    }
    int32_t Weakest(int32_t damage)
    {
        const int32_t lowest = *std::min_element(fHealth.begin(), fHealth.end());
        const int32_t atLowest = static_cast<int32_t>(std::count(fHealth.begin(), fHealth.end(), lowest));
        // With five or six places tied for lowest there is no weak side to favour, so the hit is
        // spread evenly.
        if (atLowest + 1 >= kPlaces)
            return All(damage);
        std::array<int32_t, kPlaces> weights{};
        for (int32_t place = 0; place < kPlaces; ++place)
            weights[place] = fHealth[place] == lowest ? kPlaces - atLowest : 1;
        int32_t left = damage;
        int32_t passed = 0;
        while (left > 0) {
            for (int32_t place = 0; place < kPlaces && left > 0; ++place) {
                const int32_t dealt = std::min(weights[place], left);
                left -= dealt;
                passed += One(place, dealt);
            }
        }
        return passed;
    }
};

// The code of hit i: one place by turns, all places, the weakest.
int32_t CodeOf(int32_t i)
{
    switch (i % 3) {
    case 0:
        // The single-place code is a bit: i = 0 gives 1, i = 3 gives 2, i = 15 gives 32, and i =
        // 18 starts again at 1.
        return 1 << (i / 3 % kPlaces);
    case 1:
        return tShieldGroup::kAllShields;
    default:
        return tShieldGroup::kWeakestShields;
    }
}

}  // namespace

static void BM_ShieldDamageVsPlainArithmetic(benchmark::State& state)
{
    // Both sets of shields live through all runs and keep losing health, so neither timed part
    // includes setting them up.
    tShields shields;
    tPlainShields plain;
    nBench::Ratio(
        state,
        [&] {
            int64_t passed = 0;
            for (int32_t i = 0; i < kHits; ++i)
                passed += shields.Group().TakeShieldDamage(CodeOf(i), 12 + i % 7);
            benchmark::DoNotOptimize(passed);
        },
        [&] {
            int64_t passed = 0;
            for (int32_t i = 0; i < kHits; ++i) {
                const int32_t code = CodeOf(i);
                // Damage runs from 12 to 18. Its cycle of 7 shares no factor with the cycle of 3
                // codes, so each code meets each amount.
                const int32_t damage = 12 + i % 7;
                if (code == tShieldGroup::kAllShields)
                    passed += plain.All(damage);
                else if (code == tShieldGroup::kWeakestShields)
                    passed += plain.Weakest(damage);
                else
                    passed += plain.One(i / 3 % kPlaces, damage);
            }
            benchmark::DoNotOptimize(passed);
        },
        "damage_over_plain");
    state.counters["hits"] = kHits;
}
BENCHMARK(BM_ShieldDamageVsPlainArithmetic)->Unit(benchmark::kMillisecond);
