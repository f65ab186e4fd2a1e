/*
 * Checks what a fired disruptor tube leaves in the fixture's recorded services: queued seeker
 * messages, their delays, points dealt to the firing ship and random draws used. The parameterised
 * suite fires one shot per case at chosen distances and dice; the plain tests cover charge
 * conversion, expected damage, firing several elements and prices. Dice sets the numbers in the
 * order the tube draws them, damage die before spread die for each shot.
 */
#include "weapons/DisruptorTube.h"

#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nWeaponTest::tFireFixture;

// One shot from a full tube: its die (the spread die R is 2), the status, the damage of
// the first bolt and the feedback points.
struct tBoltsCase {
    const char* fName;
    int32_t fType;
    uint8_t fMode;
    float fRange;
    int32_t fDie;  // 0: no die drawn
    int32_t fStatus = tBaseWeapon::kFired;
    // Expected in the first bolt; cases that end out of range leave this and fFeedback at 0.
    int16_t fDamage = 0;
    int32_t fFeedback = 0;
};

class DisruptorShot : public tFireFixture, public testing::WithParamInterface<tBoltsCase> {};

TEST_P(DisruptorShot, SendsThreeBoltsTheFirstCarryingTheDamage)
{
    const tBoltsCase& c = GetParam();
    auto& tube = Add<tDisruptorTube>(c.fType);
    tube.SetMode(c.fMode);
    // Charged after the mode is set, since the mode decides the capacity: 2 in normal, 4 in
    // overload.
    tube.SetCharges(tube.GetMaxCharge());
    SetRange(c.fRange);
    if (c.fDie != 0)
        Dice({c.fDie, 2});
    // Counted before firing to show that a refused shot takes no number from the random sequence.
    const uint32_t drawsBefore = fServices.fSequence.fScaledDraws;

    EXPECT_EQ(tube.Fire(false), c.fStatus);
    if (c.fStatus != tBaseWeapon::kFired) {
        EXPECT_EQ(fServices.fSequence.fScaledDraws, drawsBefore);
        EXPECT_TRUE(Queued().empty());
        return;
    }
    ASSERT_EQ(Queued().size(), 3u);
    const int16_t follow = c.fDamage > 0 ? -1 : 0;
    const int16_t expected[] = {c.fDamage, follow, follow};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Queued()[i].fId, 10);
        EXPECT_EQ(Queued()[i].fTarget, kShipID);
        const auto body = Body<tNetMsg_kCreateSeeker>(i);
        EXPECT_EQ(body.fTargetID, kEnemyID);
        EXPECT_EQ(body.fNewEntityID, 1000 + static_cast<int32_t>(i));
        EXPECT_EQ(body.fWeaponKind, c.fType);
        EXPECT_EQ(body.fMode, c.fMode);
        EXPECT_EQ(body.fMaxDamage, expected[i]);
        // The 100 comes from the spread die of 2, at 50 a point, and each later bolt adds 75.
        EXPECT_FLOAT_EQ(static_cast<float>(Queued()[i].fDelay),
                        tube.GetOffCentreAngle() * 5.1f + 100.0f + static_cast<float>(i) * 75.0f);
    }
    if (c.fFeedback == 0) {
        EXPECT_TRUE(fServices.fShipDamage.empty());
        return;
    }
    ASSERT_EQ(fServices.fShipDamage.size(), 1u);
    EXPECT_EQ(fServices.fShipDamage[0].fAmount, c.fFeedback);
    EXPECT_EQ(fServices.fShipDamage[0].fKind, 0);
}

constexpr int32_t kD1 = 18;
constexpr int32_t kD4 = 21;
constexpr int32_t kFighter = tDisruptorTube::kFighterType;
constexpr uint8_t kNrm = tDisruptorTube::kNormal;
constexpr uint8_t kOvl = tDisruptorTube::kOverload;
constexpr int32_t kFar = tBaseWeapon::kOutOfRange;

