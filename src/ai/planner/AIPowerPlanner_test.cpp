/*
 * Checks how the planner shares out a ship's energy, using a fake ship with settable costs and
 * fake requests that write what they receive to one shared log. Since needs and bids use the same
 * log, its order is the order of service. The fixture's helpers create requests and hand them to
 * the planner; a test then files amounts, sets the ship's state and calls Distribute. Unless a
 * test changes it, 10 units are available, nothing is committed and the mode becomes the default,
 * which serves category 4 first and the extra pass last.
 */
#include "ai/planner/AIPowerPlanner.h"

#include "ai/officers/AIPlan.h"
#include "ai/officers/EnergyRequests.h"
#include "ai/planner/PowerPlannerShip.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nAI;
using tLog = std::vector<std::string>;

// Answers the planner's questions from plain fields, so a test can change the ship between two
// Distribute calls.
class tFakeShip : public tPowerPlannerShip {
public:
    bool HasShip() override { return fHasShip; }
    float GetAvailableEnergy() override { return fAvailable; }
    float GetShieldCost() override { return fShieldCost; }
    // The planner asks for indices 0 to 2 only, which is the size of the array.
    float GetStandingCost(int32_t index) override { return fStanding[static_cast<std::size_t>(index)]; }
    float GetTurnCost() override { return fTurnCost; }
    int32_t GetCloakState() override { return fCloakState; }
    float GetCloakCost() override { return fCloakCost; }

    bool fHasShip = true;
    float fAvailable = 10.0f;
    float fShieldCost = 0.0f;
    std::array<float, 3> fStanding{};
    float fTurnCost = 0.0f;
    int32_t fCloakState = 0;
    float fCloakCost = 0.0f;
};

// A priority request that logs what it is given under its name.
class tNeed : public tPriorityPowerRequest {
public:
    tNeed(tAIPowerPlanner& planner, tLog& log, std::string name)
        : tPriorityPowerRequest(planner),
          fLog(log),
          fName(std::move(name))
    {
    }
    ~tNeed() = default;
    bool AddEnergy(float amount) override
    {
        // Rounds to hundredths and keeps four characters, so 4 is logged as "4.00" but 10 as
        // "10.0"; expected logs must use the same form.
        fLog.push_back(fName + " " + std::to_string(static_cast<int>(amount * 100.0f + 0.5f) / 100.0f).substr(0, 4));
        fGiven.push_back(amount);
        // The base class must get the amount too, since TakeEnergy answers from what it has
        // gathered.
        return tPriorityPowerRequest::AddEnergy(amount);
    }
    float ApplyEnergy(const tAIPlan&, int32_t, float energy) override { return energy; }

    tLog& fLog;
    std::string fName;
    std::vector<float> fGiven;
};

// An extra request with fixed ratings and a list of steps; it wants more while steps
// remain (or always, with fAlwaysMore).
class tBid : public tExtraEnergyRequest {
public:
    tBid(tLog& log, std::string name, float priority, float minimum, std::vector<float> steps)
        : fLog(log),
          fName(std::move(name)),
          fPriority(priority),
          fMinimum(minimum),
          fSteps(std::move(steps))
    {
    }
    ~tBid() = default;
    bool AddEnergy(float amount) override
    {
        // The fraction is cut off here, so a step of 0.1 is logged as 0; fGiven keeps the exact
        // amount.
        fLog.push_back(fName + " " + std::to_string(static_cast<int>(amount)));
        fGiven.push_back(amount);
        tExtraEnergyRequest::AddEnergy(amount);
        // The index stops at the last step, so GetEnergyWanted keeps repeating that step and never
        // reads past the list. With {3, 3} the first call answers true and the second fAlwaysMore.
        if (fStep + 1 < fSteps.size()) {
            ++fStep;
            return true;
        }
        return fAlwaysMore;
    }
    void OnEnergyDistributed() override
    {
        ++fDistributed;
        // Taking the energy empties the request, so fTotal holds what came in since the previous
        // notice, not a sum over all cycles.
        fTotal = TakeEnergy();
    }
    float GetMinimumEnergy() override { return fMinimum; }
    // An empty list of steps reads as -1, the planner's sign for everything that is left.
    float GetEnergyWanted() override { return fSteps.empty() ? -1.0f : fSteps[fStep]; }
    float GetPriority() override { return fPriority; }
    float GetPriorityBonus() override { return fBonus; }

