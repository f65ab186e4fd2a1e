// What the captain's power planner reads of a ship's system set: the energy already
// bound by the shields, the set's standing costs, a high-energy turn and the cloak.
#include "ai/captain/CaptainPlannerShip.h"

#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/EnergyRequests.h"
#include "ai/planner/AIPowerPlanner.h"

#include <gtest/gtest.h>

namespace nCaptainPlannerShipTest {

using nAI::tCaptainPlannerShip;

class CaptainPlannerShip : public nAITest::tDutyOfficerFixture {
protected:
    // Built after the base fixture, since it keeps a reference to that fixture's entity manager.
    tCaptainPlannerShip fReader{fWorld.fManager, kShip};
};

TEST_F(CaptainPlannerShip, WithoutTheSystemsEveryCostIsZero)
{
    // Energy belongs to the set itself, so it is readable although no shields, helm or cloak have
    // been added.
    fOwn.fSet.fEnergy = 30.0f;
    EXPECT_TRUE(fReader.HasShip());
    EXPECT_FLOAT_EQ(fReader.GetAvailableEnergy(), 30.0f);
    EXPECT_EQ(fReader.GetShieldCost(), 0.0f);
    // Runs one past each end, so -1 and 3 check the fallback for an unknown index.
    for (int32_t index = -1; index <= 3; ++index)
        EXPECT_EQ(fReader.GetStandingCost(index), 0.0f) << index;
    EXPECT_EQ(fReader.GetTurnCost(), 0.0f);
    EXPECT_EQ(fReader.GetCloakState(), 0);
    EXPECT_EQ(fReader.GetCloakCost(), 0.0f);

    // No ship has this ID, so Systems() gives null and each getter takes its zero fallback.
    tCaptainPlannerShip missing{fWorld.fManager, 4000};
    EXPECT_FALSE(missing.HasShip());
    EXPECT_EQ(missing.GetAvailableEnergy(), 0.0f);
    EXPECT_EQ(missing.GetShieldCost(), 0.0f);
    EXPECT_EQ(missing.GetStandingCost(0), 0.0f);
    EXPECT_EQ(missing.GetTurnCost(), 0.0f);
    EXPECT_EQ(missing.GetCloakState(), 0);
}

TEST_F(CaptainPlannerShip, ReadsTheStandingCostsInTheirOrder)
{
    // Three different values, so that two swapped indices would show.
    fOwn.fSet.fStandingCosts = {1.5f, 0.5f, 2.0f};
    EXPECT_FLOAT_EQ(fReader.GetStandingCost(0), 1.5f);
    EXPECT_FLOAT_EQ(fReader.GetStandingCost(1), 0.5f);
    EXPECT_FLOAT_EQ(fReader.GetStandingCost(2), 2.0f);
    EXPECT_EQ(fReader.GetStandingCost(3), 0.0f);
}

TEST_F(CaptainPlannerShip, TheShieldUpkeepCountsOnlyWhileTheGeneratorIsOn)
{
    tShieldGroup& shields = fOwn.AddShields(100);
    shields.SetTotalDesiredEnergy(2.0f);
    // The desired energy stays 2 while only this flag changes, so the step from 0 to 2 comes from
    // the flag alone.
    shields.SetTrueOnline(false);
    EXPECT_EQ(fReader.GetShieldCost(), 0.0f);
    shields.SetTrueOnline(true);
    EXPECT_FLOAT_EQ(fReader.GetShieldCost(), 2.0f);
}

TEST_F(CaptainPlannerShip, TheTurnCostsOnlyWhileTheHelmTurns)
{
    tHelmOfficerSystem& helm = fOwn.AddHelm();
    helm.SetHETBreakdown(7);
    EXPECT_EQ(fReader.GetTurnCost(), 0.0f);
    helm.StartHighEnergyTurn(false);
    // These two checks keep the comparison below from passing as zero against zero.
    ASSERT_TRUE(helm.IsTurning());
    EXPECT_GT(helm.GetTurnPowerCost(), 0.0f);
    EXPECT_FLOAT_EQ(fReader.GetTurnCost(), helm.GetTurnPowerCost());
}

TEST_F(CaptainPlannerShip, TheCloakGivesItsStateAndCost)
{
    tCloakSystem& cloak = fOwn.AddCloak();
    cloak.SetCloakCost(6);
    ASSERT_TRUE(cloak.SetCloakState(3));
    // The state is handed on as it is, while the whole-number cost 6 becomes a float.
    EXPECT_EQ(fReader.GetCloakState(), 3);
    EXPECT_FLOAT_EQ(fReader.GetCloakCost(), 6.0f);
}

// The planner hands out only what is left after the bound energy: a need of the whole
// energy gets the energy less the shields, the standing costs, the turn and the cloak.
TEST_F(CaptainPlannerShip, ThePlannerServesWhatIsLeftAfterTheBoundEnergy)
{
    fOwn.fSet.fEnergy = 40.0f;
    fOwn.fSet.fStandingCosts = {1.0f, 0.5f, 0.5f};
    tShieldGroup& shields = fOwn.AddShields(100);
    shields.SetTotalDesiredEnergy(2.0f);
    shields.SetTrueOnline(true);
    tCloakSystem& cloak = fOwn.AddCloak();
    cloak.SetCloakCost(6);
    ASSERT_TRUE(cloak.SetCloakState(6));

    nAI::tAIPowerPlanner planner{kShip, fReader};
    // Accepts whatever it is offered, so that TakeEnergy shows the planner's full grant.
    struct tGreedy final : nAI::tPriorityPowerRequest {
        using nAI::tPriorityPowerRequest::tPriorityPowerRequest;
        float ApplyEnergy(const nAI::tAIPlan&, int32_t, float energy) override { return energy; }
    } request{planner};
    // The need has to be added between BeginCycle and Distribute, the span in which the captain's
    // own cycle runs.
    planner.BeginCycle();
    // A need of 100 exceeds the 40 the ship has, so the grant is limited by what is left and not
    // by the need.
    planner.AddNeed(1, 100.0f, 0, request.Handle(), nullptr);
    planner.Distribute(fPlan);
    // From 40 go 2 for the shields, 1 + 0.5 + 0.5 for the standing costs and 6 for the cloak,
    // leaving 30; no helm was added, so no turn is charged.
    EXPECT_FLOAT_EQ(request.TakeEnergy(), 40.0f - 2.0f - 2.0f - 6.0f);
}

}  // namespace nCaptainPlannerShipTest
