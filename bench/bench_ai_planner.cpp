// A captain's power planner, against a plain loop over arrays doing the same work in the
// same run (the ratio is what matters): the free energy of a cycle handed out for each of
// the four manoeuvre options in turn, over 4 x 6 category lists of 45 entries (40
// priority requests, some entries all-or-nothing) in the default mode's order, and the
// extra pass over 25 extra requests bidding step by step (rated by priority and bonus,
// some left out by their minimum, each served until its steps are used up, the rest rated
// again after every step: 8 to 12 steps a bid, and 1 to 3). The plain loop reads the same values from arrays and gives
// the same grants, which are compared before timing. Distribute counts its allocations.
#include "Ratio.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/EnergyRequests.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/planner/PowerPlannerShip.h"
#include "platform/testing/CountingNewTestSupport.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace nAI;

// The sizes come from the planner's own limits, so both sides fill each list and the bid table to
// capacity and grow with those limits.
constexpr int32_t kOptions = tAIPowerPlanner::kOptions;
constexpr int32_t kCategories = tAIPowerPlanner::kCategories;
constexpr int32_t kEntries = tAIPowerPlanner::kMaxEntries;
// Fewer requests than the 45 entries of a list, so that some requests are named twice in the same
// list and their grants add up.
constexpr int32_t kNeeds = 40;
constexpr int32_t kBids = tAIPowerPlanner::kMaxExtraRequests;
constexpr float kAvailable = 300.0f;
// The order in which the plain loop serves the categories. It has to stay the planner's order in
// its default mode: energy spent on one category is gone for the next, so another order can change
// the grants and fail the comparison.
constexpr std::array<int32_t, kCategories> kOrder{4, 0, 1, 3, 2, 5};

// Amounts run from 0.1 to 1.0 in tenths, about 25 for a whole list. Option 0, category 0, entry 1
// gives 37 % 10 = 7, hence 0.8.
float EntryAmount(int32_t option, int32_t category, int32_t i)
{
    return 0.1f * static_cast<float>(1 + (i * 37 + category * 11 + option * 5) % 10);
}
// Marks one entry in seven, shifted by category and option: in list 0 of option 0 these are
// entries 0, 7, 14 and so on up to 42.
uint8_t EntryAllOrNothing(int32_t option, int32_t category, int32_t i)
{
    return (i + category + option) % 7 == 0 ? 1 : 0;
}
// As 3 and 40 share no factor, the first 40 entries of a list name each request once and the last
// five start over: entries 1 and 41 of the first list both go to request 3.
int32_t EntryNeed(int32_t option, int32_t category, int32_t i)
{
    return (i * 3 + category + option) % kNeeds;
}
struct tBidValues {
    float fPriority;
    float fBonus;
    float fMinimum;
    float fStep;
    int32_t fSteps;
};
// Many steps: 8 to 12 a bid, the extra pass rating the active bids some 200 times; few:
// 1 to 3.
tBidValues BidValues(int32_t k, bool manySteps)
{
    // Bid 7, for example, has priority 1 + 91 % 20 = 12, bonus 0.5, minimum 1.5 and a step of
    // 1.25, taken 10 times with many steps and twice with few. Every fifth bid gets the minimum
    // -1, which keeps it out of the pass altogether.
    return {static_cast<float>(1 + (k * 13) % 20), 0.5f * static_cast<float>(k % 3),
            k % 5 == 0 ? -1.0f : 0.5f * static_cast<float>(k % 4), 0.5f + 0.25f * static_cast<float>(k % 4),
            manySteps ? 8 + k % 5 : 1 + k % 3};
}

// All costs are zero because the plain loop starts from the full kAvailable and deducts nothing
// before the lists. A cost added here needs the same deduction there.
class tShip final : public tPowerPlannerShip {
public:
    bool HasShip() override { return true; }
    float GetAvailableEnergy() override { return kAvailable; }
    float GetShieldCost() override { return 0.0f; }
    float GetStandingCost(int32_t) override { return 0.0f; }
    float GetTurnCost() override { return 0.0f; }
    int32_t GetCloakState() override { return 0; }
    float GetCloakCost() override { return 0.0f; }
};

class tNeed final : public tPriorityPowerRequest {
public:
    explicit tNeed(tAIPowerPlanner& planner) : tPriorityPowerRequest(planner) {}
    ~tNeed() = default;
    float ApplyEnergy(const tAIPlan&, int32_t, float energy) override { return energy; }
};