// Several cases sit on either side of a limit. With die 6 in normal mode, 9.9 reads the first
// column and hits for 5 with 1 point of feedback, while 10.0 reads the second and misses. At 400
// Disruptor 4 uses the last column, where die 2 gives 1 and die 3 gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, DisruptorShot,
                         testing::Values(tBoltsCase{"D1NormalAt150", kD1, kNrm, 150.0f, 1, 0, 3},
                                         tBoltsCase{"D1NormalAt161IsTooFar", kD1, kNrm, 161.0f, 0, kFar},
                                         tBoltsCase{"D1OverloadAt91IsTooFar", kD1, kOvl, 91.0f, 0, kFar},
                                         tBoltsCase{"FighterAt49Point9", kFighter, kNrm, 49.9f, 1, 0, 2},
                                         tBoltsCase{"FighterAt50IsTooFar", kFighter, kNrm, 50.0f, 0, kFar},
                                         tBoltsCase{"At10UsesTheSecondColumn", kD1, kNrm, 10.0f, 6, 0, 0},
                                         tBoltsCase{"At9Point9UsesTheFirst", kD1, kNrm, 9.9f, 6, 0, 5, 1},
                                         tBoltsCase{"D4NormalAt400Die2", kD4, kNrm, 400.0f, 2, 0, 1},
                                         tBoltsCase{"D4NormalAt400Die3Misses", kD4, kNrm, 400.0f, 3, 0, 0},
                                         tBoltsCase{"OverloadHitAt5FeedsBack2", kD1, kOvl, 5.0f, 1, 0, 10, 2},
                                         tBoltsCase{"NormalHitAt5FeedsBack1", kD1, kNrm, 5.0f, 1, 0, 5, 1},
                                         tBoltsCase{"HitAt10DoesNotFeedBack", kD1, kNrm, 10.0f, 1, 0, 5},
                                         tBoltsCase{"FighterHitAt5DoesNotFeedBack", kFighter, kNrm, 5.0f, 1, 0, 3}),
                         [](const testing::TestParamInfo<tBoltsCase>& info) { return std::string(info.param.fName); });

class DisruptorTube : public tFireFixture {};

TEST_F(DisruptorTube, AnOverloadChargeHalvesIntoAFullNormalOne)
{
    auto& tube = Add<tDisruptorTube>(kD1);
    tube.SetMode(kOvl);
    tube.SetCharges(4.0f);
    tube.SetMode(kNrm);
    EXPECT_EQ(tube.GetCharge(), 2.0f);
    EXPECT_TRUE(tube.IsReady());
    // Back in overload the 2 points are kept but not doubled, so the tube is only half full.
    tube.SetMode(kOvl);
    EXPECT_EQ(tube.GetCharge(), 2.0f);
    EXPECT_EQ(tube.GetMaxCharge(), 4.0f);
    EXPECT_FALSE(tube.IsReady());
}

TEST_F(DisruptorTube, ExpectedDamageAveragesTheColumnFromTheShiftedDie)
{
    auto& tube = Add<tDisruptorTube>(kD1);
    // Column 3 holds 4, 4, 4, 4, 0, 0. A shift of 2 leaves the last four rows, which sum to 8; a
    // shift of -4 counts as none.
    EXPECT_FLOAT_EQ(tube.GetExpectedDamage(3, 0, 0), 16.0f / 6.0f);
    EXPECT_FLOAT_EQ(tube.GetExpectedDamage(3, 0, 2), 8.0f / 6.0f);
    EXPECT_FLOAT_EQ(tube.GetExpectedDamage(0, 0, -4), 30.0f / 6.0f);
    EXPECT_EQ(tube.GetExpectedDamage(9, 0, 0), 0.0f);
    EXPECT_EQ(tube.GetMaxDamage(4), 3.0f);
    EXPECT_EQ(tube.GetMinDamage(0), 5.0f);
    EXPECT_EQ(tube.DefaultMinusOne(), 10.0f);
    // The points dealt to the firing ship stop after bracket 0, the one that ends at 10.
    EXPECT_EQ(tube.DefaultZero(0), 1.0f);
    EXPECT_EQ(tube.DefaultZero(1), 0.0f);
}