    tLog& fLog;
    std::string fName;
    float fPriority;
    float fBonus = 0.0f;
    float fMinimum;
    std::vector<float> fSteps;
    std::size_t fStep = 0;
    bool fAlwaysMore = false;
    std::vector<float> fGiven;
    int fDistributed = 0;
    float fTotal = 0.0f;
};

class AIPowerPlannerTest : public ::testing::Test {
protected:
    tNeed& Need(const std::string& name)
    {
        // The base constructor registers the need with the planner, so handles follow the order of
        // these calls. The planner keeps raw pointers; unique_ptr keeps each object in place when
        // the vector grows.
        fNeeds.push_back(std::make_unique<tNeed>(fPlanner, fLog, name));
        return *fNeeds.back();
    }
    tBid& Bid(const std::string& name, float priority, float minimum, std::vector<float> steps, bool tractor = false)
    {
        fBids.push_back(std::make_unique<tBid>(fLog, name, priority, minimum, std::move(steps)));
        // A bid does not register itself, unlike a need, so it is handed over here. Past the limit
        // the planner drops it, but fBids still owns it.
        fPlanner.AddExtraRequest(*fBids.back(), tractor);
        return *fBids.back();
    }

    // Members are destroyed in reverse order, so the bids and needs go before the planner and the
    // log they refer to, and the planner before the ship it points at.
    tFakeShip fShip;
    tLog fLog;
    tAIPowerPlanner fPlanner{7, fShip};
    std::vector<std::unique_ptr<tNeed>> fNeeds;
    std::vector<std::unique_ptr<tBid>> fBids;
    tAIPlan fPlan;
};

TEST_F(AIPowerPlannerTest, AnAllOrNothingEntryThatDoesNotFitIsSkippedAndTheNextServed)
{
    tNeed& a = Need("a");
    tNeed& b = Need("b");
    tNeed& c = Need("c");
    // Of 10 units a takes 4. b wants 8 or nothing and 6 are left, so it is passed over without
    // ending the list; c accepts a part and gets the 6.
    fPlanner.AddNeed(4, 4.0f, 0, a.Handle(), &fPlan);
    fPlanner.AddNeed(4, 8.0f, 1, b.Handle(), &fPlan);
    fPlanner.AddNeed(4, 8.0f, 0, c.Handle(), &fPlan);
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(a.fGiven, (std::vector<float>{4.0f}));
    EXPECT_TRUE(b.fGiven.empty());
    EXPECT_EQ(c.fGiven, (std::vector<float>{6.0f}));
    EXPECT_EQ(a.TakeEnergy(), 4.0f);
    // Taking empties the request, so a second take finds nothing.
    EXPECT_EQ(a.TakeEnergy(), 0.0f);
    EXPECT_EQ(c.TakeEnergy(), 6.0f);
}

TEST_F(AIPowerPlannerTest, HandlesAreRegistrationIndicesAndAFullListDropsTheNextEntry)
{
    tNeed& first = Need("first");
    tNeed& last = Need("last");
    EXPECT_EQ(first.Handle(), 0);
    EXPECT_EQ(last.Handle(), 1);
    EXPECT_EQ(&first.Planner(), &fPlanner);
    // Without a plan each need goes into all four options, which fills category 0 of every option
    // to the limit.
    for (int i = 0; i < tAIPowerPlanner::kMaxEntries; ++i)
        fPlanner.AddNeed(0, 0.1f, 0, first.Handle(), nullptr);
    fPlanner.AddNeed(0, 0.1f, 0, last.Handle(), nullptr);
    for (int32_t option = 0; option < tAIPowerPlanner::kOptions; ++option) {
        const auto entries = fPlanner.Entries(option, 0);
        // Fatal on a mismatch, because back() on an empty span below would be undefined.
        ASSERT_EQ(entries.size(), 45u) << option;
        EXPECT_EQ(entries.back().fRequest, &first);
    }
    // The 45 entries ask for about 4.5 in all, so last goes without because its entry was dropped,
    // not because the energy ran out.
    fShip.fAvailable = 100.0f;
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(first.fGiven.size(), 45u);
    EXPECT_TRUE(last.fGiven.empty());

    fPlanner.BeginCycle();
    for (int32_t option = 0; option < tAIPowerPlanner::kOptions; ++option)
        for (int32_t category = 0; category < tAIPowerPlanner::kCategories; ++category)
            EXPECT_TRUE(fPlanner.Entries(option, category).empty());
}

