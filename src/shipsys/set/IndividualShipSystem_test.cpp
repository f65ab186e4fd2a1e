/*
 * Checks how a ship system numbers itself, tracks health and charge, pays for power and reports
 * changes, both alone and inside a group. Each test drives a system through its setters and
 * compares the readings; tests that depend on a ship or on engine time put a fake services object
 * behind an owner. The tree tests rest on one rule: a change in a member shows in the group above
 * it, as a new sum or a changed mark. Numbers come from a shared counter, so tests expecting exact
 * ones set it first. The last part follows readings through an adapter to its observers.
 */
#include "shipsys/set/IndividualShipSystem.h"

#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/UIShipSystemAdapter.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using nShipSysTest::NewMember;
using nShipSysTest::tPlainProbe;

// The counter holds the last number given out, not the next free one: set to 12, it moves to 13
// and the new system takes 13.
TEST(IndividualShipSystem, ANewSystemHasNoKindNoHealthIsOnLineAndTakesTheNextNumber)
{
    SetSystemIDCounter(12);
    tIndividualShipSystem system;
    EXPECT_EQ(system.GetKind(), -1);
    EXPECT_EQ(system.GetHealth(), 0);
    EXPECT_EQ(system.GetMaxHealth(), 0);
    EXPECT_TRUE(system.IsOnLine());
    EXPECT_FALSE(system.IsChanged());
    EXPECT_FALSE(system.IsGroup());
    EXPECT_EQ(system.GetPowerPriority(), 10);
    EXPECT_EQ(system.GetPowerGroup(), 5);
    EXPECT_EQ(system.GetUniqueID(), 13);
    EXPECT_EQ(GetSystemIDCounter(), 13);
}

TEST(IndividualShipSystem, AnIdSetAtOrAboveTheCounterKeepsTheCounterAboveIt)
{
    SetSystemIDCounter(12);
    // This system takes 13, so the later jump to 41 can only come from the 40 set by hand.
    tIndividualShipSystem first;
    first.SetUniqueID(40);
    // The temporary exists only to draw a number; its number stays used after it is gone, which is
    // why the next one drawn is 42.
    EXPECT_EQ(tIndividualShipSystem().GetUniqueID(), 41);
    first.SetUniqueID(5);  // below: the counter stays
    EXPECT_EQ(first.GetUniqueID(), 5);
    EXPECT_EQ(tIndividualShipSystem().GetUniqueID(), 42);
    first.SetUniqueID(42);  // at the counter: the next is still new
    EXPECT_EQ(tIndividualShipSystem().GetUniqueID(), 43);
}

// A box is 128 points of health. Intact boxes round down and begun boxes round up, so at 64 points
// the system has 0 intact boxes but still 1 begun.
TEST(IndividualShipSystem, OneBoxLosesItsWholeBoxToAHalfBoxOfDamage)
{
    tIndividualShipSystem system;
    system.SetHealthAndMaximum(128);
    EXPECT_EQ(system.GetIntactBoxes(), 1);
    EXPECT_EQ(system.GetBoxesBegun(), 1);
    EXPECT_EQ(system.GetMaxBoxes(), 1);
    system.DamageHalfBox();
    EXPECT_EQ(system.GetHealth(), 64);
    EXPECT_EQ(system.GetIntactBoxes(), 0);
    EXPECT_EQ(system.GetBoxesBegun(), 1);
    EXPECT_EQ(system.GetMaxBoxes(), 1);
    EXPECT_TRUE(system.IsChanged());
}

namespace {

// A group of two members made before they joined, its sums set to theirs.
struct tTwoMemberGroup {
    // Joining is not relied on to fill in the group's totals, so they are set by hand to 256 + 512
    // = 768. The tests below count down from that figure.
    tTwoMemberGroup()
    {
        group.MakeGroup();
        group.AddSubSystem(first);
        group.AddSubSystem(second);
        group.SetHealthAndMaximum(first->GetMaxHealth() + second->GetMaxHealth());
    }
    // Declaration order matters: the group and both members are initialised before the constructor
    // body links them.
    tPlainProbe group{kKindHullGroup};
    tPlainProbe* first = NewMember<tPlainProbe>(kKindForwardHull, 256);
    tPlainProbe* second = NewMember<tPlainProbe>(kKindAftHull, 512);
};

}  // namespace

