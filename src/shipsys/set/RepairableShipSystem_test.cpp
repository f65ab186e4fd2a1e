/*
 * Checks how far a repair order reaches, how points are spent, held or handed back, how a group
 * picks and routes to a member, and how a hit flickers. A test sets maximum and health first, then
 * cost and order, then pays points; the next-box target depends on the health at the time of the
 * order. An answer of 0.0 means the order goes on, a positive one that it has ended. Group tests
 * share a fake random sequence whose scripted draws fix the outcome and whose draw count is
 * checked too.
 */
#include "shipsys/set/RepairableShipSystem.h"

#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using nShipSysTest::NewMember;
using nShipSysTest::tRepairProbe;
using tRepair = tRepairableShipSystem;

namespace {

struct tTargetCase {
    const char* fName;
    int32_t fHealth;
    int32_t fTarget;
};

class NextBoxOrder : public testing::TestWithParam<tTargetCase> {};

// A group over the fake services, of members made whole before they joined.
class RepairGroup : public testing::Test {
protected:
    RepairGroup()
    {
        fGroup.SetOwner(&fOwner);
        fGroup.MakeGroup();
    }

    // The health is set after joining, so damage is a change inside the group, not a state the
    // member joined with.
    tRepairProbe* Add(int32_t kind, int32_t maximum, int32_t health, int32_t importance)
    {
        tRepairProbe* member = NewMember<tRepairProbe>(kind, maximum);
        fGroup.AddSubSystem(member);
        member->SetHealth(health);
        member->SetRepairImportance(importance);
        return member;
    }

    // The declaration order matters: fOwner is built from fServices, and fGroup, which holds
    // fOwner as its owner, is destroyed before both.
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
    tRepairProbe fGroup{kKindDamageControlGroup};
};

}  // namespace

TEST_P(NextBoxOrder, TargetsTheEndOfTheNextBoxWithinTheMaximum)
{
    tRepairProbe system;
    system.SetHealthAndMaximum(512);
    system.SetHealth(GetParam().fHealth);
    system.SetRepairOrder(tRepair::kRepairNextBox, 0);
    EXPECT_EQ(system.GetRepairToThisHealth(), GetParam().fTarget);
    EXPECT_TRUE(system.HasRepairOrder());
}

// A health of 128 already ends a box, so the target moves a whole box on to 256. 500 lies in the
// fourth box, which ends at the maximum of 512.
INSTANTIATE_TEST_SUITE_P(Health, NextBoxOrder,
                         testing::Values(tTargetCase{"Begun", 100, 128}, tTargetCase{"Whole", 128, 256},
                                         tTargetCase{"LastBox", 500, 512}),
                         nShipSysTest::CaseName<tTargetCase>);

TEST(RepairableShipSystem, AnOrderWithoutTargetEndsAtTheNextPointsAndHandsThemBack)
{
    tRepairProbe system;
    system.SetHealthAndMaximum(512);
    system.SetHealth(10);
    system.SetRepairCost(64, -1);
    system.SetRepairOrder(0, 0);
    EXPECT_EQ(system.GetRepairToThisHealth(), 0);
    // Switched off after the order is given, so the on-line state checked below must come from the
    // order ending.
    system.SetOffLine();
    EXPECT_FLOAT_EQ(system.ApplyRepairPoints(5.0f, 1), 5.0f);
    EXPECT_EQ(system.GetHealth(), 10);
    EXPECT_EQ(system.GetExcessRepair(), 0.0f);
    EXPECT_TRUE(system.IsOnLine());  // a finished order puts the system back on line
}

TEST(RepairableShipSystem, ASystemKeepsAReserveOfItsBoxesCostWhileItRepairs)
{
    tRepairProbe system;
    system.SetHealthAndMaximum(128);
    system.SetHealth(0);
    system.SetRepairCost(64, -1);
    system.SetRepairOrder(tRepair::kRepairFully, 0);
    ASSERT_EQ(system.GetRepairToThisHealth(), 128);
    EXPECT_EQ(system.ApplyRepairPoints(10.0f, 1), 0.0f);
    // 64 points a box of 128 is 0.5 a unit, so 10 points could buy 20 units. The reserve of 0.5
    // for the one box is held back, which leaves 19 units for 9.5 points.
    EXPECT_EQ(system.GetHealth(), 19);
    EXPECT_FLOAT_EQ(system.GetExcessRepair(), 0.5f);
    EXPECT_TRUE(system.HasRepairOrder());
}

TEST(RepairableShipSystem, AFinishedOrderAnswersAPositiveRemainderEvenWithNoPointsLeft)
{
    tRepairProbe system;
    system.SetHealthAndMaximum(128);
    system.SetRepairOrder(tRepair::kRepairFully, 0);
    // The system is whole, so the order is done at once. The tiny remainder keeps "done with
    // nothing left" distinct from the 0.0 of an order still running.
    const float remainder = system.ApplyRepairPoints(0.0f, 1);
    EXPECT_GT(remainder, 0.0f);
    EXPECT_GE(remainder, 1e-21f);
    EXPECT_FALSE(system.HasRepairOrder());
}

