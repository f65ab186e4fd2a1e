// The shield group's words for the power step: the upkeep it holds, the generator's
// switch, the energy it asks for, the reinforcement request, the charge it draws and
// its reserve.
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShieldTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using nShipSysTest::tShieldSet;

TEST(ShieldGroupPower, TheUpkeepIsAPlainValueThatHoldsUntilTheNextStepClearsIt)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0, 1, 2, 3, 4, 5}, 640);
    EXPECT_EQ(group.GetUpkeepPower(), 0.0f);
    group.SetUpkeepPower(2.0f);
    group.UpdateShields(2.0f, 0.125f);
    EXPECT_EQ(group.GetUpkeepPower(), 2.0f);
    group.ClearUpkeepPower();
    EXPECT_EQ(group.GetUpkeepPower(), 0.0f);
    group.SetUpkeepPower(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(group.GetUpkeepPower(), 0.0f);
}

TEST(ShieldGroupPower, ARaiseSwitchesTheGeneratorOnAndAsksForTheMinimumLevel)
{
    tShieldSet ship;  // size class 3: minimum 2
    tShieldGroup& group = ship.Make({0, 1, 2, 3, 4, 5}, 640);
    EXPECT_FALSE(group.IsTrueOnline());
    EXPECT_EQ(group.GetTotalDesiredEnergy(), 0.0f);

    group.RaiseShields();
    EXPECT_TRUE(group.IsTrueOnline());
    EXPECT_EQ(group.GetTotalDesiredEnergy(), 2.0f);
    EXPECT_EQ(group.SetDesiredReinforcementLevel(3.0f), 2.0f);
    EXPECT_EQ(group.GetDesiredReinforcementLevel(), 3.0f);
    EXPECT_EQ(group.SetDesiredReinforcementLevel(std::numeric_limits<float>::infinity()), 2.0f);
    EXPECT_EQ(group.GetDesiredReinforcementLevel(), 3.0f);

    // The charge climbs by step × 4 × minimum toward minimum + reinforcement; the
    // reserve is what the power given leaves beyond the minimum.
    EXPECT_EQ(group.GetRequestedChargePerTurn(), 0.0f);
    group.UpdateShields(5.0f, 0.125f);
    EXPECT_FLOAT_EQ(group.GetRequestedChargePerTurn(), 1.0f);
    EXPECT_FLOAT_EQ(group.GetReinforcementCapacitor(), 3.0f);
    group.UpdateShields(5.0f, 1.0f);
    EXPECT_FLOAT_EQ(group.GetRequestedChargePerTurn(), 5.0f);
    // Given less than it draws, it draws what it is given.
    group.UpdateShields(1.5f, 0.125f);
    EXPECT_FLOAT_EQ(group.GetRequestedChargePerTurn(), 1.5f);
    EXPECT_EQ(group.GetReinforcementCapacitor(), 0.0f);
}

TEST(ShieldGroupPower, TheGeneratorSwitchIsSetAndClearedByThePowerStep)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0}, 640);
    group.SetTrueOnline(true);
    EXPECT_TRUE(group.IsTrueOnline());
    group.SetTrueOnline(false);
    EXPECT_FALSE(group.IsTrueOnline());
}

TEST(ShieldGroupPower, LoweringSwitchesOffAndAsksTheSetForNoPowerForShields)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0, 3}, 640);
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    ship.fSet.SetDesiredPowerForShields(4.0f);

    group.LowerShields();
    EXPECT_FALSE(group.IsTrueOnline());
    EXPECT_EQ(group.GetTotalDesiredEnergy(), 0.0f);
    EXPECT_EQ(ship.fSet.DesiredPowerForShieldsValue()->GetFloatValue(), 0.0f);
    group.UpdateShields(2.0f, 0.125f);
    EXPECT_EQ(group.CountShieldsUp(), 0);
    EXPECT_FALSE(group.IsTrueOnline());
}

// A ship whose minimum is 0 asks for nothing when lowered, and lowering raises nothing.
TEST(ShieldGroupPower, AShipWithoutAMinimumStaysDownWhenLowered)
{
    tShieldSet ship(0);
    tShieldGroup& group = ship.Make({0, 1}, 640);
    group.LowerShields();
    EXPECT_FALSE(group.IsTrueOnline());
    EXPECT_FALSE(group.GetShield(0)->IsWantedOnLine());
    EXPECT_FALSE(group.GetShield(1)->IsWantedOnLine());
}

}  // namespace
