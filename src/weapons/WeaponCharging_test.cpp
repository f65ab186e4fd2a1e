/*
 * Drives a hand-set weapon through the base class's charging, holding, fire check and firing
 * sequence, with ship services that a test can change before it acts. The expected numbers rest on
 * the fixture's defaults: a capacity, a charge rate and a clock rate of 1, with the full-step rule
 * on. Energy is a rate, so a step has energy × step to spend. Steps such as 0.25 are exact in
 * binary, which lets the tests compare floats with EXPECT_EQ. A table of cases covers the fire
 * check, and the tests after it fire the weapon and read what its last shot recorded.
 */
#include "weapons/BaseWeapon.h"
#include "weapons/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using nWeaponTest::tHandSetWeapon;
using tCharges = std::array<float, 4>;

class WeaponChargingTest : public nWeaponTest::tWeaponFixture {};

TEST_F(WeaponChargingTest, AStepThatPaysAFullChargeStepCharges)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    // 1.0 × 0.25 pays exactly the 0.25 a full step needs, and that is enough; the rate returned is
    // 1.0 - 1.0.
    EXPECT_EQ(weapon.TakeEnergy(1.0f, 0.25f), 0.0f);
    EXPECT_EQ(weapon.GetCharge(), 0.25f);
    EXPECT_EQ(weapon.GetStepCharge(), 0.25f);
}

TEST_F(WeaponChargingTest, AStepThatCannotPayAFullChargeStepDecays)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    weapon.SetCharges(0.5f);
    // Only 0.125 is there where 0.25 is needed, so the charge falls by 1.0 × 0.25 and the energy
    // comes back whole.
    EXPECT_EQ(weapon.TakeEnergy(0.5f, 0.25f), 0.5f);
    EXPECT_EQ(weapon.GetCharge(), 0.25f);
    EXPECT_EQ(weapon.TakeEnergy(0.5f, 0.5f), 0.5f);
    EXPECT_EQ(weapon.GetCharge(), 0.0f);  // never below empty
}

TEST_F(WeaponChargingTest, WithoutTheFullStepRuleAnyEnergyCharges)
{
    fServices.fFullStepCharging = false;
    tHandSetWeapon& weapon = AddWeapon(1);
    // The 0.125 on hand all goes into the charge, but the returned rate falls by the full charge
    // rate and stops at 0.
    EXPECT_EQ(weapon.TakeEnergy(0.5f, 0.25f), 0.0f);
    EXPECT_EQ(weapon.GetCharge(), 0.125f);
}

TEST_F(WeaponChargingTest, TheChargeRateSettingScalesTheStep)
{
    fServices.fChargeRate = 2.0f;
    tHandSetWeapon& weapon = AddWeapon(1);
    // The step charge is 0.25 × 1 × 2 = 0.5, with 2.5 of energy to pay it.
    weapon.TakeEnergy(10.0f, 0.25f);
    EXPECT_EQ(weapon.GetCharge(), 0.5f);
}

TEST_F(WeaponChargingTest, NoShotsLeftKeepsElementOneEmpty)
{
    tHandSetWeapon& weapon = AddWeapon(4);
    weapon.SetShotsLeft(0);
    weapon.TakeEnergy(100.0f, 0.5f);
    // Element 1 took nothing, and the sort moved its empty charge last.
    EXPECT_EQ(weapon.Charges(), (tCharges{0.5f, 0.5f, 0.5f, 0.0f}));

    tHandSetWeapon& single = AddWeapon(1);
    single.SetShotsLeft(0);
    // Eight steps of 0.5 would fill the element four times over if it took anything.
    for (int32_t step = 0; step < 8; ++step)
        single.TakeEnergy(100.0f, 0.5f);
    EXPECT_EQ(single.GetCharge(), 0.0f);
    EXPECT_EQ(single.GetReadyCount(), 0);
}

TEST_F(WeaponChargingTest, LimitedShotsDoubleElementOnesStepAndItsDraw)
{
    // With the full-step rule on, element 2 could not charge from the 0.125 that is left for it.
    fServices.fFullStepCharging = false;
    tHandSetWeapon& weapon = AddWeapon(2);
    weapon.SetShotsLeft(3);
    // 0.625 of energy this step: element 1 takes 2 × 0.25, element 2 the 0.125 left.
    weapon.TakeEnergy(2.5f, 0.25f);
    EXPECT_EQ(weapon.Charges(), (tCharges{0.5f, 0.125f, 0.0f, 0.0f}));
}

TEST_F(WeaponChargingTest, TheReturnedEnergyFallsByTheRateForEveryElementCharged)
{
    tHandSetWeapon& weapon = AddWeapon(3);
    EXPECT_EQ(weapon.TakeEnergy(10.0f, 0.25f), 7.0f);
    // 0.5 is on hand, which pays for two elements; 2.0 falls by 1.0 for each of them, and the
    // third goes without.
    EXPECT_EQ(weapon.TakeEnergy(2.0f, 0.25f), 0.0f);  // not below 0
}

