/*
 * Checks the torpedo tube against fake ship services with scripted dice, so that each shot has a
 * known outcome. The parameterised cases follow one shot from Fire to the queued message, the
 * spent charge and the feedback on the firing ship. The single tests cover mode changes, volleys,
 * the fighter form, power figures and damage estimates. Dice are scripted as faces in the order
 * the tube draws them: the damage die first, then the delay die, for each torpedo.
 */
#include "weapons/QuellonTube.h"

#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nShipSysTest::tFakeShipServices;
using nWeaponTest::tFireFixture;

// One torpedo from a full tube: the die, the sensors' shift, a rank-5 weapons officer
// and the rules mode; the status, the damage the message carries and the feedback.
struct tTorpedoCase {
    const char* fName;
    uint8_t fMode;
    float fRange;
    int32_t fDie;  // 0: no die drawn
    int32_t fShift = 0;
    bool fSharpshooter = false;
    bool fRulesMode = false;
    int32_t fStatus = tBaseWeapon::kFired;
    int16_t fDamage = 0;
    int32_t fFeedback = 0;  // points the firing ship takes, 0 none
};

class QuellonTorpedo : public tFireFixture, public testing::WithParamInterface<tTorpedoCase> {};

// Each case fills the tube in its own mode, since the maximum charge depends on the mode, and then
// fires once. A refused shot is checked for leaving no trace, a fired one for its message, its
// spent charge and its feedback.
TEST_P(QuellonTorpedo, DecidesItsDamageAtLaunch)
{
    const tTorpedoCase& c = GetParam();
    fServices.fRulesMode = c.fRulesMode;
    fSet.SetSensorShifts(c.fShift, 0);
    if (c.fSharpshooter)
        WithSharpshooter();
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType);
    tube.SetMode(c.fMode);
    tube.SetCharges(tube.GetMaxCharge());
    SetRange(c.fRange);
    // The 3 is the delay die, which these cases do not check. Refused shots get no script because
    // they must not draw at all.
    if (c.fDie != 0)
        Dice({c.fDie, 3});
    const uint32_t drawsBefore = fServices.fSequence.fScaledDraws;

    EXPECT_EQ(tube.Fire(false), c.fStatus);
    if (c.fStatus != tBaseWeapon::kFired) {
        // A refusal must come before the first draw; otherwise an impossible shot would shift the
        // random sequence for whatever draws next.
        EXPECT_EQ(fServices.fSequence.fScaledDraws, drawsBefore);
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(tube.GetCharge(), tube.GetMaxCharge());
        return;
    }
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].fId, 10);
    EXPECT_EQ(Queued()[0].fTarget, kShipID);
    EXPECT_EQ(Body<tNetMsg_kCreateSeeker>(0).fMaxDamage, c.fDamage);
    EXPECT_EQ(tube.GetCharge(), 0.0f);
    // No feedback means no damage record at all, not a record of 0 points.
    if (c.fFeedback == 0) {
        EXPECT_TRUE(fServices.fShipDamage.empty());
        return;
    }
    ASSERT_EQ(fServices.fShipDamage.size(), 1u);
    const auto& hurt = fServices.fShipDamage[0];
    // The firing ship is recorded as its own attacker, with the target's bearing as the direction.
    EXPECT_EQ(hurt.fAttackerID, kShipID);
    EXPECT_EQ(hurt.fAmount, c.fFeedback);
    EXPECT_EQ(hurt.fKind, 0);
    EXPECT_EQ(hurt.fDirection, static_cast<uint16_t>(tube.GetTargetBearing()));
}

constexpr uint8_t kStd = tQuellonTube::kStandard;
constexpr uint8_t kOvl = tQuellonTube::kOverload;
constexpr uint8_t kLong = tQuellonTube::kLongRange;
constexpr int32_t kClose = tBaseWeapon::kTooClose;
constexpr int32_t kFar = tBaseWeapon::kOutOfRange;