TEST_F(AIPowerPlannerTest, NeedsOfOtherOptionsAndUnknownHandlesGetNothing)
{
    tNeed& mine = Need("mine");
    tNeed& other = Need("other");
    fPlan.fOption = 2;
    tAIPlan elsewhere;
    elsewhere.fOption = 1;
    fPlanner.AddNeed(4, 2.0f, 0, mine.Handle(), &fPlan);
    fPlanner.AddNeed(4, 2.0f, 0, other.Handle(), &elsewhere);
    // Only handles 0 and 1 exist. This need and the next two, with category 6 just past the end
    // and category -1, are dropped without a sign, leaving one entry in the list.
    fPlanner.AddNeed(4, 2.0f, 0, 5, &fPlan);
    fPlanner.AddNeed(6, 2.0f, 0, mine.Handle(), &fPlan);
    fPlanner.AddNeed(-1, 2.0f, 0, mine.Handle(), &fPlan);
    EXPECT_EQ(fPlanner.Entries(2, 4).size(), 1u);
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(mine.fGiven, (std::vector<float>{2.0f}));
    EXPECT_TRUE(other.fGiven.empty());
}

TEST_F(AIPowerPlannerTest, TheTractorRequestIsServedFirstOnlyWhenItFits)
{
    tNeed& need = Need("need");
    tBid& tractor = Bid("tractor", 1.0f, 0.0f, {6.0f}, true);
    EXPECT_EQ(fPlanner.TractorRequest(), &tractor);
    // The tractor's request has a place of its own and does not use up one of the 25 held for the
    // others.
    EXPECT_EQ(fPlanner.ExtraRequestCount(), 0);
    fPlanner.AddNeed(4, 10.0f, 0, need.Handle(), nullptr);
    fPlanner.Distribute(fPlan);
    // The tractor is served before any category: 6 of 10 go to it, and the need asking for 10 gets
    // the remaining 4.
    EXPECT_EQ(fLog, (tLog{"tractor 6", "need 4.00"}));
    EXPECT_EQ(tractor.fDistributed, 1);
    EXPECT_EQ(tractor.fTotal, 6.0f);

    fLog.clear();
    // 12 does not fit into 10 and the tractor takes no part amount, so it gets neither energy nor
    // a notice. The need filed above is still in its list, as no BeginCycle came between.
    tractor.fSteps = {12.0f};
    tractor.fStep = 0;
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fLog, (tLog{"need 10.0"}));
    EXPECT_EQ(tractor.fDistributed, 1);

    // Everything-left is no amount for the tractor: it is not served.
    fLog.clear();
    tractor.fSteps = {-1.0f};
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fLog, (tLog{"need 10.0"}));
    EXPECT_EQ(tractor.fDistributed, 1);
}