TEST_F(WeaponChargingTest, ChargesSortLargestFirstAndTheFullOnesCount)
{
    tHandSetWeapon& weapon = AddWeapon(4);
    weapon.SetCharges(1.0f, 0.3f, 1.0f, 0.0f);
    weapon.SortCharges();
    EXPECT_EQ(weapon.Charges(), (tCharges{1.0f, 1.0f, 0.3f, 0.0f}));
    // Put back in disorder, to show that TakeEnergy sorts before it counts.
    weapon.SetCharges(1.0f, 0.3f, 1.0f, 0.0f);
    weapon.TakeEnergy(0.0f, 0.0f);  // a step without energy only recounts
    EXPECT_EQ(weapon.Charges(), (tCharges{1.0f, 1.0f, 0.3f, 0.0f}));
    EXPECT_EQ(weapon.GetReadyCount(), 2);
}

TEST_F(WeaponChargingTest, AChargeJustShortOfFullNeverCounts)
{
    // Off, so that the steps without energy add 0 instead of decaying the charge.
    fServices.fFullStepCharging = false;
    tHandSetWeapon& weapon = AddWeapon(1);
    weapon.SetCharges(0.99999f);
    for (int32_t step = 0; step < 4; ++step)
        weapon.TakeEnergy(0.0f, 0.25f);
    EXPECT_EQ(weapon.GetCharge(), 0.99999f);
    EXPECT_EQ(weapon.GetReadyCount(), 0);
    EXPECT_FALSE(weapon.IsReady());
    // 0.99999 + 0.25 is cut to the capacity, which gives the exact equality the count asks for.
    weapon.TakeEnergy(1.0f, 0.25f);  // the cap makes it full
    EXPECT_EQ(weapon.GetCharge(), 1.0f);
    EXPECT_EQ(weapon.GetReadyCount(), 1);
    EXPECT_TRUE(weapon.IsReady());
}

TEST_F(WeaponChargingTest, HoldingNeedsMoreThanTheHoldingRate)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    // One step of 1.0 at rate 1 fills the charge, and the same call counts it as ready.
    weapon.TakeEnergy(10.0f, 1.0f);
    weapon.SetHoldingRate(2.0f);
    ASSERT_EQ(weapon.GetReadyCount(), 1);
    EXPECT_EQ(weapon.PayHolding(2.5f, 0.25f), 0.5f);
    EXPECT_EQ(weapon.GetReadyCount(), 1);
    // Energy equal to the rate is not enough: nothing is taken and the ready state is lost.
    EXPECT_EQ(weapon.PayHolding(2.0f, 0.25f), 2.0f);
    EXPECT_EQ(weapon.GetReadyCount(), 0);
    EXPECT_EQ(weapon.GetCharge(), 1.0f);  // the charge stays
    weapon.SetOffLine();
    EXPECT_EQ(weapon.PayHolding(2.0f, 0.25f), 2.0f);
}

TEST_F(WeaponChargingTest, ItAsksForTheRateOfEveryUnreadyWorkingElement)
{
    tHandSetWeapon& weapon = AddWeapon(3);
    // Three working elements at rate 1 with none ready; a ready one takes 1.0 off the demand.
    EXPECT_EQ(weapon.GetPowerConsumption(), 3.0f);
    weapon.SetReadyCount(1);
    EXPECT_EQ(weapon.GetUnreadyElements(), 2);
    EXPECT_EQ(weapon.GetPowerConsumption(), 2.0f);
    weapon.SetOffLine();
    EXPECT_EQ(weapon.GetPowerConsumption(), 0.0f);
    EXPECT_EQ(weapon.TakeEnergy(5.0f, 0.25f), 5.0f);
}

TEST_F(WeaponChargingTest, ScaleChargeTakesOnlyFactorsBetweenZeroAndOne)
{
    tHandSetWeapon& weapon = AddWeapon(2);
    weapon.SetCharges(1.0f, 0.5f, 0.5f, 0.5f);
    // Both ends of the range are excluded, so 1.0 and 0.0 change nothing, and neither does a
    // negative factor.
    weapon.ScaleCharge(1.0f);
    weapon.ScaleCharge(0.0f);
    weapon.ScaleCharge(-0.5f);
    EXPECT_EQ(weapon.Charges(), (tCharges{1.0f, 0.5f, 0.5f, 0.5f}));
    weapon.ScaleCharge(0.5f);  // two working elements
    EXPECT_EQ(weapon.Charges(), (tCharges{0.5f, 0.25f, 0.5f, 0.5f}));
}

