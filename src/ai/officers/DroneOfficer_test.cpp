// The drone officer: the racks' reaches by ammunition and rules mode, the line of fire,
// the launch allowance and the hold on shields down.
#include "ai/officers/DroneOfficer.h"

#include "ai/data/AIData.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/solution/SolutionTestSupport.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "weapons/DroneRack.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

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

// The bay's launches, for a target at 100 with a rack of reach 160, sensors that guide up
// to 10 and a seeker that catches it: the launch kind the officer chose, -1 when none.
class DroneBayTest : public DroneOfficerTest {
protected:
    static constexpr int32_t kBox = 128;
    static constexpr int32_t kCycles = 50;

    DroneBayTest()
        : fMembers{WholeSystem(kKindSensors, 11 * kBox), WholeSystem(kKindScanners, 3 * kBox),
                   WholeSystem(kKindSpecialSensors, kBox), WholeSystem(kKindBridge, kBox)},
          fSensors(&fSet, nullptr, fMembers.data(), static_cast<int32_t>(fMembers.size())),
          fBay(&fSet, nullptr, nullptr, 0)
    {
        fSensors.SetDroneControl(10);
        fSet.fSensorGroup = &fSensors;
        fSet.fShuttleBay = &fBay;
        fBay.SetScatterPackCount(2);
        fBay.SetSuicideShuttleCount(0);
        fTarget->SetPosition({100.0f, 0.0f, 0.0f});
        fWorld.fManager.Grid().Move(fTarget);
        fForecast.fCatchTime = 0.25f;
        Rack(0, 0);
    }
    ~DroneBayTest() override
    {
        fSet.fSensorGroup = nullptr;
        fSet.fShuttleBay = nullptr;
    }
    // The launch kinds the officer chose over kCycles acts.
    std::vector<int32_t> Acts(tAIDroneOfficer& officer)
    {
        std::vector<int32_t> kinds;
        officer.SetWeight(1.0f);
        for (int32_t cycle = 0; cycle < kCycles; ++cycle) {
            fBay.SetLaunchKind(tShuttleBaySystem::kLaunchNone);
            officer.Act(fPlan, kEnemyID);
            if (fBay.GetLaunchKind() != tShuttleBaySystem::kLaunchNone)
                kinds.push_back(fBay.GetLaunchKind());
        }
        return kinds;
    }
    static bool Has(const std::vector<int32_t>& kinds, int32_t kind)
    {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }

    std::vector<tSystemDescriptor> fMembers;
    tSensorGroupSystem fSensors;
    tShuttleBaySystem fBay;
};

// An unmarked target gets a scatter pack; a marked one never gets another from any drone
// officer, and with no suicide shuttle aboard the act ends there.
TEST_F(DroneBayTest, AMarkedTargetNeverGetsASecondScatterPack)
{
    EXPECT_TRUE(Has(Acts(Make()), tShuttleBaySystem::kLaunchScatterPack));
    nAI::tAIData* data = fAI->GetAIData(kEnemyID, false);
    ASSERT_NE(data, nullptr);
    data->fMark = 1;
    EXPECT_TRUE(Acts(Make()).empty());
    tAIDroneOfficer other(*fAI, *fPlanner, kShip);
    other.SetSolution(&fSolution);
    other.SetForecasts(&fForecast);
    EXPECT_TRUE(Acts(other).empty());
    EXPECT_EQ(fBay.GetScatterPackCount(), 2);
}

// Holding on shields down, the bay launches nothing: neither a scatter pack nor a suicide
// shuttle.
TEST_F(DroneBayTest, TheHoldLaunchesNothingFromTheBay)
{
    fBay.SetSuicideShuttleCount(2);
    auto& officer = Make();
    officer.SetHoldOnShieldsDown(1);
    EXPECT_TRUE(Acts(officer).empty());
    fBay.SetScatterPackCount(0);
    EXPECT_TRUE(Acts(officer).empty());
    officer.SetHoldOnShieldsDown(0);
    EXPECT_TRUE(Has(Acts(officer), tShuttleBaySystem::kLaunchSuicide));
}

}  // namespace
