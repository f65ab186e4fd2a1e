/*
 * Drives the base weapon through a hand-set test weapon and checks its health, charges, arcs,
 * point value, bearing and range brackets. Mounts come either from the fixture's AddWeapon helper,
 * which takes the element count and arc code, or straight from the constructor when the untouched
 * defaults matter. The fixture's fake services supply the ship, its heading and the other
 * entities, so a test changes those and then asks the weapon again. Angles are in units of 8192 to
 * a full turn, and health counts 128 points to a box.
 */
#include "weapons/BaseWeapon.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "weapons/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using nWeaponTest::tHandSetWeapon;

class BaseWeaponTest : public nWeaponTest::tWeaponFixture {};

TEST_F(BaseWeaponTest, ThreeElementsAreThreeBoxesOfHealth)
{
    tHandSetWeapon& weapon = AddWeapon(3);
    // 384 is 3 elements at 128 points each; the last index is 2 because elements count from 0.
    EXPECT_EQ(weapon.GetMaxHealth(), 384);
    EXPECT_EQ(weapon.GetHealth(), 384);
    EXPECT_EQ(weapon.GetWorkingElements(), 3);
    EXPECT_EQ(weapon.GetElementCount(), 3);
    EXPECT_EQ(weapon.GetLastElementIndex(), 2);
}

TEST_F(BaseWeaponTest, ANewWeaponStartsAsOneUnchargedElementWithoutIdentity)
{
    // Made without the AddWeapon helper, so the values below are the constructor's own. Being
    // added at kMount leaves the mount id at -1, and without an arc code there is no arc yet.
    auto* weapon = fSet.AddWeapon(new tHandSetWeapon(&fSet, 0), kMount);
    EXPECT_EQ(weapon->GetMaxHealth(), 128);
    EXPECT_EQ(weapon->GetMaxCharge(), 1.0f);
    EXPECT_EQ(weapon->GetDamagePriority(), 12);
    EXPECT_EQ(weapon->GetShotsLeft(), -1);
    EXPECT_EQ(weapon->GetMountID(), -1);
    EXPECT_EQ(weapon->GetSystemTableIndex(), -1);
    EXPECT_EQ(weapon->GetArcCode(), -1);
    EXPECT_EQ(weapon->GetArcCount(), 0);
    EXPECT_EQ(weapon->GetRangeToTarget(), -1.0f);
    EXPECT_TRUE(weapon->IsSelected());
    EXPECT_EQ(weapon->GetShipIDAtConstruction(), fServices.fShipID);
    EXPECT_EQ(weapon->GetRangeTable()->GetCount(), 0);
}

TEST_F(BaseWeaponTest, LosingAnElementDropsItsChargeAndItsPlaceAmongTheReady)
{
    tHandSetWeapon& weapon = AddWeapon(3);
    weapon.TakeEnergy(100.0f, 1.0f);
    ASSERT_EQ(weapon.GetReadyCount(), 3);
    // 384 - 130 leaves 254: one whole box and 126 points of the second. That is above the half box
    // of 64 an element needs, so two still work and the third loses its charge.
    weapon.RemoveHealth(130);
    weapon.OnElementsLost();
    EXPECT_EQ(weapon.GetHealth(), 254);
    EXPECT_EQ(weapon.GetWorkingElements(), 2);
    EXPECT_EQ(weapon.GetCharge3(), 0.0f);
    EXPECT_EQ(weapon.GetCharge2(), 1.0f);
    EXPECT_EQ(weapon.GetReadyCount(), 2);
}

TEST_F(BaseWeaponTest, AnElementLostUnchargedLeavesTheReadyCount)
{
    tHandSetWeapon& weapon = AddWeapon(3);
    weapon.SetCharges(1.0f, 0.5f, 0.5f);
    // One of the three elements is fully charged, so the count set by hand matches the charges.
    weapon.SetReadyCount(1);
    weapon.DamageHalfBoxes(2);  // a hit removes a box
    EXPECT_EQ(weapon.GetWorkingElements(), 2);
    EXPECT_EQ(weapon.Charges(), (std::array<float, 4>{1.0f, 0.5f, 0.0f, 0.0f}));
    // The lost element held 0.5 and was not among the ready, so the count must stay at 1 instead
    // of dropping with the element.
    EXPECT_EQ(weapon.GetReadyCount(), 1);
}