TEST_F(WeaponChargingTest, AShotEmptiesElementOneAndCountsALimitedShot)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    weapon.SetCharges(1.0f);
    weapon.SetShotsLeft(2);
    weapon.ResetCharge();
    EXPECT_EQ(weapon.GetCharge(), 0.0f);
    EXPECT_EQ(weapon.GetShotsLeft(), 1);
    EXPECT_TRUE(weapon.IsChanged());
    // -1 stands for no limit and must not be counted down.
    weapon.SetShotsLeft(-1);
    weapon.ResetCharge();
    EXPECT_EQ(weapon.GetShotsLeft(), -1);
}

TEST_F(WeaponChargingTest, TheTimeToChargeIsTheMissingChargeOverTheRate)
{
    tHandSetWeapon& weapon = AddWeapon(2);
    weapon.SetCharges(0.25f, 1.0f);
    // The index counts from 0, so 0 is element 1: (1.0 - 0.25) / 1.0 = 0.75. Index 4 is past the
    // last element and answers 0.
    EXPECT_EQ(weapon.GetTimeToCharge(0), 0.75f);
    EXPECT_EQ(weapon.GetTimeToCharge(1), 0.0f);
    EXPECT_EQ(weapon.GetTimeToCharge(4), 0.0f);
    tBaseWeapon::tChargeTimes times;
    weapon.GetChargeTimes(&times);
    EXPECT_EQ(times.fCount, 2);
    EXPECT_EQ(times.fTimes[0], 0.75f);
    weapon.GetChargeTimes(nullptr);
    // At no rate a full element needs no time and any other never gets there.
    weapon.SetChargeRate(0.0f);
    EXPECT_EQ(weapon.GetTimeToCharge(0), tBaseWeapon::kNeverCharges);
    EXPECT_EQ(weapon.GetTimeToCharge(1), 0.0f);
}

// The fire check, one case each in the order it tests.
struct tFireCheckCase {
    const char* fName;
    int32_t fWeaponType;
    // A plain function pointer, so the lambdas of the table cannot capture anything; what they
    // change comes in through the three parameters.
    void (*fSetUp)(nShipSysTest::tFakeShipServices& services, tTestShipSystems& set, tHandSetWeapon& weapon);
    int32_t fStatus;
};

// GoogleTest calls this to show a parameter; without it a failure would print the struct's bytes.
void PrintTo(const tFireCheckCase& value, std::ostream* out)
{
    *out << value.fName;
}

class FireCheckTest : public nWeaponTest::tWeaponFixture, public testing::WithParamInterface<tFireCheckCase> {};

TEST_P(FireCheckTest, AnswersTheFirstTestThatFails)
{
    tHandSetWeapon& weapon = AddWeapon(2, 8, GetParam().fWeaponType);
    // Runs after the weapon is added, because a case may change the weapon itself as well as the
    // ship or the set.
    GetParam().fSetUp(fServices, fSet, weapon);
    EXPECT_EQ(weapon.CheckFire(0), GetParam().fStatus);
}

using tServices = nShipSysTest::tFakeShipServices;

// The last row changes nothing and is clear to fire, so a refusal in another row of type 0 comes
// from that row's own change. Types 6 and 10 are Lumenar: they pass the shoot-to-disable and
// plasma torpedo tests, yet type 6 still needs a line of sight. Entry 20 is the target, and the
// own ship's team is 0.
INSTANTIATE_TEST_SUITE_P(
    PartOrder, FireCheckTest,
    testing::Values(
        tFireCheckCase{"NoShip", 0, [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fHasShip = false; },
                       tBaseWeapon::kNotUsable},
        tFireCheckCase{"FlickerOn", 0, [](tServices&, tTestShipSystems&, tHandSetWeapon& w) { w.DamageHalfBox(); },
                       tBaseWeapon::kNotUsable},
        tFireCheckCase{"ShootToDisable", 0,
                       [](tServices&, tTestShipSystems& set, tHandSetWeapon&) { set.SetShootToDisable(true); },
                       tBaseWeapon::kNotAllowed},
        tFireCheckCase{"ShootToDisableLumenar", 6,
                       [](tServices&, tTestShipSystems& set, tHandSetWeapon&) { set.SetShootToDisable(true); },
                       tBaseWeapon::kClearToFire},
        tFireCheckCase{"CloakNotOff", 0, [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fCloaked = true; },
                       tBaseWeapon::kNoTarget},
        tFireCheckCase{"NoTarget", 0, [](tServices&, tTestShipSystems&, tHandSetWeapon& w) { w.SetTargetID(-1); },
                       tBaseWeapon::kNoTarget},
        tFireCheckCase{"TargetGone", 0, [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fOthers.clear(); },
                       tBaseWeapon::kNoTarget},
        tFireCheckCase{"PlasmaTorpedo", 23,
                       [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fOthers[20].fWeaponType = 2; },
                       tBaseWeapon::kNotAllowed},
        tFireCheckCase{"PlasmaTorpedoLumenar", 10,
                       [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fOthers[20].fWeaponType = 4; },
                       tBaseWeapon::kClearToFire},
        tFireCheckCase{"DroneNotProtected", 0,
                       [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fOthers[20].fWeaponType = 25; },
                       tBaseWeapon::kClearToFire},
        tFireCheckCase{"NoLineOfSight", 6,
                       [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fLineOfSight = false; },
                       tBaseWeapon::kNotAllowed},
        tFireCheckCase{"SameTeam", 0, [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fOthers[20].fTeam = 0; },
                       tBaseWeapon::kFriendly},
        tFireCheckCase{"Relation2", 0, [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fRelation = 2; },
                       tBaseWeapon::kFriendly},
        tFireCheckCase{"Relation3", 0, [](tServices& s, tTestShipSystems&, tHandSetWeapon&) { s.fRelation = 3; },
                       tBaseWeapon::kFriendly},
        tFireCheckCase{"Enemy", 0, [](tServices&, tTestShipSystems&, tHandSetWeapon&) {}, tBaseWeapon::kClearToFire}),
    [](const testing::TestParamInfo<tFireCheckCase>& info) { return std::string(info.param.fName); });

