// The shields and their generator: the minimum level, raising, lowering and
// reinforcing on the group's updates, the nebula, damage on one place, all places and
// the weakest, the visiting orders, the sounds by race and the set's getters.
#include "shipsys/systems/ShieldGroup.h"

#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/testing/ShieldTestSupport.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/SystemProbe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using nShipSysTest::ShieldKindOf;
using nShipSysTest::tShieldSet;

// Drives a shield group, built over fake ship services, with orders, power and hits, and checks
// the health, charge, capacitor and sounds that follow. Raise, lower and reinforcement orders
// leave a standing state as it is until a later UpdateShields, whose step is the time that passes,
// so the tests give an order, update and then check. Most ships here have size class 3: the first
// 2 points of power pay the minimum and what is given beyond that fills the capacitor. Levels,
// damage, visiting orders and sounds are tables of cases run by one test body each, and spy
// classes near the end record which shields and codes the group visits.
constexpr std::initializer_list<int32_t> kSixPlaces = {0, 1, 2, 3, 4, 5};

// Minimum level.

struct tMinimumCase {
    const char* fName;
    int32_t fSizeClass;
    bool fNebula;
    // The expected level after the nebula's limit of 1: class 1 drops from 6 to 1, while class 5
    // stays at 0 because the limit never lifts a level.
    float fMinimum;
};

class ShieldMinimum : public testing::TestWithParam<tMinimumCase> {};

// The first GetMinShieldLevel call computes the level and the second must answer the kept one,
// although size class and nebula have both changed by then. That is why the services are set
// before the group is asked anything.
TEST_P(ShieldMinimum, FollowsTheSizeClassAndTheNebula)
{
    tShieldSet ship(GetParam().fSizeClass);
    ship.fServices.fNebulaActive = GetParam().fNebula;
    tShieldGroup& group = ship.Make({0}, 640);
    EXPECT_EQ(group.GetMinShieldLevel(), GetParam().fMinimum);
    // Fixed at first use.
    ship.fServices.fSizeClass = 1;
    ship.fServices.fNebulaActive = !GetParam().fNebula;
    EXPECT_EQ(group.GetMinShieldLevel(), GetParam().fMinimum);
    // Nothing has been drawn yet, so the charge of 0 meets the minimum just where the minimum is
    // 0.
    EXPECT_EQ(group.HasMinimumCharge(), GetParam().fMinimum == 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Shields, ShieldMinimum,
                         testing::Values(tMinimumCase{"Class1", 1, false, 6.0f}, tMinimumCase{"Class2", 2, false, 4.0f},
                                         tMinimumCase{"Class3", 3, false, 2.0f}, tMinimumCase{"Class4", 4, false, 1.0f},
                                         tMinimumCase{"Class0", 0, false, 0.0f}, tMinimumCase{"Class5", 5, false, 0.0f},
                                         tMinimumCase{"Class6", 6, false, 0.0f}, tMinimumCase{"Class7", 7, false, 0.0f},
                                         tMinimumCase{"Class1InANebula", 1, true, 1.0f},
                                         tMinimumCase{"Class4InANebula", 4, true, 1.0f},
                                         tMinimumCase{"Class5InANebula", 5, true, 0.0f}),
                         CaseName<tMinimumCase>);

// Raising, lowering, reinforcing.

TEST(Shields, ASizeClassThreeShipGivenOneAndAHalfNeverRaisesAShield)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make(kSixPlaces, 640);
    // 1.5 is below the minimum of 2 for size class 3, so RaiseWith answers 0.
    EXPECT_EQ(ship.RaiseWith(1.5f), 0);
    EXPECT_EQ(group.CountShieldsUp(), 0);
    // The raise is not cancelled by the lack of power: the shield's change stays pending, ready to
    // finish once the generator draws its minimum.
    EXPECT_TRUE(group.GetShield(0)->IsSwitchingOnLine());
}

// As the power step gives it: what is available, at most what the generator asks for.
TEST(Shields, AGeneratorGivenAtMostItsRequestRaisesOnlyWithTheMinimumAvailable)
{
    // The two values lie on either side of the minimum of 2: 1.5 must leave all shields down, and
    // exactly 2 must raise all six.
    for (const float available : {1.5f, 2.0f}) {
        tShieldSet ship;
        tShieldGroup& group = ship.Make(kSixPlaces, 640);
        group.RaiseShields();
        // The request starts at 0, so the first update is given no power and the charge still has
        // to climb from there. It climbs by step × 4 × minimum, here 0.125 × 4 × 2 = 1 an update,
        // and 40 updates make 5 turns, far more than the climb and the shields' timers need.
        for (int32_t update = 0; update < 40; ++update)
            group.UpdateShields(std::min(available, group.GetRequestedChargePerTurn()), 0.125f);
        EXPECT_EQ(group.CountShieldsUp(), available < 2.0f ? 0 : 6) << available;
    }
}