TEST_F(BaseWeaponTest, ElementsWorkFromHalfABox)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    // 63 and 64 lie on either side of half a 128-point box, the point where an element starts to
    // work.
    weapon.SetHealth(63);
    EXPECT_EQ(weapon.GetWorkingElements(), 0);
    EXPECT_FALSE(weapon.HasAny());
    weapon.SetHealth(64);
    EXPECT_EQ(weapon.GetWorkingElements(), 1);
    EXPECT_TRUE(weapon.HasAny());
}

TEST_F(BaseWeaponTest, DestroyedItGoesOffLineAndRepairedItComesBackInItsMode)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    weapon.SetMode(3);
    weapon.TakeEnergy(100.0f, 1.0f);
    ASSERT_EQ(weapon.GetReadyCount(), 1);
    weapon.DamageHalfBoxes(2);
    EXPECT_EQ(weapon.GetHealth(), 0);
    EXPECT_FALSE(weapon.IsOnLine());
    EXPECT_EQ(weapon.GetReadyCount(), 0);
    EXPECT_EQ(weapon.GetCharge(), 0.0f);
    EXPECT_EQ(weapon.GetChargeRate(), 0.0f);
    // Half a box is enough for the single element to work again, which brings back the line state
    // and the charge rate. The mode set before the loss has to survive it.
    weapon.RepairHalfBox();
    EXPECT_TRUE(weapon.IsOnLine());
    EXPECT_EQ(weapon.GetMode(), 3);
    EXPECT_EQ(weapon.GetChargeRate(), tStandInWeapon::kStandInChargeRate);
}

TEST_F(BaseWeaponTest, TheFiringModeIsTheFamilysModeAndNoWeaponLaunchesSeekers)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    // Set through one name and read through both, then the other way round, to show that the two
    // share one value.
    weapon.SetFiringMode(12);
    EXPECT_EQ(weapon.GetMode(), 12);
    EXPECT_EQ(weapon.GetFiringMode(), 12);
    weapon.SetMode(2);
    EXPECT_EQ(weapon.GetFiringMode(), 2);
    EXPECT_EQ(weapon.GetSeekerLimit(), 0);
}