TEST(IndividualShipSystem, RemovingMoreThanAMemberHoldsLowersItsGroupByWhatItHeld)
{
    tTwoMemberGroup tree;
    tree.first->SetHealth(100);
    // 768 less the 156 that the first member just lost. This is an ASSERT because the later
    // figures mean nothing if the start is wrong.
    ASSERT_EQ(tree.group.GetHealth(), 612);
    tree.first->RemoveHealth(500);
    EXPECT_EQ(tree.first->GetHealth(), 0);
    // Only the 100 points really held leave the group, 612 - 100 = 512; passing on the requested
    // 500 would give 112 and eat into the second member's share.
    EXPECT_EQ(tree.group.GetHealth(), 512);
    EXPECT_TRUE(tree.group.IsChanged());
}

TEST(IndividualShipSystem, LoweringAMaximumBelowZeroTakesTheHealthAndTheGroupsShare)
{
    tTwoMemberGroup tree;
    tree.first->SetHealth(200);
    ASSERT_EQ(tree.group.GetHealth(), 712);
    ASSERT_EQ(tree.group.GetMaxHealth(), 768);
    // The maximum stops at 0, so the group's maximum falls by 256, not 1000: 768 - 256 = 512.
    // Health cannot exceed the new maximum, so the member's 200 points go too: 712 - 200 = 512.
    tree.first->AddMaxHealth(-1000);
    EXPECT_EQ(tree.first->GetMaxHealth(), 0);
    EXPECT_EQ(tree.first->GetHealth(), 0);
    EXPECT_EQ(tree.group.GetMaxHealth(), 512);
    EXPECT_EQ(tree.group.GetHealth(), 512);
}

TEST(IndividualShipSystem, AGroupFindsItsMembersDepthFirstAndTheirChangesClimbToIt)
{
    // The tree gets a second level here, so the search must pass through the inner group to reach
    // the deepest system.
    tTwoMemberGroup tree;
    auto* inner = new tPlainProbe(kKindCenterHull);
    inner->MakeGroup();
    auto* deep = new tPlainProbe(kKindCargo);
    inner->AddSubSystem(deep);
    tree.group.AddSubSystem(inner);
    EXPECT_EQ(tree.group.FindByUniqueID(deep->GetUniqueID()), deep);
    EXPECT_EQ(tree.group.FindSubSystem(tree.second->GetUniqueID()), tree.second);
    // The search covers the system it starts from, not just those below it.
    EXPECT_EQ(tree.group.FindByUniqueID(tree.group.GetUniqueID()), &tree.group);
    EXPECT_EQ(tree.group.FindByUniqueID(9999), nullptr);
    EXPECT_EQ(deep->GetParent(), inner);
    // Building the tree may leave the changed mark set. Writing out the complete state clears it,
    // so the marks checked afterwards on the group must come from the deepest member going off
    // line.
    tree.group.Stream(*std::make_unique<tFieldStream>(64u), tIndividualShipSystem::kStreamComplete,
                      tFieldStream::kWrite);
    ASSERT_FALSE(tree.group.IsChanged());
    deep->SetOffLine();
    EXPECT_TRUE(inner->IsChanged());
    EXPECT_TRUE(tree.group.IsChanged());
}

TEST(IndividualShipSystem, AGroupDrawsWhatItsMembersOnLineDrawAndKeepsTheSum)
{
    tTwoMemberGroup tree;
    tree.first->SetPowerConsumptionRate(2.0f);
    tree.second->SetPowerConsumptionRate(3.0f);
    tree.second->SetHoldingRate(1.5f);
    EXPECT_FLOAT_EQ(tree.group.GetPowerConsumption(), 5.0f);
    // Off line, the second member adds neither its 3.0 draw nor its 1.5 holding rate, leaving 2.0
    // and 0.0.
    tree.second->SetOffLine();
    EXPECT_FLOAT_EQ(tree.group.GetPowerConsumption(), 2.0f);
    // Read after the consumption query, whose sum the group is expected to have kept as its own
    // rate.
    EXPECT_FLOAT_EQ(tree.group.GetOwnRate(), 2.0f);
    EXPECT_FLOAT_EQ(tree.group.GetHoldingCost(), 0.0f);
}