// Unshifted, every type's and mode's column is summed as from the first die (a shift of
// -1 starts there too, die by die).
TEST_F(DisruptorTube, TheUnshiftedExpectedDamageIsEveryTablesColumnMean)
{
    for (const int32_t type : {kD1, kD1 + 1, kD1 + 2, kD4, kFighter})
        for (const uint8_t mode : {kNrm, kOvl}) {
            auto& tube = Add<tDisruptorTube>(type);
            tube.SetMode(mode);
            for (uint8_t bracket = 0; bracket < tDisruptorTube::kBrackets; ++bracket)
                EXPECT_EQ(tube.GetExpectedDamage(bracket, 0, 0), tube.GetExpectedDamage(bracket, 0, -1))
                    << "type " << type << " mode " << int{mode} << " bracket " << int{bracket};
            // Sums added by hand, since comparing the two paths alone would miss a wrong table: 1
            // + 1 here, six times 10 for the overload, and 3 + 3 + 3 + 2 + 2 + 0 for the fighter.
            if (type == kD4 && mode == kNrm)
                EXPECT_FLOAT_EQ(tube.GetExpectedDamage(8, 0, 0), 2.0f / 6.0f);
            if (type == kD1 && mode == kOvl)
                EXPECT_FLOAT_EQ(tube.GetExpectedDamage(0, 0, 0), 60.0f / 6.0f);
            if (type == kFighter && mode == kOvl)
                EXPECT_FLOAT_EQ(tube.GetExpectedDamage(1, 0, 0), 13.0f / 6.0f);
        }
}

TEST_F(DisruptorTube, AllFiresEveryFullElementWithItsOwnSpread)
{
    auto& tube = Add<tDisruptorTube>(kD1, 2);
    tube.SetCharges(2.0f, 2.0f);
    SetRange(100.0f);
    // Die 5 with spread 1, then die 1 with spread 6. At 100 the first shot misses and the second
    // does 3, its bolts starting at message 3 with 6 * 50 = 300 of delay.
    Dice({5, 1, 1, 6});
    EXPECT_EQ(tube.Fire(true), tBaseWeapon::kFired);
    ASSERT_EQ(Queued().size(), 6u);
    EXPECT_EQ(Body<tNetMsg_kCreateSeeker>(0).fMaxDamage, 0);
    EXPECT_EQ(Body<tNetMsg_kCreateSeeker>(3).fMaxDamage, 3);
    EXPECT_FLOAT_EQ(static_cast<float>(Queued()[3].fDelay), tube.GetOffCentreAngle() * 5.1f + 300.0f);
    EXPECT_EQ(tube.Fire(true), tBaseWeapon::kNotReady);
}

TEST_F(DisruptorTube, PricesByOption)
{
    auto& tube = Add<tDisruptorTube>(kD1);
    // The eighth entry is an option past the price table, which costs nothing.
    const float expected[] = {2.0f, 4.0f, 0.0f, 0.0f, 2.0f, 2.0f, 4.0f, 0.0f};
    for (uint8_t option = 0; option < 8; ++option) {
        EXPECT_EQ(tube.GetArmEnergy(0, option), expected[option]) << int{option};
        EXPECT_EQ(tube.GetHoldEnergy(-1, option), expected[option]) << int{option};
    }
    EXPECT_EQ(tube.GetHoldEnergy(0, 0), 0.0f);
    tube.SetReadyCount(1);
    // One ready element holds at 2, and the three others charge at 2 each.
    EXPECT_EQ(tube.HoldingRate(), 2.0f);
    EXPECT_EQ(tube.PowerRate(), 6.0f);
}

}  // namespace