// One bearing asked of one arc code. The name becomes part of the test's name, so it must be
// unique within the suite.
struct tArcCase {
    const char* fName;
    int32_t fArcCode;
    int16_t fBearing;
    bool fInside;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the struct's raw bytes.
void PrintTo(const tArcCase& value, std::ostream* out)
{
    *out << value.fName;
}

class ArcTest : public nWeaponTest::tWeaponFixture, public testing::WithParamInterface<tArcCase> {};

TEST_P(ArcTest, HoldsTheBearingsOfItsArcs)
{
    tHandSetWeapon& weapon = AddWeapon(1, GetParam().fArcCode);
    EXPECT_EQ(weapon.IsBearingInArc(GetParam().fBearing), GetParam().fInside);
}

// Code 8 runs from 6826 (about 300 degrees) through zero to 1365 (about 60 degrees), so the cases
// cover both ends, the wrap and a full turn of 8192 that counts as zero. Code 22 has two arcs with
// a gap between them, and -1 gives the narrow arc astern, which holds 4096 but not 0.
INSTANTIATE_TEST_SUITE_P(Bearings, ArcTest,
                         testing::Values(tArcCase{"FullTurnFA", 8, 8192, true}, tArcCase{"ZeroFA", 8, 0, true},
                                         tArcCase{"StartFA", 8, 6826, true}, tArcCase{"EndFA", 8, 1365, true},
                                         tArcCase{"PastEndFA", 8, 1366, false}, tArcCase{"AftFA", 8, 4096, false},
                                         tArcCase{"RightRS", 9, 2048, true},
                                         tArcCase{"Degrees355RS", 9, nWeapons::DegreesToUnits(355), true},
                                         tArcCase{"Degrees200RS", 9, nWeapons::DegreesToUnits(200), false},
                                         tArcCase{"AftDefault", -1, 4096, true}, tArcCase{"AheadDefault", -1, 0, false},
                                         tArcCase{"SecondArcRW", 22, nWeapons::DegreesToUnits(250), true},
                                         tArcCase{"BetweenArcsRW", 22, nWeapons::DegreesToUnits(150), false}),
                         [](const testing::TestParamInfo<tArcCase>& info) { return std::string(info.param.fName); });

// The default arc is 10 degrees wide and centred dead astern. The damage priority stays at the 12
// a new weapon starts with.
TEST_F(BaseWeaponTest, AnUnknownArcCodeGivesTheDefaultArc)
{
    tHandSetWeapon& weapon = AddWeapon(1, -1);
    EXPECT_EQ(weapon.GetArcCode(), -1);
    ASSERT_EQ(weapon.GetArcCount(), 1);
    EXPECT_EQ(weapon.GetArc(0).fStart, nWeapons::DegreesToUnits(175));
    EXPECT_EQ(weapon.GetArc(0).fEnd, nWeapons::DegreesToUnits(185));
    EXPECT_EQ(weapon.GetArcCentre(), nWeapons::DegreesToUnits(180));
    EXPECT_EQ(weapon.GetDamagePriority(), 12);
}

TEST_F(BaseWeaponTest, WithSixArcsTheArcCodeIsStoredAndRefused)
{
    auto* weapon = fSet.AddWeapon(new tHandSetWeapon(&fSet, 0), kMount);
    // Fills the arc list to its limit, so the next AddArc has no room.
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_TRUE(weapon->AddArc(static_cast<int16_t>(i * 100), static_cast<int16_t>(i * 100 + 50)));
    EXPECT_FALSE(weapon->AddArc(0, 10));
    // The refusal still stores the code, while the arc count, the priority and the centre keep
    // their earlier values. A caller must go by the result, not by GetArcCode.
    EXPECT_FALSE(weapon->SetArcCode(21));
    EXPECT_EQ(weapon->GetArcCode(), 21);
    EXPECT_EQ(weapon->GetArcCount(), 6);
    EXPECT_EQ(weapon->GetDamagePriority(), 12);
    EXPECT_EQ(weapon->GetArcCentre(), 0);
}

TEST_F(BaseWeaponTest, TheDamagePriorityIsTheArcsPlusTheTypesOffset)
{
    tHandSetWeapon& plasmaR = AddWeapon(1, 8, 0);  // "FA"
    plasmaR.AddKindOffset();
    EXPECT_EQ(plasmaR.GetDamagePriority(), 32);
    tHandSetWeapon& lumenar = AddWeapon(1, 21, 6);  // "ALL"
    lumenar.AddKindOffset();
    EXPECT_EQ(lumenar.GetDamagePriority(), 64);
    // Same arc code as the first weapon, so the whole difference between 32 and 512 comes from the
    // third argument.
    tHandSetWeapon& unlisted = AddWeapon(1, 8, 13);
    unlisted.AddKindOffset();
    EXPECT_EQ(unlisted.GetDamagePriority(), 512);
}

TEST_F(BaseWeaponTest, TheArcScalesThePointValueByTheWorkingElements)
{
    auto* weapon = fSet.AddWeapon(new tHandSetWeapon(&fSet, 0), kMount);
    weapon->SetLastElementIndex(1);
    weapon->SetBPV(1000);
    weapon->SetArcCode(21);  // "ALL": 1.5
    // 1000 * 1.5 for the arc * 2 working elements is 3000, and the total counts that for both
    // elements, giving 6000.
    EXPECT_EQ(weapon->GetTotalBPV(), 2 * 3000);
    auto* unpriced = fSet.AddWeapon(new tHandSetWeapon(&fSet, 0), kMount + 1);
    unpriced->SetBPV(1000);
    unpriced->SetArcCode(40);  // "RSLF": keeps its value
    EXPECT_EQ(unpriced->GetTotalBPV(), 1000);
}

TEST_F(BaseWeaponTest, TheOffCentreAngleIsTheUnwrappedDifferenceInDegrees)
{
    // 8000 - 100 is 7900, more than half a turn, so the shorter way round is taken: 8192 - 7900 =
    // 292 units, about 12.8 degrees. Swapping the two bearings gives the same angle.
    EXPECT_EQ(tBaseWeapon::OffCentreDegrees(8000, 100), static_cast<float>(292 * nWeapons::kDegreesPerUnit));
    EXPECT_EQ(tBaseWeapon::OffCentreDegrees(100, 8000), static_cast<float>(292 * nWeapons::kDegreesPerUnit));
    EXPECT_EQ(tBaseWeapon::OffCentreDegrees(0, 4096), 180.0f);
    tHandSetWeapon& weapon = AddWeapon(1, 9);  // "RS", centred on 2048
    weapon.SetTargetBearing(8000);
    // 8000 - 2048 is 5952, again past half a turn, which leaves 8192 - 5952 = 2240 units.
    EXPECT_EQ(weapon.GetOffCentreAngle(), static_cast<float>(2240 * nWeapons::kDegreesPerUnit));
}

TEST_F(BaseWeaponTest, TheTargetBearingIsMeasuredFromTheShipsHeading)
{
    tHandSetWeapon& weapon = AddWeapon(1, 8);
    // With -1 the weapon measures towards its own target, which lies dead ahead here.
    EXPECT_TRUE(weapon.UpdateTargetBearing(-1));
    EXPECT_EQ(weapon.GetTargetBearing(), 0);

    // (3, 4) has length 5, hence the unit direction (0.6, 0.8) handed to the angle function below.
    fServices.fOthers[30] = nShipSysTest::tFakeShipServices::tOther{tVector3{3, 4, 0}, 1, -1};
    fServices.fHeading = 100;
    const int32_t a = Angle16FromXY(0.6f, 0.8f) & 8191;
    // The result says whether the new bearing is in the arc, so it is compared with the arc test
    // on the same bearing. The mask with 8191 wraps the sum into one turn.
    EXPECT_EQ(weapon.UpdateTargetBearing(30), weapon.IsBearingInArc(static_cast<int16_t>((8192 - a + 100) & 8191)));
    EXPECT_EQ(weapon.GetTargetBearing(), (8192 - a + 100) & 8191);

    fServices.fHeading = 4096;  // the enemy is now astern
    // False here means outside the arc, not a failure: the bearing is still stored as 4096.
    EXPECT_FALSE(weapon.UpdateTargetBearing(-1));
    EXPECT_EQ(weapon.GetTargetBearing(), 4096);
}

TEST_F(BaseWeaponTest, WithoutShipOrTargetTheBearingStays)
{
    tHandSetWeapon& weapon = AddWeapon(1, 8);
    // 1234 is a marker value; each failed update below must leave it alone.
    weapon.SetTargetBearing(1234);
    weapon.SetTargetID(99);  // no such entity
    EXPECT_FALSE(weapon.UpdateTargetBearing(-1));
    EXPECT_EQ(weapon.GetTargetBearing(), 1234);
    weapon.SetTargetID(-1);
    EXPECT_FALSE(weapon.UpdateTargetBearing(-1));
    fServices.fHasShip = false;
    // kEnemyID names an existing target, so the missing ship is what makes this update fail.
    EXPECT_FALSE(weapon.UpdateTargetBearing(kEnemyID));
    EXPECT_EQ(weapon.GetTargetBearing(), 1234);
}

TEST_F(BaseWeaponTest, TheDamageAtARangeAsksTheFamilyForThatBracket)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    // The ranges are the upper ends of the brackets: 15 is past 10 but within 20, so it falls in
    // bracket 1, and 25 is past the last one.
    const float ranges[] = {10.0f, 20.0f};
    weapon.GetRangeTable()->AddRanges(ranges, 2);
    EXPECT_EQ(weapon.GetRangeBracket(15.0f), 1);
    EXPECT_EQ(weapon.GetRangeBracket(25.0f), tRangeBracketTable::kNoBracket);
    tRangeBracketTable table;
    table.AddRanges(ranges, 2);
    // The 9.0 is there to be overwritten, so that the 0.0 read back must have come from
    // FillRangeTable.
    table.SetExpected(0, 9.0f);
    weapon.FillRangeTable(&table, 0, 0);  // the stand-in does no damage
    EXPECT_EQ(table.GetExpected(0), 0.0f);
    weapon.FillRangeTable(nullptr, 0, 0);
    EXPECT_EQ(weapon.DefaultMinusOne(), -1.0f);
    EXPECT_EQ(weapon.DefaultZero(0), 0.0f);
}

TEST_F(BaseWeaponTest, GetByteFlagAnswersFiveWhileTheSetShootsToDisable)
{
    tHandSetWeapon& weapon = AddWeapon(1);
    weapon.SetByteFlag(2);
    EXPECT_EQ(weapon.GetByteFlag(), 2);
    // The set's order hides the weapon's own flag of 2 for as long as it is on.
    fSet.SetShootToDisable(true);
    EXPECT_TRUE(weapon.IsShootToDisable());
    EXPECT_EQ(weapon.GetByteFlag(), tBaseWeapon::kShootToDisableFlag);
}

}  // namespace