// A 0 in the status place means the shot was fired, and the damage and feedback follow it. At 25
// the second column applies, where dice 1 to 5 hit; at 100 the fifth, where only 1 and 2 do. A
// shift of 1 turns a die of 6 into 7, which misses even at 15; the sharpshooter brings it back to
// 6, which hits for 8 and feeds back 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuellonTorpedo,
    testing::Values(tTorpedoCase{"StandardAt25Die1", kStd, 25.0f, 1, 0, false, false, 0, 8},
                    tTorpedoCase{"StandardAt25Die5", kStd, 25.0f, 5, 0, false, false, 0, 8},
                    tTorpedoCase{"StandardAt25Die6Misses", kStd, 25.0f, 6, 0, false, false, 0, 0},
                    tTorpedoCase{"StandardAt100Die2", kStd, 100.0f, 2, 0, false, false, 0, 8},
                    tTorpedoCase{"StandardAt100Die3Misses", kStd, 100.0f, 3, 0, false, false, 0, 0},
                    tTorpedoCase{"StandardAt320IsTooFar", kStd, 320.0f, 0, 0, false, false, kFar},
                    tTorpedoCase{"OverloadAt95IsTooFar", kOvl, 95.0f, 0, 0, false, false, kFar},
                    tTorpedoCase{"OverloadAt85Die3", kOvl, 85.0f, 3, 0, false, false, 0, 16},
                    tTorpedoCase{"OverloadAt85Die4Misses", kOvl, 85.0f, 4, 0, false, false, 0, 0},
                    tTorpedoCase{"OverloadAt15Die6FeedsBack", kOvl, 15.0f, 6, 0, false, false, 0, 16, 4},
                    tTorpedoCase{"StandardAt15FeedsBack", kStd, 15.0f, 1, 0, false, false, 0, 8, 2},
                    tTorpedoCase{"LongRangeAt60IsTooClose", kLong, 60.0f, 0, 0, false, false, kClose},
                    tTorpedoCase{"LongRangeAt120Die4", kLong, 120.0f, 4, 0, false, false, 0, 4},
                    tTorpedoCase{"LongRangeAt200Die4", kLong, 200.0f, 4, 0, false, false, 0, 4},
                    tTorpedoCase{"LongRangeAt200Die4RulesMode", kLong, 200.0f, 4, 0, false, true, 0, 0},
                    tTorpedoCase{"ShiftTurnsDie6IntoAMiss", kStd, 15.0f, 6, 1, false, false, 0, 0},
                    tTorpedoCase{"SharpshooterBringsItBack", kStd, 15.0f, 6, 1, true, false, 0, 8, 2}),
    [](const testing::TestParamInfo<tTorpedoCase>& info) { return std::string(info.param.fName); });

class QuellonTube : public tFireFixture {};

// One tube answers differently once the flag flips, so the rules mode must be asked at each
// look-up and not kept from construction or SetMode.
TEST_F(QuellonTube, TheLongRangeCellsFollowTheRulesModeAtLookUp)
{
    fServices.fRulesMode = false;
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType);
    tube.SetMode(tQuellonTube::kLongRange);
    EXPECT_EQ(tube.LookUpDamage(4, 200), 4);
    EXPECT_EQ(tube.LookUpDamage(5, 120), 4);
    fServices.fRulesMode = true;
    EXPECT_EQ(tube.LookUpDamage(4, 200), 0);
    EXPECT_EQ(tube.LookUpDamage(5, 120), 0);
    // The control: a die of 3 at 200 hits through the table itself, whatever the rules mode.
    EXPECT_EQ(tube.LookUpDamage(3, 200), 4);
}

