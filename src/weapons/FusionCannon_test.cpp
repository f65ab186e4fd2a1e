/*
 * Drives the cannon through fake services and scripted dice, and checks its shots, charging, mode
 * changes and range tables. The usual path is to add a cannon, set its mode, then its charges and
 * range, script two dice and fire. The mode comes before the charges because a mode change
 * rescales them. Results are read from the queued messages, the recorded ship damage and the
 * cannon's own state. The expected numbers follow from the damage tables by row and column.
 */
#include "weapons/FusionCannon.h"

#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace nFusionCannonTest {

namespace {

using nWeaponTest::tFireFixture;

// The defaults describe an unshifted shot that fires and does no damage, so a case names only what
// differs. A refused shot leaves the die at 0 and its damage unused.
struct tShotCase {
    const char* fName;
    int32_t fType;
    uint8_t fMode;
    float fRange;
    int32_t fDie;  // 0: no die drawn
    int32_t fShift = 0;
    int32_t fStatus = tBaseWeapon::kFired;
    int32_t fDamage = 0;
};

class FusionShot : public tFireFixture, public testing::WithParamInterface<tShotCase> {};

TEST_P(FusionShot, DecidesItsDamageAtFiring)
{
    const tShotCase& c = GetParam();
    fSet.SetSensorShifts(c.fShift, 0);
    auto& cannon = Add<tFusionCannon>(c.fType);
    cannon.SetMode(c.fMode);
    // Filling to the current mode's own maximum makes the same line work for 2, 4 and 7.
    cannon.SetCharges(cannon.GetMaxCharge());
    SetRange(c.fRange);
    // The first die decides the damage and the second the delay.
    if (c.fDie != 0)
        Dice({c.fDie, 2});
    // Read after the dice are scripted, so that only draws made by Fire can change it.
    const uint32_t drawsBefore = fServices.fSequence.fScaledDraws;

    EXPECT_EQ(cannon.Fire(false), c.fStatus);
    // A refused shot must use no random number and queue nothing, or later shots would get other
    // dice.
    if (c.fStatus != tBaseWeapon::kFired) {
        EXPECT_EQ(fServices.fSequence.fScaledDraws, drawsBefore);
        EXPECT_TRUE(Queued().empty());
        return;
    }
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].fId, 6);
    EXPECT_EQ(Queued()[0].fTarget, kShipID);
    const auto body = Body<tNetMsg_kCreateDirect>(0);
    EXPECT_EQ(body.fTargetID, kEnemyID);
    EXPECT_EQ(body.fNewEntityID, 1000);
    EXPECT_EQ(body.fWeaponKind, c.fType);
    EXPECT_EQ(body.fMode, c.fMode);
    EXPECT_EQ(body.fMaxDamage, c.fDamage);
    // The 100 belongs to the second die, which is 2 in every case that fires; the rest is the
    // angle's share.
    EXPECT_FLOAT_EQ(static_cast<float>(Queued()[0].fDelay), cannon.GetOffCentreAngle() * 4.444f + 100.0f);
    if (c.fMode != tFusionCannon::kMaximum) {
        EXPECT_TRUE(fServices.fShipDamage.empty());
        // The single box holds 128 health, which is what a shot in maximum mode takes away below.
        EXPECT_EQ(cannon.GetHealth(), 128);
        return;
    }
    // Hit or miss, the maximum mode costs the cannon a box and the ship a point.
    EXPECT_EQ(cannon.GetHealth(), 0);
    ASSERT_EQ(fServices.fShipDamage.size(), 1u);
    EXPECT_EQ(fServices.fShipDamage[0].fAmount, 1);
    EXPECT_EQ(fServices.fShipDamage[0].fKind, 1);
    EXPECT_EQ(fServices.fShipDamage[0].fAttackerID, kShipID);
}

