/*
 * Checks the two-dice launcher by firing it through a fixture, then reading what the shot left
 * behind: a status, a queued message and damage to the firing ship. The bolt cases script the dice
 * before Fire, so that a hit and a miss one pip apart can be told from each other. Further tests
 * ask the launcher for its odds and for its charge after a change of mode. The last ones call the
 * damage functions directly, with no launcher.
 */
#include "weapons/Vortane.h"

#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace nVortaneTest {

namespace {

using nWeaponTest::tFireFixture;

// One bolt from a full launcher: the two dice, the status, the damage field and the
// feedback points the firing ship takes.
struct tBoltCase {
    const char* fName;
    int32_t fType;
    uint8_t fMode;
    float fRange;
    int32_t fFirst;  // 0: no dice drawn
    int32_t fSecond;
    // The firing rows below write this as a literal 0, so they reach the damage checks only while
    // kFired is 0.
    int32_t fStatus = tBaseWeapon::kFired;
    // Negative for a miss: at range 25 a roll of 10 sends 17 and a roll of 11 sends -17.
    int16_t fDamage = 0;
    int32_t fFeedback = 0;
};

class VortaneBolt : public tFireFixture, public testing::WithParamInterface<tBoltCase> {};

TEST_P(VortaneBolt, RollsTwoDiceAgainstTheHitNumber)
{
    const tBoltCase& c = GetParam();
    auto& launcher = Add<tVortane>(c.fType);
    launcher.SetMode(c.fMode);
    // The mode must be set first: 5 is a full standard charge but not a full overload one, so the
    // maximum has to be read in the mode that fires.
    launcher.SetCharges(launcher.GetMaxCharge());
    SetRange(c.fRange);
    if (c.fFirst != 0)
        Dice({c.fFirst, c.fSecond, 1});
    const uint32_t drawsBefore = fServices.fSequence.fScaledDraws;

    EXPECT_EQ(launcher.Fire(false), c.fStatus);
    // A refused shot may neither use up dice nor queue a message.
    if (c.fStatus != tBaseWeapon::kFired) {
        EXPECT_EQ(fServices.fSequence.fScaledDraws, drawsBefore);
        EXPECT_TRUE(Queued().empty());
        return;
    }
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].fId, 10);
    const auto body = Body<tNetMsg_kCreateSeeker>(0);
    EXPECT_EQ(body.fMaxDamage, c.fDamage);
    EXPECT_EQ(body.fSpecialDamageFlags, tVortane::kBoltFlag);
    EXPECT_FLOAT_EQ(static_cast<float>(Queued()[0].fDelay), launcher.GetOffCentreAngle() * 4.444f + 50.0f);
    // In these cases feedback comes only with the overload hit at range 8; the miss at the same
    // range and the standard hit leave the firing ship unharmed.
    if (c.fFeedback == 0) {
        EXPECT_TRUE(fServices.fShipDamage.empty());
        return;
    }
    ASSERT_EQ(fServices.fShipDamage.size(), 1u);
    EXPECT_EQ(fServices.fShipDamage[0].fAmount, c.fFeedback);
    EXPECT_EQ(fServices.fShipDamage[0].fKind, 3);
}

constexpr int32_t kShip = tVortane::kShipType;
constexpr uint8_t kStd = tVortane::kStandard;
constexpr uint8_t kOvl = tVortane::kOverload;

INSTANTIATE_TEST_SUITE_P(
    Cases, VortaneBolt,
    testing::Values(tBoltCase{"StandardAt25Roll10", kShip, kStd, 25.0f, 4, 6, 0, 17},
                    tBoltCase{"OverloadAt25Roll10", kShip, kOvl, 25.0f, 4, 6, 0, 25},
                    tBoltCase{"StandardAt25Roll11Misses", kShip, kStd, 25.0f, 5, 6, 0, -17},
                    tBoltCase{"OverloadAt25Roll11Misses", kShip, kOvl, 25.0f, 5, 6, 0, -25},
                    tBoltCase{"StandardAt300Roll5", kShip, kStd, 300.0f, 2, 3, 0, 4},
                    tBoltCase{"OverloadHitAt8FeedsBack", kShip, kOvl, 8.0f, 1, 1, 0, 30, 6},
                    tBoltCase{"OverloadMissAt8", kShip, kOvl, 8.0f, 6, 6, 0, -30},
                    tBoltCase{"StandardHitAt8", kShip, kStd, 8.0f, 1, 1, 0, 20},
                    tBoltCase{"StandardAbove409Point9IsTooFar", kShip, kStd, 410.0f, 0, 0, tBaseWeapon::kOutOfRange},
                    tBoltCase{"OverloadAbove89Point98IsTooFar", kShip, kOvl, 90.0f, 0, 0, tBaseWeapon::kOutOfRange},
                    tBoltCase{"FighterAt90IsTooFar", tVortane::kFighterType, kStd, 90.0f, 0, 0,
                              tBaseWeapon::kOutOfRange},
                    tBoltCase{"FighterAt85", tVortane::kFighterType, kStd, 85.0f, 3, 3, 0, 6}),
    [](const testing::TestParamInfo<tBoltCase>& info) { return std::string(info.param.fName); });