TEST_F(AIPowerPlannerTest, EnergyEndingBeforeTheExtraPassMeansNoExtraRequestHearsIt)
{
    tNeed& need = Need("need");
    tBid& bid = Bid("bid", 5.0f, 0.0f, {1.0f});
    // A negative minimum keeps this request from ever being active, yet it is told about the end
    // of a pass that runs.
    tBid& out = Bid("out", 5.0f, -1.0f, {1.0f});
    // Category 2 comes before 5 in the default order.
    fPlanner.AddNeed(2, 10.0f, 0, need.Handle(), nullptr);
    // The need takes all 10, which ends the walk over the categories before the extra pass is
    // reached.
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(bid.fDistributed, 0);
    EXPECT_EQ(out.fDistributed, 0);

    fPlanner.BeginCycle();
    fPlanner.AddNeed(2, 9.0f, 0, need.Handle(), nullptr);
    // Now 1 unit is left for category 5. The pass runs, gives it to bid and then notifies both
    // held requests, served or not.
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(bid.fDistributed, 1);
    EXPECT_EQ(bid.fTotal, 1.0f);
    EXPECT_EQ(out.fDistributed, 1);
    EXPECT_TRUE(out.fGiven.empty());
}

TEST_F(AIPowerPlannerTest, ExtraRequestsAreServedByPriorityTheFirstOfEqualsFirst)
{
    tBid& low = Bid("low", 1.0f, 0.0f, {2.0f});
    tBid& first = Bid("first", 2.0f, 0.0f, {3.0f});
    tBid& second = Bid("second", 1.5f, 0.0f, {3.0f});
    // 1.5 and the bonus of 0.5 make 2.0, level with first. A later request must beat the best so
    // far, so first, registered earlier, goes ahead.
    second.fBonus = 0.5f;
    tBid& never = Bid("never", 9.0f, -0.5f, {1.0f});
    tBid& zero = Bid("zero", 0.0f, 0.0f, {1.0f});
    fPlanner.Distribute(fPlan);
    // 3, 3 and 2 are given and 2 units stay over: a negative minimum rules out never despite its
    // priority of 9, and a priority of 0 rules out zero.
    EXPECT_EQ(fLog, (tLog{"first 3", "second 3", "low 2"}));
    for (tBid* bid : {&low, &first, &second, &never, &zero})
        EXPECT_EQ(bid->fDistributed, 1) << bid->fName;
    EXPECT_EQ(never.fTotal, 0.0f);
    EXPECT_EQ(zero.fTotal, 0.0f);
}

TEST_F(AIPowerPlannerTest, AWantOfMinusOneTakesAllThatIsLeft)
{
    tBid& greedy = Bid("greedy", 3.0f, 0.0f, {-1.0f});
    tBid& waiting = Bid("waiting", 2.0f, 0.0f, {1.0f});
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fLog, (tLog{"greedy 10"}));
    EXPECT_EQ(greedy.fTotal, 10.0f);
    EXPECT_EQ(waiting.fTotal, 0.0f);
    // Nothing is left for waiting, but the notice goes to every held request once the pass is
    // over.
    EXPECT_EQ(waiting.fDistributed, 1);
}

TEST_F(AIPowerPlannerTest, StepsGoOnWhileWantedAndTheRestIsRatedAgainstWhatIsLeft)
{
    // After its first step this bid answers that it wants more, so it stays in the active list and
    // wins again at 7 units left.
    tBid& steps = Bid("steps", 5.0f, 0.0f, {3.0f, 3.0f});
    tBid& big = Bid("big", 4.0f, 5.0f, {5.0f});
    tBid& small = Bid("small", 3.0f, 1.0f, {9.0f});
    fPlanner.Distribute(fPlan);
    // After 6 are given, 4 are left: big's minimum of 5 no longer fits, small takes the rest.
    EXPECT_EQ(fLog, (tLog{"steps 3", "steps 3", "small 4"}));
    EXPECT_EQ(steps.fTotal, 6.0f);
    EXPECT_EQ(big.fTotal, 0.0f);
    EXPECT_EQ(small.fTotal, 4.0f);
}

TEST_F(AIPowerPlannerTest, ARequestStillWantingAfterAStepOfNothingLeavesThePass)
{
    tBid& stuck = Bid("stuck", 5.0f, 0.0f, {0.0f});
    stuck.fAlwaysMore = true;
    tBid& next = Bid("next", 4.0f, 0.0f, {2.0f});
    // Rated highest, so it is looked at first. Its -3 is neither -1 nor an amount, and it leaves
    // the pass without an AddEnergy call or a log entry.
    tBid& negative = Bid("negative", 6.0f, 0.0f, {-3.0f});
    fPlanner.Distribute(fPlan);
    // stuck asks for 0 and always wants more; it would win every round with the energy unchanged.
    // The planner drops it after one step of nothing, which lets next have its turn.
    EXPECT_EQ(fLog, (tLog{"stuck 0", "next 2"}));
    EXPECT_EQ(negative.fDistributed, 1);
    EXPECT_EQ(next.fTotal, 2.0f);
}

