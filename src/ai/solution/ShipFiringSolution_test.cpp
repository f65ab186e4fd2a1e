/*
 * Checks the records a solution makes from a bare system set, without a ship and mostly without
 * forecasts. Each test mounts weapons with chosen arcs, ranges and kinds, makes a solution over
 * the set, and queries it, which builds the records on first use. The arcs decide the bearing
 * aspects, the bearing range-table weapons merge their ranges into each aspect's list, and damage
 * is found by going from that list back to the weapon's own bracket. Seeker launchers take a
 * separate way, by reach and flight value. A weapon added after the first query needs a new
 * solution.
 */
#include "ai/solution/ShipFiringSolution.h"

#include "ai/solution/SolutionTestSupport.h"
#include "entity/fired/Seeker.h"
#include "shipsys/set/SystemKind.h"
#include "weapons/DroneRack.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nAI::tShipFiringSolution;
using tKind = tShipFiringSolution::tRecordKind;

using nAITest::tBracketWeapon;

class ShipFiringSolutionTest : public nWeaponTest::tWeaponFixture {
protected:
    // A weapon at mount (0 to 24) with one arc.
    tBracketWeapon& Mount(int32_t mount, int16_t arcStart, int16_t arcEnd, const std::vector<float>& ranges,
                          int32_t kind = kKindNone, int32_t weaponType = 40)
    {
        auto* weapon = fSet.AddWeapon(new tBracketWeapon(&fSet, kind, weaponType, ranges),
                                      tShipSystems::kFirstWeaponIndex + mount);
        weapon->AddArc(arcStart, arcEnd);
        // Returned by reference so that a test can still set the weapon's size, limit or charges
        // before the first query makes its record.
        return *weapon;
    }
    // The mount must hold a weapon, since its record is read without a null test.
    std::vector<int32_t> BearingAspects(const tShipFiringSolution& solution, int32_t mount)
    {
        std::vector<int32_t> aspects;
        for (int32_t i = 0; i < tShipFiringSolution::kAspects; ++i)
            if (solution.Record(mount)->fBears[static_cast<std::size_t>(i)] != 0)
                aspects.push_back(i);
        return aspects;
    }
};

TEST(ShipFiringSolutionAspects, LimitsFollowTheTenSectorsAndABearingFindsItsSector)
{
    // Neighbouring aspects share a limit: 227 ends aspect 0 and starts aspect 1. Aspect 0 lies
    // across the zero angle, so its start is larger than its end.
    const int32_t limits[tShipFiringSolution::kAspects][2] = {{7964, 227},  {227, 1365},  {1365, 2048}, {2048, 2730},
                                                              {2730, 3868}, {3868, 4323}, {4323, 5461}, {5461, 6144},
                                                              {6144, 6826}, {6826, 7964}};
    for (int32_t i = 0; i < tShipFiringSolution::kAspects; ++i) {
        EXPECT_EQ(tShipFiringSolution::AspectLimits(i).fStart, limits[i][0]) << i;
        EXPECT_EQ(tShipFiringSolution::AspectLimits(i).fEnd, limits[i][1]) << i;
        // One unit past the start is used because the start itself is also the end of the aspect
        // before.
        EXPECT_EQ(tShipFiringSolution::AspectOfAngle((limits[i][0] + 1) & 8191), i) << i;
    }
    EXPECT_EQ(tShipFiringSolution::AspectOfAngle(0), 0);
    // 12288 is more than a full circle and wraps to 4096, which lies between 3868 and 4323.
    EXPECT_EQ(tShipFiringSolution::AspectOfAngle(8192 + 4096), 5);
}

TEST(ShipFiringSolutionAspects, DroneReachesBySize)
{
    // Each row is a size, with the reach outside the rules mode first and in it second. Size 3 has
    // no reach in either.
    const float reaches[4][2] = {{160.0f, 80.0f}, {240.0f, 200.0f}, {320.0f, 320.0f}, {0.0f, 0.0f}};
    for (uint8_t size = 0; size < 4; ++size) {
        // The cast makes a failure print the size as a number and not as a character.
        EXPECT_EQ(tShipFiringSolution::DroneReach(size, false), reaches[size][0]) << int(size);
        EXPECT_EQ(tShipFiringSolution::DroneReach(size, true), reaches[size][1]) << int(size);
    }
}