// The wait must be strictly longer than 0.25 of a turn. The step of 0.25 has an exact float value,
// so the check at the limit does not hang on rounding, and the further 0.001 is what carries the
// timer past it.
TEST(Shields, GivenTwoAWantedShieldComesUpAfterMoreThanAQuarterTurnAndNotAtIt)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make(kSixPlaces, 640);
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    EXPECT_EQ(group.CountShieldsUp(), 6);
    EXPECT_TRUE(group.HasMinimumCharge());

    // The generator draws its minimum already; the fore shield goes down and up again.
    tShieldSystem& fore = *group.GetShield(0);
    // With the minimum already drawn, only the shield's own timer can hold it back, so the test
    // measures that timer and not the climb of the charge.
    fore.Lower();
    group.UpdateShields(2.0f, 0.125f);
    ASSERT_FALSE(fore.IsUp());
    fore.Raise();
    group.UpdateShields(2.0f, 0.25f);
    EXPECT_FALSE(fore.IsUp());
    EXPECT_TRUE(fore.IsSwitchingOnLine());
    group.UpdateShields(2.0f, 0.001f);
    EXPECT_TRUE(fore.IsUp());
    EXPECT_FALSE(fore.IsSwitchingOnLine());
    // The counters must agree in the same update in which the shield comes up, not one update
    // later.
    EXPECT_EQ(group.GetCounters().fNumberOnline, 6);
}

TEST(Shields, ALowerTakesEffectAtTheNextUpdate)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0, 3}, 640);
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    // Takes the change left by the raise. Without this the check after the fall would pass even if
    // the fall had marked nothing.
    ASSERT_TRUE(group.TakeShieldsChanged());
    group.GetShield(3)->Lower();
    // Lower only withdraws the wish to stand; the shield goes down in UpdateShields, and even a
    // step of 0.001 is enough because a fall has no quarter-turn wait.
    EXPECT_TRUE(group.GetShield(3)->IsUp());
    group.UpdateShields(2.0f, 0.001f);
    EXPECT_FALSE(group.GetShield(3)->IsUp());
    EXPECT_TRUE(group.GetShield(0)->IsUp());
    EXPECT_TRUE(group.TakeShieldsChanged());
    // Reading the mark clears it, so each change is reported to one caller only.
    EXPECT_FALSE(group.TakeShieldsChanged());
}

TEST(Shields, TheAISettingRaisesEveryShieldAndIsRemembered)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make(kSixPlaces, 640);
    ASSERT_FALSE(group.IsAIMode());
    ASSERT_FALSE(group.IsTrueOnline());
    group.SetAIMode();
    EXPECT_TRUE(group.IsAIMode());
    EXPECT_TRUE(group.IsTrueOnline());
    for (int32_t place : kSixPlaces)
        EXPECT_TRUE(group.GetShield(place)->IsWantedOnLine()) << place;
    // The limit of 100 updates ends the loop if the shields never rise, so a failure shows as a
    // failed check and not as a test that hangs.
    for (int32_t update = 0; update < 100 && group.CountShieldsUp() == 0; ++update)
        group.UpdateShields(2.0f, 0.125f);
    EXPECT_GT(group.CountShieldsUp(), 0);
}

TEST(Shields, TheSetsGeneralReinforcementBecomesTheGeneratorsLevelAndRaisesItsRequest)
{
    tShieldSet bare;
    // A set without a shield group must accept the call and do nothing with it.
    bare.fSet.SetGeneralReinforcement(5.0f);  // no generator: nothing to feed
    tShieldSet ship;
    tShieldGroup& group = ship.Make(kSixPlaces, 640);
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    // 50 updates of 0.125 let the charge settle at its target. The power of 20 lies well above
    // both targets, 2 and later 2 + 6 = 8, so the power given never caps the charge.
    for (int32_t update = 0; update < 50; ++update)
        group.UpdateShields(20.0f, 0.125f);
    const float without = group.GetRequestedChargePerTurn();
    ship.fSet.SetGeneralReinforcement(6.0f);
    EXPECT_FLOAT_EQ(group.GetDesiredReinforcementLevel(), 6.0f);
    for (int32_t update = 0; update < 50; ++update)
        group.UpdateShields(20.0f, 0.125f);
    EXPECT_FLOAT_EQ(group.GetRequestedChargePerTurn(), without + 6.0f);
    // A level that is not finite is ignored, so the 6 set before stays.
    ship.fSet.SetGeneralReinforcement(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(group.GetDesiredReinforcementLevel(), 6.0f);
}

TEST(Shields, AStandingShieldWithNoHealthFallsAtItsNextUpdateWithTheDropSound)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0, 1}, 640);
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    group.TakeShieldsChanged();
    // Drops the sound of the raise, so that the list checked below can hold only what the fall
    // plays.
    ship.fServices.fSounds.clear();

    tShieldSystem& fore = *group.GetShield(0);
    // Taking all health does not lower the shield by itself. Until the next update it is still up,
    // yet CountShieldsUp leaves it out because that count also asks for health above 0.
    fore.RemoveHealth(640);
    EXPECT_TRUE(fore.IsUp());
    EXPECT_EQ(group.CountShieldsUp(), 1);  // up, but with no health
    group.UpdateShields(2.0f, 0.001f);
    EXPECT_FALSE(fore.IsUp());
    EXPECT_EQ(ship.fServices.fSounds, (std::vector<int32_t>{101}));
    EXPECT_TRUE(group.TakeShieldsChanged());
    // A shield without health cannot come up.
    fore.Raise();
    EXPECT_FALSE(fore.IsSwitchingOnLine());
}

