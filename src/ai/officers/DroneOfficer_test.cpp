// The drone officer: the racks' reaches by ammunition and rules mode, the line of fire,
// the launch allowance and the hold on shields down.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/officers/DroneOfficer.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/solution/SolutionTestSupport.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "weapons/DroneRack.h"

namespace {

using nAI::tAIDroneOfficer;

constexpr int32_t kDroneKind = 25;

class DroneOfficerTest : public nAITest::tWeaponOfficerFixture {
protected:
    ~DroneOfficerTest() override { fDrones.reset(); }
    nAITest::tBracketWeapon& Rack(int32_t mount, uint8_t flags)
    {
        auto* rack = fSet.AddWeapon(new nAITest::tBracketWeapon(&fSet, kKindNone, kDroneKind, {50.0f}),
                                    tShipSystems::kFirstWeaponIndex + mount);
        rack->fDroneSize = flags;
        rack->SetLastElementIndex(0);
        rack->SetArcCode(8);
        rack->SetTargetID(kEnemyID);
        rack->SetAlwaysReady(true);
        return *rack;
    }
    tAIDroneOfficer& Make()
    {
        fDrones = std::make_unique<tAIDroneOfficer>(*fAI, *fPlanner, kShip);
        fDrones->SetSolution(&fSolution);
        fDrones->SetForecasts(&fForecast);
        return *fDrones;
    }

    nAITest::tSteadyForecast fForecast;
    std::unique_ptr<tAIDroneOfficer> fDrones;
};

TEST_F(DroneOfficerTest, TheReachFollowsTheAmmunitionAndTheRulesMode)
{
    for (uint8_t flags = 0; flags < 4; ++flags)
        Rack(flags, flags);
    struct tCase {
        bool fRules;
        float fRanges[4];
        float fLaunch;
    };
    const tCase cases[] = {{false, {160.0f, 240.0f, 320.0f, 0.0f}, 160.0f},
                           {true, {80.0f, 200.0f, 320.0f, 0.0f}, 80.0f}};
    for (const tCase& c : cases) {
        fServices.fRulesMode = c.fRules;
        auto& officer = Make();
        for (int32_t w = 0; w < 4; ++w)
            EXPECT_EQ(officer.DroneRange(w), c.fRanges[w]) << c.fRules << " " << w;
        EXPECT_EQ(officer.LaunchRange(), c.fLaunch) << c.fRules;
    }
}

// A ship near the line of fire blocks it; the own ship and the target never do, nor a
// ship off to the side or behind.
TEST_F(DroneOfficerTest, AShipOnTheLineOfFireBlocksAnUnforcedLaunch)
{
    Rack(0, 0);
    auto& officer = Make();
    fSolution.fDamage[{0, 0}] = 1.0f;
    (void)officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), false);
    fTarget->SetPosition({100.0f, 0.0f, 0.0f});
    fWorld.fManager.Grid().Move(fTarget);
    EXPECT_FALSE(officer.LineBlocked());
    tEntityShip* side = fWorld.AddShip(kEnemyID + 1, {50.0f, 30.0f, 0.0f});
    EXPECT_FALSE(officer.LineBlocked());
    side->SetPosition({50.0f, 5.0f, 0.0f});
    fWorld.fManager.Grid().Move(side);
    EXPECT_TRUE(officer.LineBlocked());
    EXPECT_EQ(officer.Fire(fPlan, false, 1000), 0);
}

// Without a fleet and without sensors there is no allowance: even a forced launch is
// refused. With the hold, nothing is rated unless forced.
TEST_F(DroneOfficerTest, NoAllowanceRefusesEvenAForcedLaunchAndTheHoldRatesNothing)
{
    auto& rack = Rack(0, 0);
    fSolution.fSeeker = 1.0f;
    auto& officer = Make();
    EXPECT_EQ(officer.LaunchAllowance(), 0);
    // A drone needing half its flight or more is not rated.
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), true), 0.0f);
    fForecast.fCatchTime = 0.25f;
    ASSERT_GT(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), true), 0.0f);
    EXPECT_EQ(officer.Fire(fPlan, true, 1000), 0);
    EXPECT_EQ(rack.GetShotCount(), 0);
    officer.SetHoldOnShieldsDown(1);
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), false), 0.0f);
    EXPECT_FALSE(officer.AnyPlannedToFire(fPlan));
    EXPECT_GT(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), true), 0.0f);
}

// A real rack launches what the officer decides only at alert: the test puts the ship at
// red alert itself (the AI's alert is the captain's business); at green alert the rack is
// not ready and its drone stays aboard. The sensors hold the lock-on and guide two.
TEST_F(DroneOfficerTest, ARealRackLaunchesTheOfficersDroneAtRedAlertOnly)
{
    constexpr int32_t kBox = 128;
    const std::vector<tSystemDescriptor> members = {
        WholeSystem(kKindSensors, 11 * kBox), WholeSystem(kKindScanners, 3 * kBox),
        WholeSystem(kKindSpecialSensors, kBox), WholeSystem(kKindBridge, kBox)};
    tSensorGroupSystem sensors(&fSet, nullptr, members.data(), static_cast<int32_t>(members.size()));
    sensors.SetDroneControl(2);
    fSet.fSensorGroup = &sensors;
    fServices.fTargetID = kEnemyID;
    fServices.fSurfaceDistances[kEnemyID] = 20.0f;
    sensors.RefreshLockOn();
    ASSERT_TRUE(sensors.IsLockOn());
    auto* rack = fSet.AddWeapon(new tDroneRack(&fSet, tBaseWeapon::tSpecRecord{kDroneKind, 0, 0}),
                                tShipSystems::kFirstWeaponIndex);
    rack->SetArcCode(8);
    rack->SetTargetID(kEnemyID);
    rack->SetDefaultReloadTime(1.0f);
    rack->SetCapacity(4);
    rack->SetNumberOfRacks(1);
    fSet.SetAlertState(1);
    for (int32_t step = 0; step < 4; ++step)
        rack->TakeEnergy(0.0f, 0.25f);
    ASSERT_EQ(rack->GetNumberLoaded(), 1);
    fSolution.fSeeker = 1.0f;
    fForecast.fCatchTime = 0.25f;
    for (const uint8_t alert : {uint8_t{0}, uint8_t{2}}) {
        fSet.SetAlertState(alert);
        auto& officer = Make();
        ASSERT_GT(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), false), 0.0f) << int{alert};
        EXPECT_EQ(officer.LaunchAllowance(), 2);
        officer.Fire(fPlan, false, 1000);
        EXPECT_EQ(rack->GetNumberLoaded(), alert == 0 ? 1 : 0) << int{alert};
    }
    fSet.fSensorGroup = nullptr;
}

}  // namespace