// The refused shot at 55 keeps its charge, so the second one needs no recharge. At 45 the third
// fighter column applies, where a 6 misses; a miss still counts as fired and sends its message,
// with damage 0.
TEST_F(QuellonTube, TheFighterFormReachesBelow50)
{
    auto& tube = Add<tQuellonTube>(tQuellonTube::kFighterType);
    tube.SetCharges(tube.GetMaxCharge());
    SetRange(55.0f);
    EXPECT_EQ(tube.Fire(false), tBaseWeapon::kOutOfRange);
    SetRange(45.0f);
    Dice({6, 1});
    EXPECT_EQ(tube.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(Body<tNetMsg_kCreateSeeker>(0).fMaxDamage, 0);
}

// The bracket penalty: 2 in standard, 4 in overload, 0 in long range and beyond the
// tube's brackets; the base's is 0.
TEST_F(QuellonTube, TheBracketPenaltyFollowsTheModeWithinTheBrackets)
{
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType);
    // Read once before the loop because a ship tube has the same seven brackets in all three
    // modes. The last valid index and the one after it test both sides of the limit.
    const auto brackets = static_cast<uint8_t>(tube.GetRangeTable()->GetCount());
    ASSERT_GT(brackets, 0);
    const struct {
        uint8_t fMode;
        float fPenalty;
    } cases[] = {{tQuellonTube::kStandard, 2.0f}, {tQuellonTube::kOverload, 4.0f}, {tQuellonTube::kLongRange, 0.0f}};
    for (const auto& c : cases) {
        tube.SetMode(c.fMode);
        EXPECT_EQ(tube.GetBracketPenalty(0), c.fPenalty) << int{c.fMode};
        EXPECT_EQ(tube.GetBracketPenalty(static_cast<uint8_t>(brackets - 1)), c.fPenalty) << int{c.fMode};
        EXPECT_EQ(tube.GetBracketPenalty(brackets), 0.0f) << int{c.fMode};
    }
    // The qualified name skips the override and reaches the base's own answer.
    EXPECT_EQ(tube.tBaseWeapon::GetBracketPenalty(0), 0.0f);
}

TEST_F(QuellonTube, ModeChangesKeepTheChargeThatStillFits)
{
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType);
    tube.SetMode(tQuellonTube::kOverload);
    tube.SetCharges(8.0f);
    // Halves 8 to 4, which is a full standard charge, so the tube is ready. Returning to overload
    // does not double it again: 4 of 8 is not enough to fire.
    tube.SetMode(tQuellonTube::kStandard);
    EXPECT_EQ(tube.GetCharge(), 4.0f);
    EXPECT_TRUE(tube.IsReady());
    tube.SetMode(tQuellonTube::kOverload);
    EXPECT_EQ(tube.GetCharge(), 4.0f);
    EXPECT_EQ(tube.GetMaxCharge(), 8.0f);
    EXPECT_FALSE(tube.IsReady());
}

TEST_F(QuellonTube, AllFiresEveryFullTubeWithItsOwnDieAndDelay)
{
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType, 3);
    tube.SetCharges(4.0f, 4.0f, 4.0f);
    SetRange(100.0f);
    // Pairs of damage die and delay die, one for each tube: 1 and 2, 3 and 4, 2 and 6. At 100 only
    // dice 1 and 2 hit, so the second torpedo misses.
    Dice({1, 2, 3, 4, 2, 6});
    EXPECT_EQ(tube.Fire(true), tBaseWeapon::kFired);
    ASSERT_EQ(Queued().size(), 3u);
    const float angle = tube.GetOffCentreAngle();
    const int16_t damage[] = {8, 0, 8};
    const int32_t delayDie[] = {2, 4, 6};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto body = Body<tNetMsg_kCreateSeeker>(i);
        EXPECT_EQ(body.fTargetID, kEnemyID);
        EXPECT_EQ(body.fNewEntityID, 1000 + static_cast<int32_t>(i));
        EXPECT_EQ(body.fWeaponKind, 11);
        EXPECT_EQ(body.fWeaponIndex, kMount);
        EXPECT_EQ(body.fMode, 0);
        EXPECT_EQ(body.fMaxDamage, damage[i]);
        EXPECT_EQ(body.fSpecialDamageFlags, 0);
        // The delay grows by 4.444 for each degree off centre and by 50 for each point of the
        // delay die.
        EXPECT_FLOAT_EQ(static_cast<float>(Queued()[i].fDelay),
                        angle * 4.444f + static_cast<float>(delayDie[i]) * 50.0f);
    }
    // The tube that missed is empty too, since the charge is spent before the roll.
    EXPECT_EQ(tube.Charges(), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(QuellonTube, HoldingPowerAndFeedbackAnswers)
{
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType);
    // One element ready and three charging at rate 2: holding takes 1 * 2 * 0.5 = 1 and charging 3
    // * 2 = 6. The switch to overload below doubles both without another call to SetReadyCount.
    tube.SetReadyCount(1);
    EXPECT_EQ(tube.HoldingRate(), 1.0f);
    EXPECT_EQ(tube.PowerRate(), 6.0f);
    EXPECT_EQ(tube.DefaultMinusOne(), 20.0f);
    EXPECT_EQ(tube.DefaultZero(0), 2.0f);
    EXPECT_EQ(tube.DefaultZero(1), 0.0f);
    tube.SetMode(tQuellonTube::kOverload);
    EXPECT_EQ(tube.HoldingRate(), 2.0f);
    EXPECT_EQ(tube.PowerRate(), 12.0f);
    EXPECT_EQ(tube.DefaultZero(0), 4.0f);
    EXPECT_EQ(tube.GetHoldEnergy(0, tQuellonTube::kOverload), 2.0f);
    EXPECT_EQ(tube.GetArmEnergy(0, tQuellonTube::kOverload), 0.0f);
    // The tube is in overload here, yet the answer is the standard price: the mode passed in
    // decides, not the current one.
    EXPECT_EQ(tube.GetArmEnergy(-1, tQuellonTube::kStandard), 2.0f);
    auto& fighter = Add<tQuellonTube>(tQuellonTube::kFighterType);
    EXPECT_EQ(fighter.DefaultZero(0), 0.0f);
    EXPECT_EQ(fighter.GetRangeTable()->GetCount(), 3);
}