// The arc test looks at each limit mirrored into the weapons' convention, 2 units
// outside the sector: |low - 8192| - 2 and |high - 8192| + 2.
TEST_F(ShipFiringSolutionTest, AWeaponBearsWhereItsArcHoldsAMirroredLimitWithTheMargin)
{
    struct tCase {
        int16_t fStart, fEnd;
        std::vector<int32_t> fAspects;
    };
    // Aspect 1 starts at 227, which mirrors to 7965 and is tested at 7963. Aspect 0 ends at the
    // same 227 but is tested at 7967, on the other side. The arc 7964 to 7966 lies between the two
    // and so holds neither, though it holds the mirrored limit itself. The wide arc just reaches
    // 6825, the test point for aspect 2's start at 1365.
    const tCase cases[] = {
        {7962, 7963, {1}},        // aspect 1's low limit, 2 units out
        {7967, 7968, {0}},        // aspect 0's high limit, 2 units out
        {7964, 7966, {}},         // between them: no limit at all
        {226, 229, {0}},          // aspect 0's low limit, 2 units out
        {6825, 7967, {0, 1, 2}},  // a wide forward arc
    };
    // Each case gets its own mount, so a single solution answers for all of them and none affects
    // another's flags.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        Mount(static_cast<int32_t>(i), cases[i].fStart, cases[i].fEnd, {50.0f, 100.0f});
    tShipFiringSolution solution(nullptr, &fSet);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(BearingAspects(solution, static_cast<int32_t>(i)), cases[i].fAspects) << i;
}

TEST_F(ShipFiringSolutionTest, AWeaponCoveringNoLimitAddsNoBracketAndDealsNothing)
{
    Mount(3, 7964, 7966, {50.0f, 100.0f});
    tShipFiringSolution solution(nullptr, &fSet);
    // Bearing nowhere does not stop the record from being made: the kind depends on the weapon,
    // not on its arc.
    EXPECT_EQ(solution.KindOf(3), tKind::kRangeTable);
    for (int32_t aspect = 0; aspect < tShipFiringSolution::kAspects; ++aspect) {
        EXPECT_EQ(solution.AspectBrackets(aspect).GetCount(), 0) << aspect;
        EXPECT_EQ(solution.RangeBracket(aspect, 10.0f), tShipFiringSolution::kNoBracket);
        for (uint8_t bracket = 0; bracket < 3; ++bracket)
            EXPECT_EQ(solution.Damage(3, aspect, bracket), 0.0f);
    }
}

TEST_F(ShipFiringSolutionTest, AspectListsMergeTheBearingWeaponsAndDamageIsTheWeaponsOwnBracket)
{
    Mount(0, 7962, 7963, {50.0f, 100.0f});          // aspect 1
    Mount(4, 6825, 7967, {30.0f, 100.0f, 200.0f});  // aspects 0 to 2
    tShipFiringSolution solution(nullptr, &fSet);
    const tRangeBracketTable& one = solution.AspectBrackets(1);
    // Two and three ranges give four entries because both weapons have 100, which is kept once.
    ASSERT_EQ(one.GetCount(), 4);
    EXPECT_EQ(std::vector<float>({one.GetRange(0), one.GetRange(1), one.GetRange(2), one.GetRange(3)}),
              std::vector<float>({30.0f, 50.0f, 100.0f, 200.0f}));
    EXPECT_EQ(solution.AspectBrackets(0).GetCount(), 3);
    // The bracket is the first whose upper range reaches the distance: 40 is past 30 and within
    // 50, so index 1.
    EXPECT_EQ(solution.RangeBracket(1, 40.0f), 1);
    EXPECT_EQ(solution.RangeBracket(1, 250.0f), tShipFiringSolution::kNoBracket);
    EXPECT_EQ(solution.BracketRange(1, 2), 100.0f);

    // Aspect bracket 1 (range 50) is the first weapon's bracket 0 and the second's 1.
    EXPECT_EQ(solution.Damage(0, 1, 1), 10.0f);
    // The second weapon has no limit at 50, so that range falls in its bracket up to 100, which
    // deals 20.
    EXPECT_EQ(solution.Damage(4, 1, 1), 20.0f);
    // Range 200 lies beyond the first weapon's brackets.
    EXPECT_EQ(solution.Damage(0, 1, 3), 0.0f);
    EXPECT_EQ(solution.Damage(4, 1, 3), 30.0f);
    // Outside the aspect's list, on an aspect the weapon does not bear on, or an empty mount.
    EXPECT_EQ(solution.Damage(4, 1, 4), 0.0f);
    EXPECT_EQ(solution.Damage(0, 0, 0), 0.0f);
    EXPECT_EQ(solution.Damage(7, 1, 1), 0.0f);
    // 25 is one past the last mount and answers 0 like an empty one.
    EXPECT_EQ(solution.Damage(25, 1, 1), 0.0f);
}