TEST(Shields, ReinforcementFlipsAfterMoreThanAQuarterTurn)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0}, 640);
    tShieldSystem& fore = *group.GetShield(0);
    // Shields are built reinforced, so the first order that can change anything is to take the
    // reinforcement away.
    ASSERT_TRUE(fore.IsReinforced());
    group.UnreinforceAllShields();
    // The same strict limit as for raising: at exactly 0.25 the change is still pending, and the
    // next 0.001 completes it.
    group.UpdateShields(2.0f, 0.25f);
    EXPECT_TRUE(fore.IsReinforced());
    EXPECT_TRUE(fore.IsSwitchingReinforced());
    group.UpdateShields(2.0f, 0.001f);
    EXPECT_FALSE(fore.IsReinforced());
    EXPECT_FALSE(fore.IsSwitchingReinforced());

    // A request for what the shield is already cancels a pending change.
    group.ReinforceShield(kKindForeShield);
    group.UnreinforceShield(kKindForeShield);
    EXPECT_FALSE(fore.IsSwitchingReinforced());
    // A whole turn is four times the wait, so a change that had only been hidden and not cancelled
    // would show here.
    group.UpdateShields(2.0f, 1.0f);
    EXPECT_FALSE(fore.IsReinforced());
}

TEST(Shields, InAnActiveNebulaTheFirstUpdateMakesAllSixStrongAndClassOneNeedsOne)
{
    tShieldSet ship(1);
    ship.fServices.fNebulaActive = true;
    tShieldGroup& group = ship.Make(kSixPlaces, 100);
    // Neither power nor time is needed: an update with both at 0 already lifts the six shields
    // from 100 to 320, in maximum and in health.
    group.UpdateShields(0.0f, 0.0f);
    for (int32_t place = 0; place < tShieldGroup::kPlaces; ++place) {
        EXPECT_EQ(group.GetShield(place)->GetMaxHealth(), 320) << place;
        EXPECT_EQ(group.GetShield(place)->GetHealth(), 320) << place;
    }
    EXPECT_EQ(group.GetHealth(), 6 * 320);
    EXPECT_EQ(group.GetMaxHealth(), 6 * 320);
    // The nebula brings the minimum of class 1 down from 6 to 1, so a power of 1 is enough to
    // raise all six.
    EXPECT_GT(ship.RaiseWith(1.0f), 0);
    EXPECT_EQ(group.CountShieldsUp(), 6);

    // Once only: a later repair of the strengths stays.
    group.SetShieldStrengths({640, 640, 640, 640, 640, 640});
    // The nebula's strength is applied at the first update only. Applying it at each one would
    // overwrite strengths set later, here the 640.
    group.UpdateShields(1.0f, 0.1f);
    EXPECT_EQ(group.GetShield(0)->GetHealth(), 640);
}

// An update draws one scaled number per present shield, even for shields that are down, while
// damage and raising draw none. The sequence is shared, so one draw more or less here would shift
// the numbers that all later users get.
TEST(Shields, EachUpdateDrawsOnceForEveryShieldFromTheSharedSequence)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0, 2, 4}, 640);
    const uint32_t before = ship.fServices.fSequence.fScaledDraws;
    group.UpdateShields(2.0f, 0.1f);
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, before + 3);
    group.TakeShieldDamage(0x40, 30);
    group.RaiseShields();
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, before + 3);
}

TEST(Shields, StrengthsAreWholeAndNeverNegativeAndOnlyThoseUpAreReported)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0, 1, 2}, 640);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Places 3 to 5 have no shield, so their 300 goes nowhere and the group's maximum is the 100
    // of the fore shield alone.
    group.SetShieldStrengths({100.75f, -5.0f, nan, 300.0f, 300.0f, 300.0f});
    EXPECT_EQ(group.GetShield(0)->GetMaxHealth(), 100);
    EXPECT_EQ(group.GetShield(0)->GetHealth(), 100);
    EXPECT_EQ(group.GetShield(1)->GetMaxHealth(), 0);
    EXPECT_EQ(group.GetShield(2)->GetMaxHealth(), 0);
    EXPECT_EQ(group.GetMaxHealth(), 100);

    tShieldGroup::tStrengths strengths;
    group.GetShieldStrengths(strengths);
    // All are down, so even the fore shield with its 100 is reported as 0.
    EXPECT_EQ(strengths, (tShieldGroup::tStrengths{0, 0, 0, 0, 0, 0}));
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    group.GetShieldStrengths(strengths);
    // Places 1 and 2 stay at 0 after the raise because they have no health to stand with.
    EXPECT_EQ(strengths, (tShieldGroup::tStrengths{100, 0, 0, 0, 0, 0}));
}