class tBid final : public tExtraEnergyRequest {
public:
    explicit tBid(const tBidValues& values) : fValues(values) {}
    ~tBid() = default;
    // The result tells whether the bid wants another step: with 8 steps it is true seven times and
    // false on the eighth. The plain loop keeps the same count in fTaken.
    bool AddEnergy(float amount) override
    {
        tExtraEnergyRequest::AddEnergy(amount);
        return ++fTaken < fValues.fSteps;
    }
    // Ends a pass: the grant is kept for the comparison and the step count starts again. Without
    // the reset, the bid would give up after a single step in the next distribution.
    void OnEnergyDistributed() override
    {
        fTotal = TakeEnergy();
        fTaken = 0;
    }
    float GetMinimumEnergy() override { return fValues.fMinimum; }
    float GetEnergyWanted() override { return fValues.fStep; }
    float GetPriority() override { return fValues.fPriority; }
    float GetPriorityBonus() override { return fValues.fBonus; }
    tRating Rating() override { return RatingOf(*this); }

    tBidValues fValues;
    int32_t fTaken = 0;
    float fTotal = 0.0f;
};

struct tPlanner {
    explicit tPlanner(bool manySteps)
    {
        for (int32_t n = 0; n < kNeeds; ++n)
            fNeeds.push_back(std::make_unique<tNeed>(fPlanner));
        for (int32_t k = 0; k < kBids; ++k) {
            // Each bid is allocated on its own since the planner is handed a reference to it,
            // which must stay good while the vector grows.
            fBids.push_back(std::make_unique<tBid>(BidValues(k, manySteps)));
            fPlanner.AddExtraRequest(*fBids.back());
        }
        // The cycle begins before the lists are filled, as it starts with empty ones. They are
        // filled only here, and every later round distributes the same entries again.
        fPlanner.BeginCycle();
        for (int32_t option = 0; option < kOptions; ++option) {
            tAIPlan plan;
            plan.fOption = option;
            for (int32_t category = 0; category < kCategories; ++category)
                for (int32_t i = 0; i < kEntries; ++i)
                    fPlanner.AddNeed(category, EntryAmount(option, category, i), EntryAllOrNothing(option, category, i),
                                     fNeeds[static_cast<std::size_t>(EntryNeed(option, category, i))]->Handle(), &plan);
        }
    }
    void DistributeAll()
    {
        for (int32_t option = 0; option < kOptions; ++option) {
            tAIPlan plan;
            plan.fOption = option;
            fPlanner.Distribute(plan);
        }
    }

    // Declaration order matters: the planner is built on the ship and the requests on the planner,
    // so they are destroyed in the reverse order, requests first.
    tShip fShip;
    tAIPowerPlanner fPlanner{1, fShip};
    std::vector<std::unique_ptr<tNeed>> fNeeds;
    std::vector<std::unique_ptr<tBid>> fBids;
};

// The same lists and bids as arrays, and the same distribution written out.
struct tPlain {
    explicit tPlain(bool manySteps)
    {
        for (int32_t option = 0; option < kOptions; ++option)
            for (int32_t category = 0; category < kCategories; ++category)
                for (int32_t i = 0; i < kEntries; ++i) {
                    fAmount[option][category][i] = EntryAmount(option, category, i);
                    fAllOrNothing[option][category][i] = EntryAllOrNothing(option, category, i);
                    fNeed[option][category][i] = EntryNeed(option, category, i);
                }
        for (int32_t k = 0; k < kBids; ++k)
            fBid[k] = BidValues(k, manySteps);
    }

    // Hands out energy one step at a time to the best rated bid and returns what is left. The
    // first round rates every bid; later rounds look only at those still active, so a bid that has
    // dropped out stays out for this pass.
    float Extra(float energy)
    {
        for (bool activeOnly = false; energy > 0.0f; activeOnly = true) {
            int32_t best = -1;
            float bestRating = -1.0f;
            for (int32_t k = 0; k < kBids; ++k) {
                if (activeOnly && !fActive[k])
                    continue;
                fRating[k] = fBid[k].fPriority + fBid[k].fBonus;
                // The minimum is held against the energy left now, not at the start: a bid with
                // minimum 1.5 drops out once only 1.0 remains.
                fActive[k] = fRating[k] > 0.0f && fBid[k].fMinimum >= 0.0f && fBid[k].fMinimum <= energy;
                // The strict comparison leaves a tie to the bid with the lower index.
                if (fActive[k] && fRating[k] > bestRating) {
                    best = k;
                    bestRating = fRating[k];
                }
            }
            if (best < 0)
                break;
            const float wanted = fBid[best].fStep;
            // A wish of -1 means all that is left. Otherwise a bid gets the rest when its step no
            // longer fits: with 0.5 left, a step of 0.75 is granted 0.5 and the pass ends.
            if (wanted == -1.0f || wanted > energy) {
                fGranted[best] += energy;
                energy = 0.0f;
            } else {
                fGranted[best] += wanted;
                if (++fTaken[best] >= fBid[best].fSteps || wanted == 0.0f)
                    fActive[best] = false;
                energy -= wanted;
            }
        }
        // Does what OnEnergyDistributed does for the planner's bids. The active flags need no
        // reset, because the first round of the next pass writes them all.
        for (int32_t k = 0; k < kBids; ++k) {
            fTotal[k] = fGranted[k];
            fGranted[k] = 0.0f;
            fTaken[k] = 0;
        }
        return energy;
    }