constexpr int32_t kShip = tFusionCannon::kShipType;
constexpr int32_t kFighter = tFusionCannon::kFighterType;
constexpr uint8_t kStd = tFusionCannon::kStandard;
constexpr uint8_t kOvl = tFusionCannon::kOverload;
constexpr uint8_t kMax = tFusionCannon::kMaximum;
constexpr int32_t kFar = tBaseWeapon::kOutOfRange;

// The shifted 6 becomes 7, which reads row 6 one column farther: 4 instead of 8. The maximum miss
// reads row 6 in the fourth column, where the entry is 0. Range 249.95 is still inside the last
// bracket but beyond the reach of 249.9, so the reach and not the table refuses it.
INSTANTIATE_TEST_SUITE_P(Cases, FusionShot,
                         testing::Values(tShotCase{"StandardAt15Die1", kShip, kStd, 15.0f, 1, 0, 0, 8},
                                         tShotCase{"ARollAbove6MovesOneBracketFarther", kShip, kStd, 5.0f, 6, 1, 0, 4},
                                         tShotCase{"MaximumAt5Die1", kShip, kMax, 5.0f, 1, 0, 0, 39},
                                         tShotCase{"MaximumMissStillCosts", kShip, kMax, 50.0f, 6, 0, 0, 0},
                                         tShotCase{"OverloadAt89Point8", kShip, kOvl, 89.8f, 1, 0, 0, 6},
                                         tShotCase{"OverloadAt95IsTooFar", kShip, kOvl, 95.0f, 0, 0, kFar},
                                         tShotCase{"StandardAbove249Point9IsTooFar", kShip, kStd, 249.95f, 0, 0, kFar},
                                         tShotCase{"FighterAt30IsTooFar", kFighter, kStd, 30.0f, 0, 0, kFar},
                                         tShotCase{"FighterAt25Die4", kFighter, kStd, 25.0f, 4, 0, 0, 3}),
                         [](const testing::TestParamInfo<tShotCase>& info) { return std::string(info.param.fName); });

class FusionCannon : public tFireFixture {
protected:
    // A charge of 2 is exactly full in the standard mode a new cannon starts in. Elements beyond
    // the requested number get 0, and range 15 is within reach.
    tFusionCannon& Ready(int32_t elements = 1)
    {
        auto& cannon = Add<tFusionCannon>(kShip, elements);
        cannon.SetCharges(2.0f, elements > 1 ? 2.0f : 0.0f, elements > 2 ? 2.0f : 0.0f, elements > 3 ? 2.0f : 0.0f);
        SetRange(15.0f);
        return cannon;
    }
};