// Strength and reinforcement levels.

struct tLevelCase {
    const char* fName;
    int32_t fHealth;
    float fPower;  // given every update: the capacitor is power - 2
    // With one reinforced shield each capacitor point is worth 64 units, so a power of 6 gives (6
    // - 2) × 64 = 256.
    int32_t fReinforcement;
    int32_t fStrengthLevel;
    int32_t fReinforcementLevel;
};

class ShieldLevels : public testing::TestWithParam<tLevelCase> {};

TEST_P(ShieldLevels, FollowHealthAndReinforcement)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0}, GetParam().fHealth);
    ASSERT_GT(ship.RaiseWith(GetParam().fPower), 0);
    const tShieldSystem& fore = *group.GetShield(0);
    EXPECT_EQ(group.GetShieldReinforcement(kKindForeShield), GetParam().fReinforcement);
    // Strength is health and reinforcement together: in the case Reinforcement640 it is 640 + 640
    // = 1280, which lifts the strength level from 3 to 5.
    EXPECT_EQ(fore.GetStrength(), static_cast<float>(GetParam().fHealth + GetParam().fReinforcement));
    EXPECT_EQ(fore.GetStrengthLevel(), GetParam().fStrengthLevel);
    EXPECT_EQ(group.GetShieldLevel(0), GetParam().fStrengthLevel);
    EXPECT_EQ(fore.GetReinforcementLevel(), GetParam().fReinforcementLevel);
}

INSTANTIATE_TEST_SUITE_P(Shields, ShieldLevels,
                         testing::Values(tLevelCase{"Health64", 64, 2.0f, 0, 1, 0},
                                         tLevelCase{"Health256", 256, 2.0f, 0, 1, 0},
                                         tLevelCase{"Health640", 640, 2.0f, 0, 3, 0},
                                         tLevelCase{"Reinforcement64", 640, 3.0f, 64, 3, 1},
                                         tLevelCase{"Reinforcement256", 640, 6.0f, 256, 3, 2},
                                         tLevelCase{"Reinforcement640", 640, 12.0f, 640, 5, 3},
                                         tLevelCase{"AtMostTen", 3200, 2.0f, 0, 10, 0}),
                         CaseName<tLevelCase>);

// 63 is one unit below the least health that counts, half a box of 64. Such a shield can come up,
// but it has no strength or level and does not count as reinforced, so the 2 points in the
// capacitor add nothing to it. An absent place and a place out of range answer level 0 as well.
TEST(Shields, ShieldsBelowHalfABoxOrDownHaveNoStrength)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0, 1}, 63);
    EXPECT_EQ(group.GetShieldLevel(0), 0);
    ASSERT_GT(ship.RaiseWith(4.0f), 0);
    EXPECT_EQ(group.GetShield(0)->GetStrength(), 0.0f);
    EXPECT_EQ(group.GetShieldLevel(0), 0);
    EXPECT_EQ(group.CountReinforcedShields(), 0);
    EXPECT_FALSE(group.IsShieldReinforced(kKindForeShield));
    EXPECT_EQ(group.GetShieldLevel(2), 0);
    EXPECT_EQ(group.GetShieldLevel(-1), 0);
}

// Damage.

struct tDamageCase {
    const char* fName;
    std::vector<int32_t> fHealth;  // by place, 0: no shield
    float fPower;                  // raised with it: the capacitor is power - 2
    bool fUnreinforced;
    int32_t fDownPlace;  // lowered before the hit, -1: none
    int32_t fCode;
    int32_t fDamage;
    // What TakeShieldDamage must answer, that is, the part that reaches the ship.
    int32_t fPassed;
    // Health lost by each place. An absent shield counts as having lost 0.
    std::vector<int32_t> fLost;  // by place
    float fCapacitorAfter;
};

class ShieldDamage : public testing::TestWithParam<tDamageCase> {};

// The order matters: the reinforcement is taken away before the raise, one long update lets timers
// and charge settle, and a single shield is lowered only after that, since an earlier lowering
// would be undone by the raise.
TEST_P(ShieldDamage, TakesWholeNumbersAndPassesTheRest)
{
    const tDamageCase& c = GetParam();
    tShieldSet ship;
    std::vector<tSystemDescriptor> descriptors;
    for (int32_t place = 0; place < tShieldGroup::kPlaces; ++place) {
        if (c.fHealth[place] > 0)
            descriptors.push_back(WholeSystem(ShieldKindOf(place), c.fHealth[place]));
    }
    tShieldGroup& group = ship.MakeFrom(descriptors);
    if (c.fUnreinforced)
        group.UnreinforceAllShields();
    ASSERT_GT(ship.RaiseWith(c.fPower), 0);
    // Half a turn is past the quarter-turn wait of a reinforcement change, and it lets the charge
    // climb by up to 0.5 × 4 × 2 = 4, more than the minimum of 2.
    group.UpdateShields(c.fPower, 0.5f);
    if (c.fDownPlace >= 0) {
        group.GetShield(c.fDownPlace)->Lower();
        group.UpdateShields(c.fPower, 0.001f);
    }
    // No reinforcement level was asked for, so the charge rests at the minimum and the capacitor
    // holds exactly power - 2, as the table assumes.
    ASSERT_EQ(group.GetRequestedChargePerTurn(), 2.0f);

    EXPECT_EQ(group.TakeShieldDamage(c.fCode, c.fDamage), c.fPassed);
    for (int32_t place = 0; place < tShieldGroup::kPlaces; ++place) {
        const tShieldSystem* shield = group.GetShield(place);
        const int32_t lost = shield != nullptr ? c.fHealth[place] - shield->GetHealth() : 0;
        EXPECT_EQ(lost, c.fLost[place]) << place;
    }
    EXPECT_FLOAT_EQ(group.GetReinforcementCapacitor(), c.fCapacitorAfter);
}

