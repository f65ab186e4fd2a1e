/*
 * Exercises the officer base through a small bidding officer and a stubbed firing solution. The
 * first tests cover defaults, setters, the chance draw and the path of energy from the planner to
 * the officer. The last one compares the damage estimate with a sum taken directly from the
 * weapons of a loaded sample ship, so it depends on the sample data being found.
 */
#include "ai/officers/AIOfficer.h"

#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/EnergyRequests.h"
#include "ai/officers/FiringSolution.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/planner/PowerPlannerShip.h"
#include "ai/solution/SolutionTestSupport.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/EntityFakes.h"
#include "lockstep/RandomSequence.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"
#include "weapons/FactoryWeaponMaker.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace nAI;

// An officer with an extra request, as the electronic-warfare and defensive officers are.
class tBiddingOfficer : public tAIOfficer, public tExtraEnergyRequest {
public:
    // The counter belongs to the test and must outlive the officer, because the destructor writes
    // through this pointer.
    explicit tBiddingOfficer(int32_t shipId, int* destroyed) : tAIOfficer(shipId), fDestroyed(destroyed) {}
    ~tBiddingOfficer() override { ++*fDestroyed; }
    void Act(const tAIPlan& plan, int32_t targetId) override { fActed.push_back({plan.fOption, targetId}); }
    // Empties the granted energy into fTotal as soon as the planner reports its distribution; Act
    // leaves fTotal alone, so a test can tell which of the two calls delivered the energy.
    void OnEnergyDistributed() override { fTotal = TakeEnergy(); }
    float GetMinimumEnergy() override { return 0.0f; }
    float GetEnergyWanted() override { return 2.5f; }
    float GetPriority() override { return 1.0f; }
    float GetPriorityBonus() override { return 0.0f; }

    int* fDestroyed;
    std::vector<std::pair<int32_t, int32_t>> fActed;
    float fTotal = 0.0f;
};

// A planner's ship with 10 units of energy and every cost at 0, so nothing of the ship's own
// competes with the officer's request for 2.5.
class tOneShip : public tPowerPlannerShip {
public:
    bool HasShip() override { return true; }
    float GetAvailableEnergy() override { return 10.0f; }
    float GetShieldCost() override { return 0.0f; }
    float GetStandingCost(int32_t) override { return 0.0f; }
    float GetTurnCost() override { return 0.0f; }
    int32_t GetCloakState() override { return 0; }
    float GetCloakCost() override { return 0.0f; }
};

// One object is reached as a tAIOfficer, the way a captain's list would hold it, and as an extra
// request by the planner. The test drives it through both and reads the results from the same
// instance.
TEST(AIOfficerTest, AnOfficerIsOneObjectForItsCaptainsListAndItsPlanner)
{
    int destroyed = 0;
    tOneShip ship;
    tAIPowerPlanner planner(4, ship);
    std::unique_ptr<tAIOfficer> officer = std::make_unique<tBiddingOfficer>(4, &destroyed);
    auto& bidder = dynamic_cast<tBiddingOfficer&>(*officer);
    planner.AddExtraRequest(bidder);

    EXPECT_EQ(officer->ShipID(), 4);
    EXPECT_EQ(officer->Enabled(), 1);
    EXPECT_EQ(officer->Weight(), 1.0f);
    EXPECT_EQ(officer->FleetGroup(), nullptr);
    EXPECT_TRUE(officer->CanAct());
    officer->SetEnabled(0);
    officer->SetWeight(0.25f);
    EXPECT_EQ(officer->Enabled(), 0);
    EXPECT_EQ(officer->Weight(), 0.25f);

    tAIPlan plan;
    plan.fOption = 3;
    // Nothing has called Act yet, so the 2.5 checked below can only have come through
    // OnEnergyDistributed; the plan's option 3 and the target 12 then return as the recorded pair.
    planner.Distribute(plan);
    officer->Act(plan, 12);
    EXPECT_EQ(bidder.fTotal, 2.5f);
    EXPECT_EQ(bidder.fActed, (std::vector<std::pair<int32_t, int32_t>>{{3, 12}}));
    // Deletes through the base pointer, which reaches the derived destructor only because the
    // base's is virtual. It comes last because the planner was given a reference to this officer
    // and must not be used for a distribution afterwards.
    officer.reset();
    EXPECT_EQ(destroyed, 1);
}

// A twin generator predicts each decision, so the test needs no fixed list of random values.
TEST(AIOfficerTest, AnOfficerActsByChanceWhenAFreshFractionIsNotAboveItsWeight)
{
    int destroyed = 0;
    tBiddingOfficer officer(1, &destroyed);
    tCrtState own;
    tCRandomSequence random(tCRandomSequence::eMode::kLinear, 1, 0, &own);
    // Built with the same arguments as the first, so it deals the same fractions as long as both
    // are drawn equally often.
    tCRandomSequence twin(tCRandomSequence::eMode::kLinear, 1, 0, &own);
    for (const float weight : {0.0f, 0.3f, 0.7f, 1.0f}) {
        // The weights include both ends, 0 and 1: an officer that skipped the draw there would
        // fall out of step with the twin and fail the state comparison after the loop.
        officer.SetWeight(weight);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(officer.ActsByChance(random), twin.mRandomFractionFloat() <= weight) << weight;
    }
    EXPECT_EQ(random.fState, twin.fState);
}