class Vortane : public tFireFixture {};

TEST_F(Vortane, ExpectedDamageIsTheDamageTimesTheChanceOfTheHitNumber)
{
    auto& launcher = Add<tVortane>(kShip);
    // Bracket 6 does 4 damage and hits on 5 or less, and 10 of the 36 throws of two dice total 5
    // or less: 10 / 36 = 0.2778.
    EXPECT_FLOAT_EQ(launcher.GetExpectedDamage(6, 0, 0), 4.0f * 0.2778f);
    // The third argument shifts the odds: 12 leaves no throw that hits, while -5 in the next call
    // makes bracket 0's full 20 certain.
    EXPECT_EQ(launcher.GetExpectedDamage(0, 0, 12), 0.0f);
    EXPECT_FLOAT_EQ(launcher.GetExpectedDamage(0, 0, -5), 20.0f);
    EXPECT_EQ(launcher.GetExpectedDamage(7, 0, 0), 0.0f);
    EXPECT_EQ(launcher.GetMinDamage(0), 0.0f);
    EXPECT_EQ(launcher.GetMaxDamage(1), 17.0f);
}

TEST_F(Vortane, AnOverloadChargeSwitchedToStandardIsFull)
{
    auto& launcher = Add<tVortane>(kShip);
    launcher.SetMode(tVortane::kOverload);
    launcher.SetCharges(9.0f);
    launcher.SetMode(tVortane::kStandard);
    // The surplus is cut from 9 to 5, and going back to overload does not restore it.
    EXPECT_FLOAT_EQ(launcher.GetCharge(), 5.0f);
    EXPECT_TRUE(launcher.IsReady());
    launcher.SetMode(tVortane::kOverload);
    EXPECT_FLOAT_EQ(launcher.GetCharge(), 5.0f);
    EXPECT_FALSE(launcher.IsReady());
}

TEST_F(Vortane, TheFireFlagStaysWhileTheSetShootsToDisable)
{
    auto& launcher = Add<tVortane>(kShip);
    fSet.SetShootToDisable(true);
    EXPECT_EQ(launcher.GetByteFlag(), tVortane::kBoltFlag);
}

struct tRangeCase {
    const char* fName;
    float fRange;
    bool fOverload;
    bool fFighter;
    int32_t fDamage;
};

class VortaneDamageAtRange : public testing::TestWithParam<tRangeCase> {};

TEST_P(VortaneDamageAtRange, AnswersTheRowOfTheBracket)
{
    const tRangeCase& c = GetParam();
    EXPECT_EQ(DamageAtRange(c.fRange, c.fOverload, c.fFighter), c.fDamage);
    // Damage 0 belongs to no row, so the case at 410 must answer false although it asks for an
    // overload.
    EXPECT_EQ(IsOverloadDamage(c.fRange, c.fDamage), c.fOverload && !c.fFighter && c.fDamage != 0);
}

// The overload row still has a value at 100, although Fire already refuses an overload at 90: the
// range check is separate from these brackets.
INSTANTIATE_TEST_SUITE_P(Cases, VortaneDamageAtRange,
                         testing::Values(tRangeCase{"OverloadAt100", 100.0f, true, false, 15},
                                         tRangeCase{"StandardAt100", 100.0f, false, false, 10},
                                         tRangeCase{"FighterAt25", 25.0f, false, true, 9},
                                         tRangeCase{"BeyondTheLastBracket", 410.0f, true, false, 0}),
                         [](const testing::TestParamInfo<tRangeCase>& info) { return std::string(info.param.fName); });

TEST(VortaneOverloadDamage, TellsTheOverloadRowFromTheOthers)
{
    EXPECT_TRUE(IsOverloadDamage(100.0f, 15));
    EXPECT_FALSE(IsOverloadDamage(100.0f, 10));
    EXPECT_FALSE(IsOverloadDamage(500.0f, 6));
}

}  // namespace

}  // namespace nVortaneTest