const std::vector<int32_t> kSix640 = {640, 640, 640, 640, 640, 640};
const std::vector<int32_t> kNone = {0, 0, 0, 0, 0, 0};

// In a single hit health and reinforcement count in steps of 64: a shield of 100 stops 64 of 150,
// passes 86 and is emptied, and a reinforcement of 96 stops 64, leaving 86 to health. A hit on all
// six is divided in whole numbers and the remainder is dropped: 100 gives 16 each. With six
// reinforced a point is worth 32, so a capacitor of 2 takes 64 of 96 and the other 32 cost 5 each.
// Weakest passes use weights: 17 is one pass of 10, then 1, 1 and 5.
INSTANTIATE_TEST_SUITE_P(
    Shields, ShieldDamage,
    testing::Values(
        tDamageCase{"OneUnreinforcedShieldOf100Takes150",
                    {100, 0, 0, 0, 0, 0},
                    2.0f,
                    true,
                    -1,
                    1,
                    150,
                    86,
                    {100, 0, 0, 0, 0, 0},
                    0.0f},
        tDamageCase{"OneReinforcedShieldWithACapacitorOfTwoTakes100",
                    {640, 0, 0, 0, 0, 0},
                    4.0f,
                    false,
                    -1,
                    1,
                    100,
                    0,
                    kNone,
                    2.0f - 100.0f / 64.0f},
        tDamageCase{"AReinforcementBelowTheHitPassesItsMultipleOf64",
                    {640, 0, 0, 0, 0, 0},
                    3.5f,
                    false,
                    -1,
                    1,
                    150,
                    0,
                    {86, 0, 0, 0, 0, 0},
                    0.0f},
        tDamageCase{
            "AllShieldsTake100As16Each", kSix640, 2.0f, false, -1, 0x3f, 100, 0, {16, 16, 16, 16, 16, 16}, 0.0f},
        tDamageCase{"AllUnreinforcedShieldsTake100As16Each",
                    kSix640,
                    2.0f,
                    true,
                    -1,
                    0x3f,
                    100,
                    0,
                    {16, 16, 16, 16, 16, 16},
                    0.0f},
        tDamageCase{"AllShieldsWithReinforcementLeaveTheirPartsToTheCapacitor", kSix640, 4.0f, false, -1, 0x3f, 60, 0,
                    kNone, 2.0f - 60.0f / 32.0f},
        tDamageCase{"AllShieldsShareWhatTheCapacitorCannotTake",
                    kSix640,
                    4.0f,
                    false,
                    -1,
                    0x3f,
                    96,
                    0,
                    {5, 5, 5, 5, 5, 5},
                    0.0f},
        tDamageCase{"AllShieldsPassTheAbsentAndFallenParts",
                    {640, 640, 0, 640, 640, 640},
                    2.0f,
                    true,
                    1,
                    0x3f,
                    60,
                    20,
                    {10, 0, 0, 10, 10, 10},
                    0.0f},
        tDamageCase{"TheWeakestOfSixTakesFivePerPassEachOtherOne",
                    {640, 640, 320, 640, 640, 640},
                    2.0f,
                    false,
                    -1,
                    0x40,
                    10,
                    0,
                    {1, 1, 5, 1, 1, 1},
                    0.0f},
        tDamageCase{"TheWeakestOfSixOverTwoPasses",
                    {640, 640, 320, 640, 640, 640},
                    2.0f,
                    false,
                    -1,
                    0x40,
                    17,
                    0,
                    {2, 2, 10, 1, 1, 1},
                    0.0f},
        tDamageCase{"WeakestShieldsAllAlikeAreAllShields",
                    kSix640,
                    2.0f,
                    false,
                    -1,
                    0x40,
                    60,
                    0,
                    {10, 10, 10, 10, 10, 10},
                    0.0f},
        tDamageCase{"CodeThreeNamesNoShield", kSix640, 2.0f, false, -1, 3, 100, 100, kNone, 0.0f},
        tDamageCase{"AnAbsentShieldPassesAll", {640, 0, 0, 0, 0, 0}, 2.0f, false, -1, 2, 100, 100, kNone, 0.0f},
        tDamageCase{"AFallenShieldPassesAll", {640, 640, 0, 0, 0, 0}, 2.0f, false, 1, 2, 100, 100, kNone, 0.0f},
        tDamageCase{"NoDamagePassesNothing", kSix640, 4.0f, false, -1, 1, 0, 0, kNone, 2.0f},
        tDamageCase{"NegativeDamagePassesNothing", kSix640, 4.0f, false, -1, 0x3f, -60, 0, kNone, 2.0f}),
    CaseName<tDamageCase>);