namespace {

struct tBPVCase {
    const char* fName;
    int32_t fHealth;
    int32_t fValue;
};

class RoundedBoxValue : public testing::TestWithParam<tBPVCase> {};

}  // namespace

TEST_P(RoundedBoxValue, CountsABoxAtLeastHalfIntact)
{
    tRepairProbe system;
    system.SetHealthAndMaximum(256);
    system.SetHealth(GetParam().fHealth);
    system.SetBPV(1000);
    EXPECT_EQ(system.GetTotalBPV(), GetParam().fValue);
}

// Half a box is added before the whole division: (63 + 64) / 128 is 0, (64 + 64) / 128 is 1 and
// (192 + 64) / 128 is 2, each times 1000.
INSTANTIATE_TEST_SUITE_P(Health, RoundedBoxValue,
                         testing::Values(tBPVCase{"Below", 63, 0}, tBPVCase{"Half", 64, 1000},
                                         tBPVCase{"OneAndAHalf", 192, 2000}),
                         nShipSysTest::CaseName<tBPVCase>);

TEST_F(RepairGroup, AnUndamagedGroupChoosesNothingAndDrawsNothing)
{
    Add(kKindDamageControl, 256, 256, 5);
    Add(kKindInternalRepair, 128, 128, 5);
    fGroup.ChooseSubSystemToRepair();
    EXPECT_EQ(fGroup.GetSubSystemToRepairID(), 0u);
    // Id 0 names no member, and with no box missing the need is 0 whatever the importance, so the
    // order finds nobody to repair.
    fGroup.SetRepairOrder(tRepair::kRepairFully, 0);
    EXPECT_FALSE(fGroup.HasRepairOrder());
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 0u);
}

TEST_F(RepairGroup, AMemberIsChosenInProportionToItsMissingBoxesTimesItsImportance)
{
    tRepairProbe* twoMissing = Add(kKindDamageControl, 512, 256, 1);      // need 2
    Add(kKindInternalRepair, 256, 256, 9);                                // whole: 0
    Add(kKindExcessDamage, 256, 0, 0);                                    // importance 0
    tRepairProbe* oneMissing = Add(kKindAuxilliaryControl, 256, 128, 3);  // need 3
    ASSERT_EQ(fGroup.GetRepairNeed(0), 5);
    const tRepairProbe* expected[] = {twoMissing, twoMissing, oneMissing, oneMissing, oneMissing};
    for (int32_t pick = 0; pick < 5; ++pick) {
        // The draw runs through the needs in member order: 0 and 1 fall to the first member, 2 to
        // 4 to the last. Members with need 0 take no share of the range.
        fServices.fSequence.ScriptBelow(pick, 5);
        fGroup.ChooseSubSystemToRepair();
        EXPECT_EQ(fGroup.GetSubSystemToRepairID(), static_cast<uint32_t>(expected[pick]->GetUniqueID())) << pick;
    }
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 5u);
}

TEST_F(RepairGroup, AnOrderForADeepMemberRoutesThePointsDownAndTheHealthUp)
{
    auto* inner = new tRepairProbe(kKindDamageControlGroup);
    inner->MakeGroup();
    tRepairProbe* deep = NewMember<tRepairProbe>(kKindDamageControl, 256);
    inner->AddSubSystem(deep);
    fGroup.AddSubSystem(inner);
    inner->SetHealthAndMaximum(256);
    fGroup.SetHealthAndMaximum(256);
    // Both groups had their totals set to 256 beforehand, so this loss must travel up two levels
    // to bring the root to 0.
    deep->SetHealth(0);
    ASSERT_EQ(fGroup.GetHealth(), 0);
    fGroup.SetRepairCost(0, kKindDamageControl);
    fGroup.SetRepairOrder(tRepair::kRepairFullyAndMoveOn, static_cast<uint32_t>(deep->GetUniqueID()));
    EXPECT_EQ(deep->GetRepairToThisHealth(), 256);
    // The direct parent keeps the real mode and the member's id; the group above it gets the
    // pass-on mode and the id of the next group down.
    EXPECT_EQ(inner->GetRepairMode(), tRepair::kRepairFullyAndMoveOn);
    EXPECT_EQ(inner->GetSubSystemToRepairID(), static_cast<uint32_t>(deep->GetUniqueID()));
    EXPECT_EQ(fGroup.GetRepairMode(), tRepair::kRepairPassOn);
    EXPECT_EQ(fGroup.GetSubSystemToRepairID(), static_cast<uint32_t>(inner->GetUniqueID()));
    // Cost 0: any points repair to the target at once; the order then ends up the tree.
    EXPECT_GT(fGroup.ApplyRepairPoints(1.0f, 1), 0.0f);
    EXPECT_EQ(deep->GetHealth(), 256);
    EXPECT_EQ(fGroup.GetHealth(), 256);
    EXPECT_FALSE(fGroup.HasRepairOrder());
}