TEST(IndividualShipSystem, ChargingStopsAtTheCapacity)
{
    tPlainProbe system;
    system.SetPowerConsumptionRate(4.0f);
    system.SetMaxCharge(10.0f);
    system.SetCharge(9.0f);
    EXPECT_EQ(system.Charge(1.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(system.GetCharge(), 10.0f);
    // Going off line drops the stored charge at once, and charging again while off line adds
    // nothing.
    system.SetOffLine();
    EXPECT_EQ(system.GetCharge(), 0.0f);
    system.Charge(1.0f, 0.5f);
    EXPECT_EQ(system.GetCharge(), 0.0f);
}

namespace {

// The last field is the power expected to remain out of the 5.0 offered.
struct tHoldingCase {
    const char* fName;
    float fRate;
    bool fOnLine;
    float fLeft;
};

class HoldingCost : public testing::TestWithParam<tHoldingCase> {};

}  // namespace

TEST_P(HoldingCost, IsPaidInFullOrNotAtAll)
{
    tIndividualShipSystem system;
    system.SetHoldingRate(GetParam().fRate);
    if (!GetParam().fOnLine)
        system.SetOffLine();
    // The rate is taken whole, not scaled by the second argument: 5 - 2 = 3. A rate of 6 exceeds
    // the 5 on offer, so nothing is paid and all 5 remain, as they do for a system off line.
    EXPECT_FLOAT_EQ(system.PayHolding(5.0f, 0.03125f), GetParam().fLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, HoldingCost,
                         testing::Values(tHoldingCase{"Rate2", 2.0f, true, 3.0f},
                                         tHoldingCase{"Rate6", 6.0f, true, 5.0f},
                                         tHoldingCase{"OffLine", 2.0f, false, 5.0f}),
                         nShipSysTest::CaseName<tHoldingCase>);

namespace {

struct tFacingCase {
    const char* fName;
    int16_t fAngle;
    int32_t fFacing;
};

class ShieldFacing : public testing::TestWithParam<tFacingCase> {};

}  // namespace

TEST_P(ShieldFacing, OfABearing)
{
    EXPECT_EQ(ShieldFacingOfBearing(GetParam().fAngle), GetParam().fFacing);
}

// Bearings run 8192 to the full circle, so 30 degrees is 682.67 and 330 degrees is 7509.33; the
// cases sit on either side of both. Each facing is a single bit covering 60 degrees, with 1
// centred dead ahead. A negative bearing wraps: -100 counts as 8092, again ahead.
INSTANTIATE_TEST_SUITE_P(Cases, ShieldFacing,
                         testing::Values(tFacingCase{"Below30Degrees", 682, 1}, tFacingCase{"Above30Degrees", 683, 2},
                                         tFacingCase{"RightFore", 2000, 2}, tFacingCase{"RightAft", 2500, 4},
                                         tFacingCase{"Aft", 4096, 8}, tFacingCase{"LeftAft", 5500, 16},
                                         tFacingCase{"Below330Degrees", 7509, 32},
                                         tFacingCase{"Above330Degrees", 7510, 1}, tFacingCase{"Negative", -100, 1}),
                         nShipSysTest::CaseName<tFacingCase>);

TEST(IndividualShipSystem, WithoutOwnerTheShipQueriesAnswerTheirNeutralValues)
{
    tIndividualShipSystem system;
    EXPECT_EQ(system.Services(), nullptr);
    EXPECT_EQ(system.GetShip(), nullptr);
    EXPECT_EQ(system.GetShipTarget(), nullptr);
    EXPECT_EQ(system.GetShipID(), -1);
    EXPECT_EQ(system.GetShipTargetID(), -1);
    EXPECT_FALSE(system.IsOnPlayerShip());
    EXPECT_FALSE(system.IsOnLocallyControlledShip());
}

TEST(IndividualShipSystem, TheShipQueriesGoThroughTheOwnersServices)
{
    nShipSysTest::tFakeShipServices services;
    nShipSysTest::tServicesOwner owner(services);
    services.fShipID = 21;
    services.fTargetID = 30;
    services.fPlayerShip = true;
    tTwoMemberGroup tree;
    // Set after the two members have joined, so they stay without an owner, while a system added
    // later receives it.
    tree.group.SetOwner(&owner);
    tIndividualShipSystem* member = tree.group.GetSubSystems()->First();
    EXPECT_EQ(member->GetOwner(), nullptr);  // the owner passes down as members join
    auto* late = new tIndividualShipSystem;
    tree.group.AddSubSystem(late);
    EXPECT_EQ(late->GetOwner(), &owner);
    EXPECT_EQ(late->GetShipID(), 21);
    EXPECT_EQ(late->GetShipTargetID(), 30);
    EXPECT_TRUE(late->IsOnPlayerShip());
    EXPECT_TRUE(late->IsOnLocallyControlledShip());
    // The fake still carries its ship and target numbers, so the neutral answers show that the
    // missing ship is tested first.
    services.fHasShip = false;
    EXPECT_EQ(late->GetShipID(), -1);
    EXPECT_EQ(late->GetShipTargetID(), -1);
    EXPECT_FALSE(late->IsOnPlayerShip());
    EXPECT_FALSE(late->IsOnLocallyControlledShip());
}

TEST(IndividualShipSystem, AThrottledUpdateWorksOnceTheEngineTimeIsDueWithTheTimeGathered)
{
    nShipSysTest::tFakeShipServices services;
    nShipSysTest::tServicesOwner owner(services);
    tPlainProbe system;
    system.SetOwner(&owner);
    float work = -1.0f;
    services.fEngineTime = 99999.0;
    EXPECT_FALSE(system.Throttle(0.25f, work));
    // A refused call draws nothing from the random sequence; each update that goes ahead draws
    // once, hence 2 at the end.
    EXPECT_EQ(services.fSequence.fScaledDraws, 0u);
    services.fEngineTime = 100000.0;
    services.fSequence.ScriptFraction(0.5);
    ASSERT_TRUE(system.Throttle(0.25f, work));
    // The 0.25 of the refused call is added to the 0.25 of this one.
    EXPECT_FLOAT_EQ(work, 0.5f);
    // The next check lies at now + 0.5 × 100000 µs.
    services.fEngineTime = 249999.0;
    // The drawn 50000 comes on top of the fixed wait of 100000, so the next update is due at
    // 100000 + 50000 + 100000 = 250000.
    EXPECT_FALSE(system.Throttle(0.125f, work));
    services.fEngineTime = 250000.0;
    ASSERT_TRUE(system.Throttle(0.125f, work));
    // Two calls of 0.125 make 0.25; the earlier 0.5 was used up by the update that returned it.
    EXPECT_FLOAT_EQ(work, 0.25f);
    EXPECT_EQ(services.fSequence.fScaledDraws, 2u);
}

TEST(IndividualShipSystem, ResettingTheChargeMarksTheSystemChanged)
{
    tPlainProbe system;
    // All three values start away from zero, so the zeros read below must come from the reset.
    system.SetMode(3);
    system.SetCharge(2.0f);
    system.SetHoldingRate(1.0f);
    system.ResetChargeFields();
    EXPECT_EQ(system.GetMode(), 0);
    EXPECT_EQ(system.GetCharge(), 0.0f);
    EXPECT_EQ(system.GetHoldingCost(), 0.0f);
    EXPECT_TRUE(system.IsChanged());
}

TEST(IndividualShipSystem, HealthFractionsAndFullRepairReachEveryMember)
{
    tTwoMemberGroup tree;
    // The fraction applies to each member's own maximum, 256 and 512, and the group follows with
    // 128 + 256 = 384.
    tree.group.SetHealthFraction(0.5f);
    EXPECT_EQ(tree.first->GetHealth(), 128);
    EXPECT_EQ(tree.second->GetHealth(), 256);
    EXPECT_EQ(tree.group.GetHealth(), 384);
    tree.group.RepairFully();
    EXPECT_EQ(tree.group.GetHealth(), 768);
}

// The battle panels' view of a system.
namespace nUIShipSystemAdapterTest {

// Keeps the codes in order of arrival, so a test can check both which notices came and how many.
class tRecordingNotifiee : public tNotifiee {
public:
    void mOnNotify(int32_t code) override { fCodes.push_back(code); }
    std::vector<int32_t> fCodes;
};

TEST(UIShipSystemAdapter, ARefreshTellsTheObserversOnlyWhenAReadingChanged)
{
    tIndividualShipSystem system;
    system.SetKind(76);
    system.SetMaxHealth(8);
    system.SetHealth(3);
    tUIShipSystemAdapter adapter(system);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(adapter.mGetReadings(), (tShipSystemReadings{76, 3, 8, false}));
    tRecordingNotifiee observer;
    // Attaching sends the observer a notice of its own, so the list is not empty before the first
    // refresh.
    adapter.mAttach(&observer);
    adapter.mRefresh();
    EXPECT_EQ(observer.fCodes, std::vector<int32_t>{tNotifier::kAttached}) << "nothing changed";
    system.SetHealth(2);
    adapter.mRefresh();
    // The second refresh finds the same readings as the first, so only one change notice is
    // expected.
    adapter.mRefresh();
    EXPECT_EQ(observer.fCodes, (std::vector<int32_t>{tNotifier::kAttached, tNotifier::kChanged}));
    EXPECT_EQ(adapter.mGetReadings().fHealth, 2);
    EXPECT_FLOAT_EQ(adapter.mHealthRatio(), 0.25f);
    system.SetMaxHealth(0);
    adapter.mRefresh();
    // A zero maximum gives a ratio of 0 instead of a division by zero.
    EXPECT_EQ(adapter.mHealthRatio(), 0.0f) << "no maximum, no ratio";
    EXPECT_EQ(observer.fCodes.size(), 3u);
}

}  // namespace nUIShipSystemAdapterTest