// With no shield there is no weakest one to choose and no share to hand out, so the whole hit must
// come back and the passes must still end.
TEST(Shields, WeakestShieldDamageWithoutShieldsPassesAll)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({}, 640);
    EXPECT_EQ(group.TakeShieldDamage(0x40, 50), 50);
    EXPECT_EQ(group.TakeShieldDamage(0x3f, 60), 60);
}

TEST(Shields, AHitThatEmptiesTheCapacitorLowersTheChargeToTheMinimum)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0}, 640);
    // Asks for a charge above the minimum, 2 + 2 = 4. Without it the charge would rest at 2 and a
    // hit would have nothing to lower.
    group.SetDesiredReinforcementLevel(2.0f);
    ASSERT_GT(ship.RaiseWith(4.0f), 0);
    // A full turn lets the charge climb by up to 1 × 4 × 2 = 8, enough to reach 4.
    group.UpdateShields(4.0f, 1.0f);
    ASSERT_EQ(group.GetRequestedChargePerTurn(), 4.0f);
    group.TakeShieldDamage(1, 64);  // costs 1 point of 2
    EXPECT_FLOAT_EQ(group.GetRequestedChargePerTurn(), 3.0f);
    // The capacitor has 1 point left, worth 64 units, and the shield's health takes the rest. The
    // charge falls with the capacitor but stops at the minimum, 2.
    group.TakeShieldDamage(1, 500);
    EXPECT_FLOAT_EQ(group.GetRequestedChargePerTurn(), 2.0f);
    EXPECT_EQ(group.GetReinforcementCapacitor(), 0.0f);
}

// Visiting orders.

struct tVisitLog {
    std::vector<int32_t> fPlaces;
    // Code and damage of each TakeShieldDamage call in call order, the group's calls to itself
    // included.
    std::vector<std::pair<int32_t, int32_t>> fHits;
};

// A shield that notes its place before each order or update and then does the real work, so the
// recorded run behaves like a normal one. It keeps only a reference to the log, which must
// therefore outlive the shield; the tests declare the log before the group for that reason.
class tSpyShield : public tShieldSystem {
public:
    tSpyShield(tShipSystems* owner, tShieldGroup* group, const tSystemDescriptor& descriptor, tVisitLog& log)
        : tShieldSystem(owner, group, &descriptor),
          fLog(log)
    {
    }
    void RequestReinforce() override { Visit(), tShieldSystem::RequestReinforce(); }
    void RequestUnreinforce() override { Visit(), tShieldSystem::RequestUnreinforce(); }
    void Raise() override { Visit(), tShieldSystem::Raise(); }
    void Lower() override { Visit(), tShieldSystem::Lower(); }
    void UpdateShield(float step, float charge, tShieldCounters& counters) override
    {
        Visit();
        tShieldSystem::UpdateShield(step, charge, counters);
    }

private:
    void Visit() { fLog.fPlaces.push_back(tShieldGroup::PlaceOfKind(GetKind())); }
    tVisitLog& fLog;
};

class tSpyGroup : public tShieldGroup {
public:
    // The base is given no descriptors and so makes no shields of its own, which leaves all six
    // places free for the spies. AddShield refuses a place already taken, but each place is filled
    // once here, so its answer can be ignored.
    tSpyGroup(tShipSystems* owner, tVisitLog& log) : tShieldGroup(owner, nullptr, nullptr, 0), fLog(log)
    {
        for (int32_t place = 0; place < kPlaces; ++place) {
            // The left aft shield gets half the health of the others, so that damage on the
            // weakest has one clear target.
            const tSystemDescriptor descriptor = WholeSystem(ShieldKindOf(place), place == 4 ? 320 : 640);
            AddShield(new tSpyShield(owner, this, descriptor, log));
        }
    }
    // The group deals out damage on the weakest through this same virtual method, one call per
    // place bit, so the override sees each part as well as the outer call.
    int32_t TakeShieldDamage(int32_t code, int32_t damage) override
    {
        fLog.fHits.emplace_back(code, damage);
        return tShieldGroup::TakeShieldDamage(code, damage);
    }

private:
    tVisitLog& fLog;
};

struct tOrderCase {
    const char* fName;
    // A plain function pointer; the lambdas of the table capture nothing and so convert to it.
    void (*fOrder)(tShieldGroup&);
    std::vector<int32_t> fPlaces;
};

class ShieldOrders : public testing::TestWithParam<tOrderCase> {};