// Mounts are merged in order: 30 entries, then 20 more that would make exactly 50 and are refused
// as a whole, then one that still fits, giving 31. A refusal does not close the list to later
// weapons.
TEST_F(ShipFiringSolutionTest, AMergeThatWouldReachFiftyEntriesLeavesTheListUnchanged)
{
    std::vector<float> thirty, twenty;
    for (int32_t i = 0; i < 30; ++i)
        thirty.push_back(10.0f + i);
    for (int32_t i = 0; i < 20; ++i)
        twenty.push_back(100.0f + i);
    Mount(0, 7962, 7963, thirty);
    Mount(1, 7962, 7963, twenty);
    Mount(2, 7962, 7963, {500.0f});
    tShipFiringSolution solution(nullptr, &fSet);
    EXPECT_EQ(solution.AspectBrackets(1).GetCount(), 31);
    EXPECT_EQ(solution.AspectBrackets(1).GetRange(30), 500.0f);
}

TEST_F(ShipFiringSolutionTest, SeekerLaunchersGetSeekerRecordsWithTheirReach)
{
    Mount(0, 7962, 7963, {50.0f}, kKindPlaR, 2);
    tBracketWeapon& drone = Mount(1, 7962, 7963, {50.0f}, kKindDroA, 25);
    // Size 1 reaches 240 outside the rules mode and 200 in it, so the two solutions of this test
    // must differ.
    drone.fDroneSize = 1;
    drone.fSeekerLimit = 3;
    Mount(2, 7962, 7963, {50.0f}, kKindDroVI, 30).fDroneSize = 3;
    {
        tShipFiringSolution solution(nullptr, &fSet);
        const auto* plasma = solution.SeekerRecord(0);
        ASSERT_NE(plasma, nullptr);
        EXPECT_EQ(plasma->fSeekerKind, tShipFiringSolution::kPlasmaSeeker);
        EXPECT_EQ(plasma->fRangeKind, 0);
        EXPECT_EQ(plasma->fWeaponKind, 2);
        EXPECT_EQ(plasma->fStrength, 7.0f);
        EXPECT_EQ(plasma->fReach, 320.0f);
        // For plasma the limit is 1, the whole flight. For a drone it is the weapon's own seeker
        // limit, 3 here.
        EXPECT_EQ(plasma->fLimit, 1.0f);
        const auto* rack = solution.SeekerRecord(1);
        ASSERT_NE(rack, nullptr);
        EXPECT_EQ(rack->fSeekerKind, tShipFiringSolution::kDroneSeeker);
        EXPECT_EQ(rack->fReach, 240.0f);
        EXPECT_EQ(rack->fLimit, 3.0f);
        // A drone deals its strength while it arrives within its limit.
        EXPECT_EQ(solution.SeekerDamage(1, 1, 2.9f), 7.0f);
        EXPECT_EQ(solution.SeekerDamage(1, 1, 3.0f), 0.0f);
        EXPECT_EQ(solution.SeekerRecord(2)->fReach, 0.0f);
        EXPECT_EQ(BearingAspects(solution, 1), std::vector<int32_t>{1});
        // Seekers bring no brackets.
        EXPECT_EQ(solution.AspectBrackets(1).GetCount(), 0);
        EXPECT_EQ(solution.Damage(0, 1, 0), 0.0f);
    }
    // The reach is worked out when the record is made, so the changed mode is looked at through a
    // new solution.
    fServices.fRulesMode = true;
    tShipFiringSolution rules(nullptr, &fSet);
    EXPECT_EQ(rules.SeekerRecord(1)->fReach, 200.0f);
}