// Two grants add up, 1.5 + 2 = 3.5, and taking them empties the store, so the second take gives 0.
TEST(AIOfficerTest, GrantedEnergyAccumulatesUntilTaken)
{
    int destroyed = 0;
    tBiddingOfficer officer(1, &destroyed);
    tEnergyRequest& request = officer;
    // The qualified name bypasses virtual dispatch and runs tEnergyRequest's own AddEnergy, even
    // where a derived class overrides it.
    EXPECT_FALSE(request.tEnergyRequest::AddEnergy(1.5f));
    request.AddEnergy(2.0f);
    EXPECT_EQ(request.TakeEnergy(), 3.5f);
    EXPECT_EQ(request.TakeEnergy(), 0.0f);
}

// A solution whose brackets end at range 100 and whose damage is 2 for weapons on even
// mounts, 0 on odd ones.
class tEvenMounts : public tFiringSolution {
public:
    // A null ship is allowed; it stands for a solution that has no ship to count weapons on.
    explicit tEvenMounts(tEntityShip* ship) : fShip(ship) {}
    tEntityShip* GetShip() const override { return fShip; }
    uint8_t RangeBracket(int32_t aspect, float range) const override
    {
        (void)aspect;
        // PotentialDamage has to hand this 3 on to Damage unchanged, which is checked there.
        return range <= 100.0f ? 3 : kNoBracket;
    }
    float Damage(int32_t mount, const tBaseWeapon&, const tEntityShip& target, int32_t aspect, uint8_t bracket,
                 float time) const override
    {
        // The expectations sit inside the stub, so they run for each weapon asked about. fTarget
        // must therefore be set before an estimate that reaches a weapon.
        EXPECT_EQ(&target, fTarget);
        EXPECT_EQ(aspect, 2);
        EXPECT_EQ(bracket, 3);
        (void)time;
        return mount % 2 == 0 ? 2.0f : 0.0f;
    }
    float Damage(int32_t, int32_t, int32_t, uint8_t, float) const override { return 0.0f; }
    float UnitReadyTime(int32_t, int32_t) const override { return 0.0f; }

    tEntityShip* fShip;
    const tEntityShip* fTarget = nullptr;
};

// Two sample cruisers of the sample tree's table (without their models).
class PotentialDamageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fWorld.fManager.SetHost();
        // A fatal failure in SetUp keeps the test body from running, so the body can count on
        // loaded cruisers.
        ASSERT_TRUE(fCruisers.Load());
    }
    tEntityShip* AddCruiserShip(int32_t id) { return fCruisers.Add(fWorld.fManager, id); }

    // Members are destroyed in reverse order, so the cruisers' data outlives fWorld and the ships
    // added to it.
    nAITest::tSampleCruisers fCruisers;
    nEntityTest::tWorld fWorld;
};

// Compares the estimate with an independent sum at a time after every unit is ready, at one before
// any is, beyond the last bracket and without a ship.
TEST_F(PotentialDamageTest, ReadyUnitsOfWeaponsWithADamageCountAndABracketlessRangeGivesNothing)
{
    tEntityShip* own = AddCruiserShip(100);
    tEntityShip* target = AddCruiserShip(101);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(target, nullptr);
    // The damage of every unit of the even mounts' weapons.
    float expected = 0.0f;
    // Steps by two because the stub gives odd mounts a damage of 0; a weapon with 4 units on an
    // even mount adds 8.
    for (int32_t mount = 0; mount < tShipSystems::kWeaponTableSize; mount += 2) {
        const tBaseWeapon* weapon = own->GetSystems()->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        if (weapon == nullptr)
            continue;
        tBaseWeapon::tChargeTimes units;
        weapon->GetChargeTimes(&units);
        expected += 2.0f * units.fCount;
    }
    // Without this, a ship with no weapons on even mounts would make every sum 0 and the
    // comparisons below would prove nothing.
    ASSERT_GT(expected, 0.0f);

    int destroyed = 0;
    tBiddingOfficer officer(100, &destroyed);
    tEvenMounts solution(own);
    solution.fTarget = target;
    float all = -1.0f;
    // The huge time lies past the charge times, so the ready sum and the sum over all units must
    // agree.
    EXPECT_EQ(officer.PotentialDamage(2, 50.0f, 1.0e9f, solution, *target, &all), expected);
    EXPECT_EQ(all, expected);
    // No unit is ready by a negative time: the result falls to 0 while the sum over all units
    // stays as it was.
    EXPECT_EQ(officer.PotentialDamage(2, 50.0f, -1.0f, solution, *target, &all), 0.0f);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(officer.PotentialDamage(2, 50.0f, 1.0e9f, solution, *target, nullptr), expected);

    // The 99 shows that the output is really overwritten with 0 on the early return, not just left
    // untouched.
    all = 99.0f;
    EXPECT_EQ(officer.PotentialDamage(2, 150.0f, 1.0e9f, solution, *target, &all), 0.0f);
    EXPECT_EQ(all, 0.0f);
    // fTarget may stay null here, since the estimate ends before it asks for a damage.
    tEvenMounts shipless(nullptr);
    all = 99.0f;
    EXPECT_EQ(officer.PotentialDamage(2, 50.0f, 1.0e9f, shipless, *target, &all), 0.0f);
    EXPECT_EQ(all, 0.0f);
}

}  // namespace