// Fore, right fore, left fore, aft, right aft, left aft for the orders; fore, left fore,
// right fore, aft, left aft, right aft for the update.
TEST_P(ShieldOrders, VisitThePlacesInTheirOrder)
{
    nShipSysTest::tFakeShipServices services;
    nShipSysTest::tServicesOwner owner(services);
    tVisitLog log;
    tSpyGroup group(&owner, log);
    // Forgets visits made while the group was built, so only those of the order under test remain.
    log.fPlaces.clear();
    GetParam().fOrder(group);
    EXPECT_EQ(log.fPlaces, GetParam().fPlaces);
}

// Each order visits a place once. The update has an order of its own, and it decides which shield
// gets which draw of the shared sequence, so changing it would change results even where each
// shield's own work stays the same.
INSTANTIATE_TEST_SUITE_P(
    Shields, ShieldOrders,
    testing::Values(tOrderCase{"Raise", [](tShieldGroup& g) { g.RaiseShields(); }, {0, 1, 5, 3, 2, 4}},
                    tOrderCase{"Lower", [](tShieldGroup& g) { g.LowerShields(); }, {0, 1, 5, 3, 2, 4}},
                    tOrderCase{"Reinforce", [](tShieldGroup& g) { g.ReinforceAllShields(); }, {0, 1, 5, 3, 2, 4}},
                    tOrderCase{"Unreinforce", [](tShieldGroup& g) { g.UnreinforceAllShields(); }, {0, 1, 5, 3, 2, 4}},
                    tOrderCase{"Update", [](tShieldGroup& g) { g.UpdateShields(2.0f, 0.1f); }, {0, 5, 1, 3, 4, 2}}),
    CaseName<tOrderCase>);

TEST(Shields, WeakestShieldPassesGoInPlaceOrder)
{
    nShipSysTest::tFakeShipServices services;
    nShipSysTest::tServicesOwner owner(services);
    tVisitLog log;
    tSpyGroup group(&owner, log);
    group.RaiseShields();
    // Four steps of 0.125 make half a turn: the charge gains 1 an update and reaches 2 after two,
    // and the shields' wait of over 0.25 is past as well.
    for (int32_t update = 0; update < 4; ++update)
        group.UpdateShields(2.0f, 0.125f);
    ASSERT_EQ(group.CountShieldsUp(), 6);
    log.fHits.clear();
    // The left aft shield is the weakest: weight 5, the others 1.
    EXPECT_EQ(group.TakeShieldDamage(0x40, 12), 0);
    // The first entry is the test's own call. The first pass hands out 1 + 1 + 1 + 1 + 5 + 1 = 10,
    // and the last 2 units go to places 0 and 1 as a second pass begins. Place order, not
    // weakness, decides who is visited first.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0x40, 12}, {1, 1},    {2, 1}, {4, 1}, {8, 1},
                                                               {0x10, 5},  {0x20, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(log.fHits, expected);
}

// Sounds.

struct tSoundCase {
    const char* fName;
    int32_t fRace;
    int32_t fRaise;
    int32_t fDrop;
};

class ShieldSounds : public testing::TestWithParam<tSoundCase> {};

TEST_P(ShieldSounds, FollowTheRace)
{
    tShieldSet ship;
    // Set before the raise, because the raise already plays a sound that depends on the race.
    ship.fServices.fRace = GetParam().fRace;
    tShieldGroup& group = ship.Make({0}, 640);
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    group.LowerShields();
    group.UpdateShields(2.0f, 0.001f);
    // One shield raised and lowered plays exactly two sounds, and the drop sound comes with the
    // update after LowerShields.
    EXPECT_EQ(ship.fServices.fSounds, (std::vector<int32_t>{GetParam().fRaise, GetParam().fDrop}));
    EXPECT_EQ(ShieldRaiseSound(GetParam().fRace), GetParam().fRaise);
    EXPECT_EQ(ShieldDropSound(GetParam().fRace), GetParam().fDrop);
}

// Races 8 and -1 lie outside the races with sounds of their own and get the same pair as race 0.
INSTANTIATE_TEST_SUITE_P(Shields, ShieldSounds,
                         testing::Values(tSoundCase{"Race0", 0, 100, 101}, tSoundCase{"Race3", 3, 108, 109},
                                         tSoundCase{"Race6", 6, 135, 136}, tSoundCase{"Race7", 7, 137, 138},
                                         tSoundCase{"Race8", 8, 100, 101}, tSoundCase{"RaceMinus1", -1, 100, 101}),
                         CaseName<tSoundCase>);

TEST(Shields, DropAndRaiseTakesAStandingShieldDownAtOnceAndRaisesItAgain)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0}, 640);
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    group.TakeShieldsChanged();
    ship.fServices.fSounds.clear();
    tShieldSystem& fore = *group.GetShield(0);
    // Unlike Lower this does not wait for an update: the shield is down, the change marked and the
    // drop sound played on return, while the wish to stand stays and the new raise is pending.
    fore.DropAndRaise();
    EXPECT_FALSE(fore.IsUp());
    EXPECT_TRUE(fore.IsSwitchingOnLine());
    EXPECT_TRUE(fore.IsWantedOnLine());
    EXPECT_TRUE(group.TakeShieldsChanged());
    EXPECT_EQ(ship.fServices.fSounds, (std::vector<int32_t>{101}));
    // One update past the quarter turn is enough because the generator stayed on and still draws
    // its minimum.
    group.UpdateShields(2.0f, 0.3f);
    EXPECT_TRUE(fore.IsUp());
}

