/*
 * Tests the QXL by firing at a fixed range with set dice, then moving the game clock and running
 * the volley queue. One die goes to the launch delay and two to a pulse's hit roll, so the dice
 * must be set before the call that uses them.
 */
#include "weapons/QXL.h"

#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nWeaponTest::tFireFixture;

class QXL : public tFireFixture {
protected:
    // Without a sensor lock every pulse would miss.
    QXL() { fSet.fSensorLockActive = true; }
    // Runs the queue at that game time.
    void At(tQXL& weapon, double time)
    {
        // The queue reads the clock itself, so the time has to be set first.
        fServices.fGameTime = time;
        weapon.ProcessVolleys();
    }
};

TEST_F(QXL, AFullModeZeroChargeQueuesFourMarkedPulsesApart)
{
    auto& weapon = Add<tQXL>(tQXL::kWeaponType);
    weapon.SetCharges(8.0f);
    SetRange(100.0f);
    Dice({1});
    ASSERT_EQ(weapon.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(weapon.GetVolley(3).fPulses, -4);
    const double first = weapon.GetVolley(3).fPulseTime;
    for (int32_t pulse = 0; pulse < 4; ++pulse) {
        Dice({1, 1});
        // A pulse is due only once the clock has passed its time, hence the small extra.
        At(weapon, first + pulse * tQXL::kPulseInterval + 1e-6);
    }
    ASSERT_EQ(Queued().size(), 4u);
    const int32_t hit = 6;
    // At range 100 a pulse does 6, so the messages carry 1006, 6, 6 and 2006.
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(0).fMaxDamage, hit + tQXL::kFirstMarker);
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(1).fMaxDamage, hit);
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(3).fMaxDamage, hit + tQXL::kLastMarker);
    for (const auto& queued : Queued()) {
        EXPECT_EQ(queued.fId, 7);
        EXPECT_EQ(queued.fDelay, 0.0);
    }
    EXPECT_EQ(weapon.GetVolley(3).fPulses, 0);
}

struct tRangeCase {
    const char* fName;
    uint8_t fMode;
    float fRange;
    int32_t fAnswer;
};

class QXLRange : public tFireFixture, public testing::WithParamInterface<tRangeCase> {};

TEST_P(QXLRange, ChecksTheBandOfItsMode)
{
    auto& weapon = Add<tQXL>(tQXL::kWeaponType);
    weapon.SetMode(GetParam().fMode);
    SetRange(GetParam().fRange);
    EXPECT_EQ(weapon.CheckRange(), GetParam().fAnswer);
}

// The far limits, 410 and 89.9, already count as out of range.
INSTANTIATE_TEST_SUITE_P(Cases, QXLRange,
                         testing::Values(tRangeCase{"Close", 0, 39.0f, -1}, tRangeCase{"Far", 0, 410.0f, 1},
                                         tRangeCase{"NearOut", 1, 89.9f, 1}, tRangeCase{"NearIn", 1, 60.0f, 0}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(QXL, LeavingModeOneShrinksTheChargeAndEnteringItKeepsIt)
{
    auto& weapon = Add<tQXL>(tQXL::kWeaponType);
    weapon.SetMode(1);
    weapon.SetCharges(12.0f);
    weapon.SetMode(0);
    EXPECT_FLOAT_EQ(weapon.Charges()[0], 8.0f);
    // The ratio is 12 / 8, yet the charge stays at 8: a switch does not give free energy.
    weapon.SetMode(1);
    EXPECT_FLOAT_EQ(weapon.Charges()[0], 8.0f);
}

TEST_F(QXL, PulsesAtAHiddenTargetSendNothing)
{
    auto& weapon = Add<tQXL>(tQXL::kWeaponType);
    // The target must count as a ship, or its cloak would not be looked at.
    fServices.fShips[kEnemyID] = {};
    weapon.SetCharges(8.0f);
    SetRange(100.0f);
    Dice({1});
    ASSERT_EQ(weapon.Fire(false), tBaseWeapon::kFired);
    fServices.fCloakStates[kEnemyID] = 6;
    // The calls are a whole turn apart, but each still spends just one pulse, so four are needed
    // to empty the volley.
    for (int32_t pulse = 0; pulse < 4; ++pulse)
        At(weapon, 10.0 + pulse);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(weapon.GetVolley(3).fPulses, 0);
}

// Each launch uses a different die, so the due time at place 0 shows which volley is left there.
// The queue is not run between shots, so all the volleys stay whole.
TEST_F(QXL, AFifthVolleyReplacesTheOldestAndABusyElementCountsAsCharged)
{
    auto& weapon = Add<tQXL>(tQXL::kWeaponType, 4);
    SetRange(100.0f);
    fServices.fGameTime = 0.0;
    for (int32_t volley = 0; volley < 5; ++volley) {
        weapon.SetCharges(8.0f);
        Dice({volley + 1});
        ASSERT_EQ(weapon.Fire(false), tBaseWeapon::kFired);
    }
    for (int32_t entry = 0; entry < tQXL::kVolleys; ++entry)
        EXPECT_EQ(weapon.GetVolley(entry).fPulses, -4);
    // The oldest left was the second, queued after a die of 2.
    EXPECT_NEAR(weapon.GetVolley(0).fPulseTime, 0.1 + 0.0, 0.01);
    weapon.SetCharges(0.0f, 0.0f, 0.0f, 0.0f);
    weapon.SetReadyCount(0);
    weapon.SetOnLine();
    // There is energy to spare, but all four places are busy, so no element may gain any.
    weapon.TakeEnergy(100.0f, 1.0f);
    EXPECT_EQ(weapon.Charges(), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
}

}  // namespace