TEST_F(FusionCannon, AFiredElementTakesNoChargeForOneTurn)
{
    auto& cannon = Ready();
    Dice({1, 1});
    ASSERT_EQ(cannon.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(cannon.GetRefireTimer(1), 100.0f);
    EXPECT_GE(cannon.GetTimeToCharge(0), 1.0f);
    cannon.TakeEnergy(100.0f, 0.5f);
    EXPECT_EQ(cannon.GetCharge(), 0.0f);
    EXPECT_EQ(cannon.GetRefireTimer(1), 50.0f);
    EXPECT_GE(cannon.GetTimeToCharge(0), 0.5f);
    cannon.TakeEnergy(100.0f, 0.5f);
    EXPECT_EQ(cannon.GetCharge(), 0.0f);
    EXPECT_EQ(cannon.GetRefireTimer(1), 0.0f);
    cannon.TakeEnergy(100.0f, 0.5f);
    EXPECT_EQ(cannon.GetCharge(), 1.0f);
}

// The timer falls to 100 - 40 = 60, which is 0.6 of a turn. The test asks for at least that, since
// the charging itself may take longer.
TEST_F(FusionCannon, TheTimeToChargeWaitsForTheRefireTime)
{
    auto& cannon = Ready();
    Dice({1, 1});
    ASSERT_EQ(cannon.Fire(false), tBaseWeapon::kFired);
    cannon.TakeEnergy(100.0f, 0.4f);
    ASSERT_FLOAT_EQ(cannon.GetRefireTimer(1), 60.0f);
    EXPECT_GE(cannon.GetTimeToCharge(0), 0.6f);
}

TEST_F(FusionCannon, AnUnderfedElementDecaysByHalfAStep)
{
    // Without this setting the need is 0, and an element that gets no energy would keep its
    // charge.
    fServices.fFullStepCharging = true;
    auto& cannon = Add<tFusionCannon>(kShip);
    // Step charge 0.25 × 2.0 = 0.5; no energy pays it.
    cannon.SetCharges(1.5f);
    // Half of the step charge is lost, so 1.5 falls to 1.25. The second charge, 0.1, is smaller
    // than the loss and stops at 0.
    cannon.TakeEnergy(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(cannon.GetCharge(), 1.25f);
    cannon.SetCharges(0.1f);
    cannon.TakeEnergy(0.0f, 0.25f);
    EXPECT_EQ(cannon.GetCharge(), 0.0f);
}

// A full charge stays full in the new mode: 7 × 4 / 7 = 4 and 7 × 2 / 7 = 2. The charge is set to
// 7 again before the second change so that rounding from the first one does not carry over.
TEST_F(FusionCannon, ModeChangesScaleByTheSizes)
{
    auto& cannon = Add<tFusionCannon>(kShip);
    cannon.SetMode(tFusionCannon::kMaximum);
    cannon.SetCharges(7.0f);
    cannon.SetMode(tFusionCannon::kOverload);
    EXPECT_FLOAT_EQ(cannon.GetCharge(), 4.0f);
    cannon.SetMode(tFusionCannon::kMaximum);
    cannon.SetCharges(7.0f);
    cannon.SetMode(tFusionCannon::kStandard);
    EXPECT_FLOAT_EQ(cannon.GetCharge(), 2.0f);
}

TEST_F(FusionCannon, TheSpentElementIsTheLastExactlyFull)
{
    auto& cannon = Add<tFusionCannon>(kShip, 4);
    SetRange(15.0f);
    // Only elements 1 and 3 are full, at 2. The first shot takes element 3 and the second element
    // 1; the partial charges stay, and the third attempt finds nothing ready.
    cannon.SetCharges(2.0f, 1.0f, 2.0f, 0.5f);
    Dice({1, 1});
    ASSERT_EQ(cannon.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(cannon.Charges(), (std::array<float, 4>{2.0f, 1.0f, 0.0f, 0.5f}));
    EXPECT_EQ(cannon.GetRefireTimer(3), 100.0f);
    Dice({1, 1});
    ASSERT_EQ(cannon.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(cannon.Charges(), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 0.5f}));
    EXPECT_EQ(cannon.GetRefireTimer(1), 100.0f);
    EXPECT_EQ(cannon.Fire(false), tBaseWeapon::kNotReady);
}

TEST_F(FusionCannon, AShotTakesOneOfALimitedMountsShots)
{
    auto& cannon = Ready();
    cannon.SetShotsLeft(5);
    Dice({1, 1});
    ASSERT_EQ(cannon.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(cannon.GetShotsLeft(), 4);
    // Two half turns run the refire timer down and the third charges the element. The shots left
    // must stay at 4 throughout, while the charge shows that the steps took effect.
    for (int32_t step = 0; step < 3; ++step)
        cannon.TakeEnergy(100.0f, 0.5f);
    EXPECT_EQ(cannon.GetShotsLeft(), 4);
    EXPECT_GT(cannon.GetCharge(), 0.0f);
}

// The constructor builds the table for the standard mode, with six brackets. After the change to
// overload it has to be built again before it shows three. The damage checks read row 1 of column
// 0, which is 19, and row 6 of column 1, which is 6.
TEST_F(FusionCannon, TheRangeTableHoldsTheDamageColumns)
{
    auto& cannon = Add<tFusionCannon>(kShip);
    EXPECT_EQ(cannon.GetRangeTable()->GetCount(), 6);
    cannon.SetMode(tFusionCannon::kOverload);
    cannon.BuildRangeTable();
    ASSERT_EQ(cannon.GetRangeTable()->GetCount(), 3);
    EXPECT_EQ(cannon.GetRangeTable()->GetRange(0), 10.0f);
    EXPECT_EQ(cannon.GetMaxDamage(0), 19.0f);
    EXPECT_EQ(cannon.GetMinDamage(1), 6.0f);
}

// The expected damage alone: the values and the judging draws of a whole filling, the
// least and most damage left as they were.
TEST_F(FusionCannon, TheExpectedFillingDrawsAndSetsAsTheWholeOne)
{
    auto& cannon = Add<tFusionCannon>(kShip);
    tRangeBracketTable whole = *cannon.GetRangeTable();
    tRangeBracketTable expected = whole;
    // Damage entries cannot be negative, so -1 and -2 can survive to the end only if the filling
    // leaves these fields alone.
    for (int32_t i = 0; i < expected.GetCount(); ++i) {
        expected.SetMin(i, -1.0f);
        expected.SetMax(i, -2.0f);
    }
    // A reference, so that assigning to it later rewinds the generator the cannon really uses. The
    // copies below are snapshots.
    tCRandomSequence& judging = fServices.Session().GetMachineWeaponsState().GetJudgingSequence();
    const tCRandomSequence before = judging;
    cannon.FillRangeTable(&whole, 0, 0);
    const tCRandomSequence afterWhole = judging;
    // Both fillings start from the same state and so meet the same thresholds. Without the rewind,
    // their expected values could differ by chance.
    judging = before;
    cannon.FillExpectedDamage(&expected, 0, 0);
    // Shows that a filling draws at all; otherwise the two equal states below would prove nothing.
    EXPECT_NE(afterWhole.fState, before.fState);
    EXPECT_EQ(judging.fState, afterWhole.fState);
    EXPECT_EQ(judging.fCurrent, afterWhole.fCurrent);
    for (int32_t i = 0; i < whole.GetCount(); ++i) {
        EXPECT_EQ(expected.GetExpected(i), whole.GetExpected(i)) << "bracket " << i;
        EXPECT_EQ(expected.GetMin(i), -1.0f);
        EXPECT_EQ(expected.GetMax(i), -2.0f);
    }
}

// The expected damage at a bracket: a sixth of the column's sum over the six dice (a
// shift moves each die's row, a row past 6 the column), or 0 below the threshold the
// judging draws, which is at least 9 and at most 21: these sums are beyond either.
struct tExpectedCase {
    int32_t fType;
    uint8_t fMode;
    uint8_t fBracket;
    int32_t fShift;
    int32_t fSum;  // 0: below every threshold
};

TEST_F(FusionCannon, TheExpectedDamageIsTheMeanOfTheModesColumn)
{
    // With a shift of -10 every die reads row 1, which gives 6 × 13 = 78. The fighter in maximum
    // mode still uses the fighter table, whose second column adds up to 25. Standard bracket 4
    // adds up to 7, below the lowest threshold of 9, and bracket 6 is past the last column.
    const tExpectedCase cases[] = {
        {kShip, kStd, 0, 0, 59},    {kShip, kOvl, 1, 0, 56},    {kShip, kMax, 2, 0, 69},
        {kFighter, kStd, 0, 0, 34}, {kFighter, kMax, 1, 0, 25}, {kShip, kStd, 4, 0, 0},
        {kShip, kStd, 0, 3, 31},    {kShip, kStd, 0, -10, 78},  {kShip, kStd, 6, 0, 0},
    };
    for (const tExpectedCase& c : cases) {
        auto& cannon = Add<tFusionCannon>(c.fType);
        cannon.SetMode(c.fMode);
        EXPECT_FLOAT_EQ(cannon.GetExpectedDamage(c.fBracket, 0, c.fShift), static_cast<float>(c.fSum) / 6.0f)
            << "type " << c.fType << " mode " << int{c.fMode} << " bracket " << int{c.fBracket} << " shift "
            << c.fShift;
    }
}

}  // namespace

}  // namespace nFusionCannonTest