TEST(Shields, RepairOfAWantedFallenShieldStartsItsRaise)
{
    tShieldSet ship;
    tShieldGroup& group = ship.Make({0}, 640);
    ASSERT_GT(ship.RaiseWith(2.0f), 0);
    tShieldSystem& fore = *group.GetShield(0);
    fore.RemoveHealth(640);
    group.UpdateShields(2.0f, 0.001f);
    ASSERT_FALSE(fore.IsUp());
    // No new Raise is needed: the shield lost its health but not the wish to stand, so the first
    // repaired health starts its timer.
    fore.RepairHalfBox();
    EXPECT_TRUE(fore.IsSwitchingOnLine());
    // The generator went off with the last shield; the raise switches it on again and
    // the shield stands once it draws the minimum.
    group.UpdateShields(2.0f, 0.3f);
    // The timer has run out, but the charge reaches the minimum only in this update, so the shield
    // has to wait for the next one.
    EXPECT_FALSE(fore.IsUp());
    EXPECT_TRUE(group.IsTrueOnline());
    group.UpdateShields(2.0f, 0.001f);
    EXPECT_TRUE(fore.IsUp());
    // On line only while wanted.
    fore.Lower();
    group.UpdateShields(2.0f, 0.001f);
    fore.SetOnLine();
    EXPECT_FALSE(fore.IsUp());
}

// The set.

TEST(Shields, TheCruiserHasAGroupAt28WithSixShieldsOfItsRow)
{
    nShipSysTest::tFakeShipServices services;
    tShipSystemsExt set(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(set, nShipRows::Cruiser());
    tShieldGroup* group = set.GetShieldGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(set.GetSystem(tShipSystemsExt::kShieldGroupIndex), group);
    EXPECT_EQ(group->GetKind(), kKindShieldGenerator);
    EXPECT_EQ(group->GetPowerPriority(), 60);
    EXPECT_EQ(group->GetPowerCategory(), 4);
    // Listed in place order, so that an index into this array is also a place of the group.
    const std::array<tShieldSystem*, 6> getters = {set.GetForeShield(),     set.GetRightForeShield(),
                                                   set.GetRightAftShield(), set.GetAftShield(),
                                                   set.GetLeftAftShield(),  set.GetLeftForeShield()};
    int32_t boxes = 0;
    for (int32_t place = 0; place < tShieldGroup::kPlaces; ++place) {
        const tShieldSystem* shield = group->GetShield(place);
        ASSERT_NE(shield, nullptr);
        EXPECT_EQ(getters[place], shield);
        EXPECT_EQ(shield->GetKind(), ShieldKindOf(place));
        // A box is 128 units. The fore shield has 31 boxes, 3968 units, and each place after it
        // one box more, up to 36; the group's maximum is the sum, 201 × 128 = 25728.
        EXPECT_EQ(shield->GetMaxHealth(), (31 + place) * 128);
        EXPECT_EQ(shield->GetPowerPriority(), 60);
        EXPECT_EQ(shield->GetPowerCategory(), 4);
        EXPECT_EQ(shield->GetRepairImportance(), 1);
        EXPECT_EQ(shield->GetRepairCostPerBox(), 1);
        // Fresh shields are down but already marked as reinforced.
        EXPECT_FALSE(shield->IsStanding());
        EXPECT_TRUE(shield->IsReinforced());
        boxes += 31 + place;
    }
    EXPECT_EQ(group->GetMaxHealth(), boxes * 128);
    EXPECT_EQ(group->GetShield(6), nullptr);
    EXPECT_EQ(group->GetShield(-1), nullptr);
    // The shields are reached through the group and do not fill the set's slot after it.
    EXPECT_EQ(set.GetSystem(29), nullptr);
}

TEST(Shields, AGroupMakesOneShieldPerPlaceAndSkipsOtherKinds)
{
    tShieldSet ship;
    // The first descriptor of a kind wins: the aft shield keeps 256 and the second, with 512, is
    // left out, as is the battery. Two shields remain, with 256 + 128 = 384 units.
    tShieldGroup& group = ship.MakeFrom({WholeSystem(kKindAftShield, 256), WholeSystem(kKindBattery, 128),
                                         WholeSystem(kKindAftShield, 512), WholeSystem(kKindForeShield, 128)});
    EXPECT_EQ(group.GetSubSystems()->mGetCount(), 2u);
    EXPECT_EQ(group.GetShield(3)->GetHealth(), 256);
    EXPECT_EQ(group.GetMaxHealth(), 384);
    EXPECT_EQ(group.GetShield(1), nullptr);
}

}  // namespace
