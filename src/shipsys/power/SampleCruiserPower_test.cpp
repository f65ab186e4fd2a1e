// The sample tree's heavy cruiser driven here through a run of orders: the values of the
// energy panel at chosen steps.
//
// The row: warp 15 + 15 + 15, impulse 4, APR 4 (53 units), battery 5, six shields, size
// class 3 (housekeeping 1.0, and 0.5 while no weapon is mounted: none is without the
// weapon factory), move cost 1. Orders before step 1: priorities 2, 1, 5, 5, 3; speed
// 20; shields raised and reinforced with 4 for reinforcement. Battery discharge is
// forbidden from step 50 and allowed again from step 200; a hit of 100 on the fore
// shield comes after step 299. Steps of 1/32 turn, 110 ms of engine time apart.
//
// Worked out: the generator asks 2 (the minimum of size class 3) as upkeep, booked with
// the housekeeping, the transporters' 0.5 and the shuttle bay's 0.5 for its one wild
// weasel (4.5 in all); the speed power ramps by 1 a step to 20; the shields
// receive the charge the generator drew at the last step, which climbs by
// step x 4 x minimum = 0.25 a step from 0 to 2 + 4. The hit costs the capacitor (6 - 2)
// 100 / 32 (six reinforced shields), and the charge drops to capacitor + minimum, 2.875.
// The probes charge their first probe at 1.0 a step until it is full, after 32 steps.
// Excess = 53 - 4.5 + 2 (the upkeep taken back) - speed - shields - probes; desired total
// = 20 + 4 + 4.5 + probes; total used = speed + shields + 4.5 + probes; the battery
// stays full.
#include "QvTestPaths.h"
#include "entity/specs/ShipSpecManager.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/SampleTables.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

struct tPanel {
    float fSpeed;
    float fShields;
    float fExcess;
    float fTotalDesired;
    float fTotalUsed;
    float fBatteryRatio;
};

const std::map<int32_t, tPanel> kExpected = {
    {1, {1.0f, 0.0f, 48.5f, 29.5f, 6.5f, 1.0f}},
    {10, {10.0f, 2.25f, 37.25f, 29.5f, 17.75f, 1.0f}},
    {100, {20.0f, 6.0f, 24.5f, 28.5f, 30.5f, 1.0f}},
    {300, {20.0f, 2.875f, 27.625f, 28.5f, 27.375f, 1.0f}},
};

class SampleCruiserPower : public testing::Test {
protected:
    nShipSysTest::tSampleTablesScope fTables{QV_SAMPLE_DATA_DIR};
    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

TEST_F(SampleCruiserPower, TheEnergyPanelShowsTheWorkedOutValuesThroughARunOfOrders)
{
    ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    tShipSpecs row;
    ASSERT_TRUE(ShipSpecManager().FindSpec("CA-V", row));
    fServices.fSizeClass = row.fSizeClass;
    fServices.fMoveCost = row.fMoveCost;
    SetSystemIDCounter(2);
    BuildShipSystems(fSet, row);
    tShieldGroup* group = fSet.GetShieldGroup();
    tBatterySystem* battery = fSet.GetBattery();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(battery, nullptr);
    ASSERT_EQ(fSet.GetTotalEnginePower(), 53.0f);

    for (const auto& [powerClass, priority] : {std::pair{0, 2}, {1, 1}, {2, 5}, {3, 5}, {4, 3}})
        fSet.SetPriority(powerClass, static_cast<uint8_t>(priority));
    fSet.SetDesiredSpeed(20.0f);
    group->RaiseShields();
    group->ReinforceAllShields();
    fSet.SetDesiredPowerForShields(4.0f);

    for (int32_t step = 1; step <= 300; ++step) {
        if (step == 50)
            battery->DisableDischarge();
        if (step == 200)
            battery->EnableDischarge();
        if (step == 300) {
            EXPECT_EQ(group->TakeShieldDamage(1, 100), 0);
        }
        fServices.fEngineTime = static_cast<double>(step) * 110000.0;
        fServices.fGameTime += fServices.fFrameStep;
        fSet.Update();
        const auto expected = kExpected.find(step);
        if (expected == kExpected.end())
            continue;
        const tPanel& panel = expected->second;
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_FLOAT_EQ(fSet.PowerUsedForSpeedValue()->GetFloatValue(), panel.fSpeed);
        EXPECT_FLOAT_EQ(fSet.PowerUsedForShieldsValue()->GetFloatValue(), panel.fShields);
        EXPECT_FLOAT_EQ(fSet.ExcessPowerValue()->GetFloatValue(), panel.fExcess);
        EXPECT_FLOAT_EQ(fSet.TotalDesiredPowerValue()->GetFloatValue(), panel.fTotalDesired);
        EXPECT_FLOAT_EQ(fSet.TotalPowerUsedValue()->GetFloatValue(), panel.fTotalUsed);
        EXPECT_FLOAT_EQ(fSet.BatteryChargeRatioValue()->GetFloatValue(), panel.fBatteryRatio);
    }
    EXPECT_EQ(group->CountShieldsUp(), 6);
}

}  // namespace