// Two units start empty with a charge rate set, so their ready time lies ahead and can be told
// apart from the one after charging.
TEST_F(ShipFiringSolutionTest, UnitsAndTheirReadyTimesComeFromTheWeaponAndRefreshRenewsThem)
{
    tBracketWeapon& weapon = Mount(0, 7962, 7963, {50.0f});
    weapon.SetLastElementIndex(1);
    weapon.SetChargeRate(1.0f);
    weapon.SetCharges(0.0f, 0.0f);
    tShipFiringSolution solution(nullptr, &fSet);
    ASSERT_EQ(solution.UnitCount(0), 2);
    const float later = weapon.GetTimeToCharge(0);
    ASSERT_GT(later, 0.0f);
    EXPECT_FALSE(solution.UnitReadyBy(0, 0, 0.0f));
    // The ready time itself counts as ready.
    EXPECT_TRUE(solution.UnitReadyBy(0, 0, later));
    // Units 0 and 1 exist, so unit 2 is never ready, however late the time.
    EXPECT_FALSE(solution.UnitReadyBy(0, 2, 1.0e9f));
    EXPECT_EQ(solution.UnitCount(1), 0);

    // Only the weapon changes here. The record holds a copy of the times, which is why the next
    // query still gives the old answer.
    weapon.SetCharges(1000.0f, 1000.0f);
    ASSERT_LE(weapon.GetTimeToCharge(0), 0.0f);
    // The record keeps the times it was handed until the next refresh.
    EXPECT_FALSE(solution.UnitReadyBy(0, 0, 0.0f));
    solution.Refresh();
    EXPECT_TRUE(solution.UnitReadyBy(0, 0, 0.0f));
}

TEST_F(ShipFiringSolutionTest, SeekerDamageFollowsTheFlightValueOnTheAspectsTheLauncherBearsOn)
{
    Mount(0, 7962, 7963, {50.0f}, kKindPlaR, 0);  // plasma of weapon kind 0, strength 7
    Mount(1, 7962, 7963, {50.0f}, kKindPlaR, 6);  // a kind whose divisor is 1.0
    tShipFiringSolution solution(nullptr, &fSet);
    // The quotient value / 0.96875 of 1.0 or more gives nothing; below it the warhead's
    // strength at that fraction of its flight.
    EXPECT_EQ(solution.SeekerDamage(0, 1, 0.96875f), 0.0f);
    EXPECT_EQ(solution.SeekerDamage(0, 1, 0.5f), static_cast<float>(tEntity_Seeker::SeekerStrengthAtRange(7, 0, 0.5f)));
    // Ties the two strength functions together: the first takes the strength and the value as they
    // are, the second the strength times 128 and the value already divided, here 0.5 / 0.96875,
    // about 0.516.
    EXPECT_EQ(solution.SeekerDamage(0, 1, 0.5f),
              static_cast<float>(tEntity_Seeker::SeekerStrength(7 * 128, 0, 0.5f / 0.96875f)));
    // A divisor of 1.0 lets 0.99 still count as in flight. Divided by 0.96875 it would be about
    // 1.02 and deal nothing.
    EXPECT_EQ(solution.SeekerDamage(1, 1, 0.99f),
              static_cast<float>(tEntity_Seeker::SeekerStrength(7 * 128, 6, 0.99f)));
    // Not on an aspect the launcher does not bear on, nor for a range-table mount.
    EXPECT_EQ(solution.SeekerDamage(0, 0, 0.5f), 0.0f);
    // Mounted after the first solution had made its records, so a second one is made to see it.
    Mount(2, 7962, 7963, {50.0f});
    tShipFiringSolution mixed(nullptr, &fSet);
    EXPECT_EQ(mixed.SeekerDamage(2, 1, 0.5f), 0.0f);
    // Without forecasts no seeker is foreseen to arrive.
    EXPECT_EQ(mixed.Damage(0, 20, 1, 0, 0.0f), 0.0f);
}

// A real drone rack's record: its warhead while the drones arrive within their endurance.
TEST_F(ShipFiringSolutionTest, ADroneRackDealsItsWarheadWithinTheDronesEndurance)
{
    auto* rack =
        fSet.AddWeapon(new tDroneRack(&fSet, tBaseWeapon::tSpecRecord{25, 0, 0}), tShipSystems::kFirstWeaponIndex);
    // Kind and arc are set before the first query, because the record's type and its bearing flags
    // are settled when it is made.
    rack->SetKind(kKindDroA);
    rack->AddArc(7962, 7963);
    tShipFiringSolution solution(nullptr, &fSet);
    const auto* record = solution.SeekerRecord(0);
    ASSERT_NE(record, nullptr);
    // Limit and strength come from the real rack class here, where the other tests set them on a
    // test weapon.
    EXPECT_EQ(record->fLimit, 3.0f);
    EXPECT_EQ(record->fStrength, 12.0f);
    EXPECT_EQ(solution.SeekerDamage(0, 1, 2.5f), 12.0f);
    EXPECT_EQ(solution.SeekerDamage(0, 1, 3.0f), 0.0f);
}

}  // namespace