TEST_F(AIPowerPlannerTest, AtMostTwentyFiveExtraRequestsAreHeld)
{
    // One more than the planner holds. The last is turned away, so its count of notices stays at
    // 0.
    for (int i = 0; i < 26; ++i)
        Bid("bid" + std::to_string(i), 1.0f, 0.0f, {0.1f});
    EXPECT_EQ(fPlanner.ExtraRequestCount(), 25);
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fBids[24]->fDistributed, 1);
    EXPECT_EQ(fBids[25]->fDistributed, 0);
}

// The categories in the order they are served: one entry of 1 in each, the extra pass
// as 5.
tLog ServingOrder(tAIPowerPlanner& planner, tLog& log, std::vector<std::unique_ptr<tNeed>>& needs, const tAIPlan& plan)
{
    log.clear();
    planner.BeginCycle();
    // Expects at least five needs, each created at the index of its category. Category 5 gets no
    // entry because its turn runs the extra pass instead of reading a list.
    for (int32_t category = 0; category < 5; ++category)
        planner.AddNeed(category, 1.0f, 0, needs[static_cast<std::size_t>(category)]->Handle(), nullptr);
    planner.Distribute(plan);
    return log;
}

TEST_F(AIPowerPlannerTest, TheModesServeTheCategoriesInTheirOrders)
{
    for (int32_t category = 0; category < 5; ++category)
        Need(std::to_string(category));
    Bid("5", 1.0f, 0.0f, {1.0f});
    // Enough for all six turns, so the log shows the whole order and is not cut short by lack of
    // energy.
    fShip.fAvailable = 100.0f;
    EXPECT_EQ(fPlanner.CurrentMode(), 0);
    // The order is built by the first Distribute that changes the mode; before that there is none.
    EXPECT_TRUE(fPlanner.CategoryOrder().empty());

    const tLog mode1{"4 1.00", "0 1.00", "1 1.00", "3 1.00", "2 1.00", "5 1"};
    const tLog mode2{"4 1.00", "3 1.00", "0 1.00", "1 1.00", "5 1", "2 1.00"};
    const tLog mode3{"1 1.00", "2 1.00", "4 1.00", "0 1.00", "3 1.00", "5 1"};
    fPlanner.SetMode(0);
    EXPECT_EQ(ServingOrder(fPlanner, fLog, fNeeds, fPlan), mode1);
    EXPECT_EQ(fPlanner.CurrentMode(), 1);
    fPlanner.SetMode(2);
    EXPECT_EQ(ServingOrder(fPlanner, fLog, fNeeds, fPlan), mode2);
    EXPECT_EQ(fPlanner.CurrentMode(), 2);
    fShip.fCloakState = 6;
    // A cloak in effect overrides the fleet request: Distribute puts 3 in its place before it
    // compares modes.
    fPlanner.SetMode(2);
    EXPECT_EQ(ServingOrder(fPlanner, fLog, fNeeds, fPlan), mode3);
    EXPECT_EQ(fPlanner.CurrentMode(), 3);
    EXPECT_EQ(std::vector<int32_t>(fPlanner.CategoryOrder().begin(), fPlanner.CategoryOrder().end()),
              (std::vector<int32_t>{1, 2, 4, 0, 3, 5}));
}