TEST_F(RepairGroup, AnOrderNamingNoMemberEndsAtOnce)
{
    Add(kKindDamageControl, 256, 0, 1);
    // The member present has a need of 2, so the missing order shows that an unknown id is not
    // replaced by a weighted choice.
    fGroup.SetRepairOrder(tRepair::kRepairFully, 999);
    EXPECT_FALSE(fGroup.HasRepairOrder());
    EXPECT_EQ(fGroup.GetSubSystemToRepairID(), 0u);
}

TEST_F(RepairGroup, CancellingARoutingGroupReturnsThePointsPendingInBoth)
{
    tRepairProbe* member = Add(kKindDamageControl, 256, 0, 1);
    member->SetRepairCost(256, -1);  // 2 points a unit, a reserve of 4
    fGroup.SetRepairOrder(tRepair::kRepairFully, static_cast<uint32_t>(member->GetUniqueID()));
    // 3 points are below the reserve of 4, so no health is bought and the member holds them all.
    EXPECT_EQ(fGroup.ApplyRepairPoints(3.0f, 1), 0.0f);
    ASSERT_FLOAT_EQ(member->GetExcessRepair(), 3.0f);
    fGroup.SetExcess(1.5f);
    EXPECT_FLOAT_EQ(fGroup.CancelRepair(), 4.5f);
    EXPECT_FALSE(fGroup.HasRepairOrder());
    EXPECT_FALSE(member->HasRepairOrder());
    EXPECT_EQ(member->GetExcessRepair(), 0.0f);
}

TEST_F(RepairGroup, AHitFlickersAtOnceAndAQuarterTurnLaterNoMore)
{
    tRepairProbe* member = Add(kKindDamageControl, 256, 256, 1);
    member->DamageHalfBox();
    EXPECT_TRUE(member->IsDamageFlickerOn());
    EXPECT_FALSE(member->HasRepairOrder());
    // Eight steps of 0.03125 make exactly 0.25 in binary, so the time ends at 0 without a rounding
    // rest. Later steps must draw nothing, or the shared sequence would shift for its other users.
    for (int step = 0; step < 8; ++step)
        member->Update(0.03125f);
    EXPECT_FALSE(member->IsDamageFlickerOn());
    EXPECT_EQ(member->GetDamageFlickerTime(), 0.0f);
    const uint32_t draws = fServices.fSequence.fScaledDraws;
    EXPECT_EQ(draws, 8u);
    for (int step = 0; step < 20; ++step) {
        member->Update(0.03125f);
        EXPECT_FALSE(member->IsDamageFlickerOn());
    }
    EXPECT_EQ(fServices.fSequence.fScaledDraws, draws);
}

// The share is the time left before the step is taken off, over 0.25. Taken off first, the opening
// step would leave a share of 0.5 and the draw of 0.9 would put the flag out.
TEST_F(RepairGroup, TheFlickerFollowsTheSharedSequence)
{
    tRepairProbe* member = Add(kKindDamageControl, 256, 256, 1);
    member->DamageHalfBoxes(2);
    // Time left 0.25: on stays on below 1.0.
    fServices.fSequence.ScriptFraction(0.9);
    member->Update(0.125f);
    EXPECT_TRUE(member->IsDamageFlickerOn());
    // Time left 0.125 (a share of 0.5): a draw above it puts the flag out, one below
    // lights it again.
    fServices.fSequence.ScriptFraction(0.75);
    member->Update(0.0625f);
    EXPECT_FALSE(member->IsDamageFlickerOn());
    fServices.fSequence.ScriptFraction(0.1);
    // A step of zero still draws: 0.0625 left is a share of 0.25, and 0.1 lies below it.
    member->Update(0.0f);
    EXPECT_TRUE(member->IsDamageFlickerOn());
}

TEST_F(RepairGroup, ClearingTheRepairStateEndsOrderAndFlickerButLeavesTheSwitch)
{
    tRepairProbe* member = Add(kKindDamageControl, 256, 100, 1);
    member->SetRepairOrder(tRepair::kRepairFully, 0);
    member->DamageHalfBox();
    // ResetRepair would put the member back on line; staying off line tells ClearRepairState apart
    // from it.
    member->SetOffLine();
    member->ClearRepairState();
    EXPECT_FALSE(member->HasRepairOrder());
    EXPECT_FALSE(member->IsDamageFlickerOn());
    EXPECT_EQ(member->GetDamageFlickerTime(), 0.0f);
    EXPECT_FALSE(member->IsOnLine());
}