TEST_F(QuellonTube, ExpectedDamageAveragesTheShiftedDice)
{
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType);
    // Bracket 3 is hit by dice 1 to 3, so the mean is 24 / 6 = 4. A shift of 1 moves the 3 to a
    // missing 4 and leaves two hits.
    EXPECT_FLOAT_EQ(tube.GetExpectedDamage(3, 0, 0), 8.0f * 3.0f / 6.0f);
    EXPECT_FLOAT_EQ(tube.GetExpectedDamage(3, 0, 1), 8.0f * 2.0f / 6.0f);
    // A shift of -3 takes dice 1 to 3 below 1; they count as 1 and still hit, so all six faces
    // give 8.
    EXPECT_FLOAT_EQ(tube.GetExpectedDamage(0, 0, -3), 8.0f);
    EXPECT_EQ(tube.GetExpectedDamage(7, 0, 0), 0.0f);
    // Only a die of 1 hits in bracket 5, so the greatest damage is 8 and the least 0.
    EXPECT_EQ(tube.GetMaxDamage(5), 8.0f);
    EXPECT_EQ(tube.GetMinDamage(5), 0.0f);
}

// The tube is charged and in range, so the flag alone accounts for the refusal.
TEST_F(QuellonTube, AShootToDisableFlagRefusesAfterTheTarget)
{
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType);
    tube.SetCharges(4.0f);
    SetRange(25.0f);
    tube.SetByteFlag(tBaseWeapon::kShootToDisableFlag);
    EXPECT_EQ(tube.Fire(false), tBaseWeapon::kNotAllowed);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(QuellonTube, TheFeedbackSeedComesFromTheEntitySequence)
{
    fServices.fEntityRandomScript = {0x1234, 0x0042};
    auto& tube = Add<tQuellonTube>(tQuellonTube::kShipType);
    tube.SetCharges(4.0f);
    SetRange(10.0f);
    Dice({1, 1});
    ASSERT_EQ(tube.Fire(false), tBaseWeapon::kFired);
    ASSERT_EQ(fServices.fShipDamage.size(), 1u);
    // Two draws make the seed, the first as the high 16 bits: 0x1234 and 0x0042 give 0x12340042.
    // The torpedo's own dice are scripted apart, so exactly two entity draws are expected.
    EXPECT_EQ(fServices.fShipDamage[0].fSeed, (0x1234u << 16) + 0x0042u);
    EXPECT_EQ(fServices.fEntityRandomDraws, 2u);
}

}  // namespace