TEST_F(AIPowerPlannerTest, TheCloakGivesModeThreeAndTheFirstDistributeAfterItsEndTheDefault)
{
    fShip.fCloakState = 3;
    fPlanner.SetMode(0);
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fPlanner.CurrentMode(), 3);
    EXPECT_TRUE(fPlanner.IsShieldCloaked());
    // The request is spent although mode 3 stays current. Left at 3, it would block later SetMode
    // calls and outlast the cloak.
    EXPECT_EQ(fPlanner.RequestedMode(), 0);

    fShip.fCloakState = 0;
    // No SetMode came before this call, so the spent request of 0 turns into the default mode 1.
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fPlanner.CurrentMode(), 1);
    EXPECT_FALSE(fPlanner.IsShieldCloaked());

    // A fleet member's request comes back the same way.
    fShip.fCloakState = 6;
    fPlanner.SetMode(2);
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fPlanner.CurrentMode(), 3);
    fShip.fCloakState = 0;
    fPlanner.SetMode(2);
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fPlanner.CurrentMode(), 2);

    // A standing request of 3 is never replaced before the next Distribute.
    fPlanner.SetMode(3);
    fPlanner.SetMode(2);
    EXPECT_EQ(fPlanner.RequestedMode(), 3);
    fPlanner.Distribute(fPlan);
    EXPECT_EQ(fPlanner.CurrentMode(), 3);
}

TEST_F(AIPowerPlannerTest, CommittedEnergyIsTakenOffFirst)
{
    tNeed& need = Need("need");
    fShip.fAvailable = 20.0f;
    fShip.fShieldCost = 2.0f;
    fShip.fStanding = {1.0f, 1.0f, 1.0f};
    fShip.fTurnCost = 3.0f;
    fShip.fCloakCost = 4.0f;
    struct tCase {
        int32_t fCloakState;
        float fCommitted;
        bool fCloaked;
    };
    // The fixed costs are 2 + 1 + 1 + 1 + 3 = 8, and the cloak adds 4 in states 1 to 6. The states
    // 0 and 7 lie just outside that range.
    const tCase cases[] = {{0, 8.0f, false}, {1, 12.0f, true}, {6, 12.0f, true}, {7, 8.0f, false}};
    for (const tCase& c : cases) {
        fShip.fCloakState = c.fCloakState;
        // The sum is worked out afresh on each call, so asking here does not change what
        // Distribute takes off below.
        EXPECT_EQ(fPlanner.CommittedEnergy(), c.fCommitted) << c.fCloakState;
        EXPECT_EQ(fPlanner.IsShieldCloaked(), c.fCloaked) << c.fCloakState;
        need.fGiven.clear();
        fPlanner.BeginCycle();
        // Asks for more than there is and accepts a part, so the need receives exactly the free
        // energy: 20 - 8 = 12, or 20 - 12 = 8 with the cloak. No other need competes, so the
        // change to mode 3 makes no difference.
        fPlanner.AddNeed(4, 100.0f, 0, need.Handle(), nullptr);
        fPlanner.Distribute(fPlan);
        EXPECT_EQ(need.fGiven, (std::vector<float>{20.0f - c.fCommitted})) << c.fCloakState;
    }
}

TEST_F(AIPowerPlannerTest, WithoutTheShipNothingIsHandedOut)
{
    tNeed& need = Need("need");
    tBid& bid = Bid("bid", 1.0f, 0.0f, {1.0f});
    tBid& tractor = Bid("tractor", 1.0f, 0.0f, {1.0f}, true);
    fPlanner.AddNeed(4, 1.0f, 0, need.Handle(), nullptr);
    // Distribute returns at its first check without a ship, before the tractor, the lists or any
    // notice.
    fShip.fHasShip = false;
    fShip.fCloakState = 6;
    fPlanner.SetMode(2);
    fPlanner.Distribute(fPlan);
    EXPECT_TRUE(fLog.empty());
    EXPECT_EQ(bid.fDistributed + tractor.fDistributed, 0);
    // The mode is still the initial 0 in spite of the request for 2 and cloak state 6, since
    // neither is looked at without a ship.
    EXPECT_EQ(fPlanner.CurrentMode(), 0);
    EXPECT_EQ(fPlanner.CommittedEnergy(), 0.0f);
    EXPECT_EQ(fPlanner.ShipID(), 7);
}

}  // namespace