TEST_F(WeaponChargingTest, TheFlickerOfAHitEndsTheRefusal)
{
    tHandSetWeapon& weapon = AddWeapon(2);
    weapon.DamageHalfBox();
    ASSERT_EQ(weapon.CheckFire(0), tBaseWeapon::kNotUsable);
    // Nine steps of 0.03125 are 0.28125 in all; the bound keeps a flicker that never runs out from
    // looping for ever.
    for (int32_t step = 0; step < 9 && weapon.GetDamageFlickerTime() > 0.0f; ++step)
        weapon.Update(0.03125f);
    EXPECT_EQ(weapon.CheckFire(0), tBaseWeapon::kClearToFire);
}

TEST_F(WeaponChargingTest, FireWithAllFiresAtMostFiveShots)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    // Always ready, so that only the cap on passes ends the sequence.
    weapon.SetAlwaysReady(true);
    EXPECT_EQ(weapon.Fire(true), tBaseWeapon::kFired);
    EXPECT_EQ(weapon.GetShotCount(), tBaseWeapon::kMaxShotsPerFire);
    EXPECT_EQ(weapon.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(weapon.GetShotCount(), tBaseWeapon::kMaxShotsPerFire + 1);
}

TEST_F(WeaponChargingTest, FireEmptiesOneReadyElementAShot)
{
    tHandSetWeapon& weapon = AddWeapon(4);
    weapon.TakeEnergy(100.0f, 1.0f);
    ASSERT_EQ(weapon.GetReadyCount(), 4);
    weapon.SetMode(2);
    // The pass after the fourth shot finds no ready element, but the answer is still kFired
    // because shots went off before it.
    EXPECT_EQ(weapon.Fire(true), tBaseWeapon::kFired);
    EXPECT_EQ(weapon.GetShotCount(), 4);
    EXPECT_EQ(weapon.Charges(), (tCharges{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(weapon.GetLastShot().fTargetID, kEnemyID);
    EXPECT_EQ(weapon.GetLastShot().fFiringMode, 2);
    EXPECT_EQ(weapon.GetLastShot().fOffCentreDegrees, 0.0f);
    EXPECT_EQ(weapon.Fire(false), tBaseWeapon::kNotReady);
}

TEST_F(WeaponChargingTest, AShotRollsItsDieFromTheSharedSequence)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    weapon.TakeEnergy(100.0f, 1.0f);
    // Read after charging and before the shot, so the difference is the shot's own draw; an extra
    // draw would shift the later numbers of a shared sequence.
    const uint32_t before = fServices.fSequence.fScaledDraws;
    fServices.fSequence.ScriptBelow(4, 6);
    EXPECT_EQ(weapon.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(weapon.GetLastShot().fDie, 4);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, before + 1);
}

TEST_F(WeaponChargingTest, FireAnswersWhyTheFirstPassStopped)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    EXPECT_EQ(weapon.Fire(true), tBaseWeapon::kNotReady);
    weapon.TakeEnergy(100.0f, 1.0f);
    fServices.fHeading = 4096;  // the enemy astern, outside "FA"
    EXPECT_EQ(weapon.Fire(false), tBaseWeapon::kNotInArc);
    fServices.fHeading = 0;
    fServices.fRelation = 2;
    EXPECT_EQ(weapon.Fire(false), tBaseWeapon::kFriendly);
    // The refused calls have left the shot count and the charge as they were.
    EXPECT_EQ(weapon.GetShotCount(), 0);
    EXPECT_EQ(weapon.GetCharge(), 1.0f);
}

}  // namespace