    [[gnu::noinline]] void Distribute(int32_t option)
    {
        float energy = kAvailable;
        for (int32_t category : kOrder) {
            if (energy <= 0.0f)
                break;
            // The extra category is served by the bids alone; the entries stored under it are
            // never read here.
            if (category == tAIPowerPlanner::kExtraCategory) {
                energy = Extra(energy);
                continue;
            }
            for (int32_t i = 0; i < kEntries && energy > 0.0f; ++i) {
                const float amount = fAmount[option][category][i];
                // With 0.3 left, an entry of 0.8 takes the 0.3 and ends the distribution, but if
                // it is all-or-nothing it is passed over and a later, smaller entry may still fit.
                if (amount <= energy) {
                    fNeedGranted[fNeed[option][category][i]] += amount;
                    energy -= amount;
                } else if (!fAllOrNothing[option][category][i]) {
                    fNeedGranted[fNeed[option][category][i]] += energy;
                    energy = 0.0f;
                }
            }
        }
    }
    void DistributeAll()
    {
        for (int32_t option = 0; option < kOptions; ++option)
            Distribute(option);
    }

    float fAmount[kOptions][kCategories][kEntries];
    uint8_t fAllOrNothing[kOptions][kCategories][kEntries];
    int32_t fNeed[kOptions][kCategories][kEntries];
    // Adds up over all distributions until SameGrants clears it; the timed rounds leave it
    // growing.
    float fNeedGranted[kNeeds] = {};
    tBidValues fBid[kBids];
    float fRating[kBids] = {};
    bool fActive[kBids] = {};
    int32_t fTaken[kBids] = {};
    float fGranted[kBids] = {};
    float fTotal[kBids] = {};
};

// One distribution per option on each side: the same grants to every request.
bool SameGrants(tPlanner& ours, tPlain& plain)
{
    bool same = true;
    // Compared option by option, since all options pay into the same requests and a sum over them
    // could hide a difference.
    for (int32_t option = 0; option < kOptions; ++option) {
        tAIPlan plan;
        plan.fOption = option;
        ours.fPlanner.Distribute(plan);
        plain.Distribute(option);
        for (int32_t n = 0; n < kNeeds; ++n) {
            // The floats must be exactly equal, which holds only while both sides add the same
            // amounts in the same order. After a mismatch the requests are no longer emptied,
            // which is fine as the caller then gives up.
            same = same && ours.fNeeds[static_cast<std::size_t>(n)]->TakeEnergy() == plain.fNeedGranted[n];
            plain.fNeedGranted[n] = 0.0f;
        }
        for (int32_t k = 0; k < kBids; ++k)
            same = same && ours.fBids[static_cast<std::size_t>(k)]->fTotal == plain.fTotal[k];
    }
    return same;
}

void BM_DistributeOverPlainLoop(benchmark::State& state)
{
    const bool manySteps = state.range(0) != 0;
    auto ours = std::make_unique<tPlanner>(manySteps);
    auto plain = std::make_unique<tPlain>(manySteps);
    if (!SameGrants(*ours, *plain)) {
        state.SkipWithError("the planner and the plain loop give different grants");
        return;
    }
    long allocations = 0;
    nBench::Ratio(
        state,
        [&] {
            // Counts within the planner's side only, so nothing the plain loop or the setup
            // allocates is included.
            const nTesting::tCountAllocations count;
            ours->DistributeAll();
            allocations += count.Count();
        },
        [&] { plain->DistributeAll(); }, "ratio");
    // One DistributeAll makes kOptions distributions, hence the factor in the divisor.
    state.counters["allocations_per_distribute"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * kOptions);
    // Reading a result of each side after the timing keeps the work from being dropped as unused.
    benchmark::DoNotOptimize(ours->fNeeds[0]->TakeEnergy());
    benchmark::DoNotOptimize(plain->fNeedGranted[0]);
}

}  // namespace

BENCHMARK(BM_DistributeOverPlainLoop)->ArgName("many_steps")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
