/*
 * Checks the helm's modes, speed limits, sprint, speed orders and steering on a small world whose
 * network records what is sent. A test places ships, makes a helm for kShip, drives it through its
 * public calls and then reads its state or the recorded messages. The sprint and pursuit rules are
 * run from tables, with the state set by hand before each row so that rows do not depend on one
 * another. The ship's speed accessor counts ten times the helm's scale, so a ship added with 100
 * moves at 10.
 */
#include "ai/helm/HelmTestSupport.h"
#include "ai/officers/AIPlan.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nAITest {
namespace {

using nAI::tAIHelmOfficer;
using nShipTest::tRecordingNet;

class HelmOfficerTest : public ::testing::Test, protected tHelmWorld {
protected:
    // Holds all speed messages since the test began, so the tests compare its size before and
    // after a step.
    std::vector<tRecordingNet::tSent> Speeds() const { return fWorld.fSent.Of(tNetMsgId::kAdjustSpeedAbs); }
    // ApplyEnergy ignores the plan it is given, so these fields only make the call complete.
    nAI::tAIPlan PlanOf(int32_t option) const
    {
        nAI::tAIPlan plan;
        plan.fShipID = kShip;
        plan.fOption = option;
        return plan;
    }
};

TEST_F(HelmOfficerTest, AParkedHelmGivesBackEnergyScoresNothingAndIgnoresTargets)
{
    AddShip(kShip, {0, 0, 0}, 0, 100.0f);
    AddShip(kOther, {200, 0, 0}, 0, 0.0f);
    tAIHelmOfficer& helm = MakeHelm();
    helm.Park();
    // Sets no target first: the parked mode alone must hand the energy back.
    EXPECT_EQ(helm.ApplyEnergy(PlanOf(0), -1, 37.5f), 37.5f);
    helm.SetTarget(kOther);
    helm.SetDestination({500, 500, 0});
    EXPECT_EQ(helm.Mode(), tAIHelmOfficer::kParked);
    EXPECT_EQ(helm.TargetID(), -1);
    helm.Update();
    for (int32_t option = 0; option < 4; ++option) {
        // Starts at -1, a value that is no flag, so the check below proves that the call wrote
        // kScoreOpen.
        int32_t flag = -1;
        EXPECT_EQ(helm.GetOptionScore(0, option, flag), 0.0f);
        EXPECT_EQ(flag, tAIHelmOfficer::kScoreOpen);
    }
    EXPECT_TRUE(Speeds().empty());
}

TEST_F(HelmOfficerTest, SettingTheSameTargetKeepsTheTacticAndTheKeys)
{
    AddShip(kShip, {0, 0, 0}, 0, 100.0f);
    AddShip(kOther, {200, 0, 0}, 0, 0.0f);
    tAIHelmOfficer& helm = MakeHelm();
    helm.SetTarget(kOther);
    EXPECT_EQ(helm.Mode(), tAIHelmOfficer::kPursue);
    // Moves the helm away from the defaults, so that a reset by the second SetTarget would show in
    // the tactic and the primary option.
    helm.SetTacticMode(2);
    helm.SetThreatFacings(1, 1);
    helm.ChooseFacingOptions();
    const nAI::tPathQuery key = helm.OptionKey(3);
    helm.SetTarget(kOther);
    EXPECT_EQ(helm.TacticMode(), 2);
    EXPECT_EQ(helm.PrimaryOption(), 2);
    EXPECT_EQ(helm.OptionKey(3).fOtherID, key.fOtherID);
    EXPECT_EQ(helm.OptionKey(3).fMode, key.fMode);
    EXPECT_EQ(helm.OptionKey(3).fManoeuvre, 3u);
    // A new target resets the tactic.
    helm.SetTarget(kShip);
    EXPECT_EQ(helm.TacticMode(), 0);
    EXPECT_EQ(helm.PrimaryOption(), -1);
}

TEST_F(HelmOfficerTest, TheSpeedLimitsStayWithin8And31WhateverTheDraws)
{
    AddShip(kShip, {0, 0, 0}, 0, 100.0f);
    tAIHelmOfficer& helm = MakeHelm();
    // For difficulty 1 and a large ship the minimum starts at 18 to 22, so a shift of 9 gives 9 to
    // 31. The maximum starts at 24 to 28, which gives 15 to 37, cut to 31.
    struct tCase {
        int32_t fDifficulty;
        bool fSmall;
        float fLowestMin, fHighestMin, fLowestMax, fHighestMax;
    };
    // The raw ranges widened by the jitter of +-9 and clamped.
    const tCase cases[] = {
        {0, true, 8, 20, 8, 25},   {0, false, 8, 21, 8, 29},  {1, true, 8, 22, 8, 29},
        {1, false, 9, 31, 15, 31}, {2, true, 11, 32, 15, 31}, {2, false, 11, 32, 15, 31},
    };
    for (const tCase& c : cases) {
        // The bounds are limits, not values that must turn up: a full shift of +9 needs three
        // rolls of one in ten, about once in 1000 draws.
        for (int32_t draw = 0; draw < 400; ++draw) {
            helm.DrawSpeedLimits(c.fDifficulty, c.fSmall);
            ASSERT_GE(helm.MinSpeed(), 8.0f) << c.fDifficulty;
            ASSERT_LE(helm.MaxSpeed(), 31.0f) << c.fDifficulty;
            ASSERT_GE(helm.MinSpeed(), c.fLowestMin) << c.fDifficulty << c.fSmall;
            ASSERT_LE(helm.MinSpeed(), c.fHighestMin) << c.fDifficulty << c.fSmall;
            ASSERT_GE(helm.MaxSpeed(), c.fLowestMax) << c.fDifficulty << c.fSmall;
            ASSERT_LE(helm.MaxSpeed(), c.fHighestMax) << c.fDifficulty << c.fSmall;
        }
    }
}

TEST_F(HelmOfficerTest, ApplyEnergyHalvesBigChangesAndSendsOnlyChangesAboveOne)
{
    AddShip(kShip, {0, 0, 0}, 0, 100.0f);  // speed 10 on the helm's scale
    AddShip(kOther, {200, 0, 0}, 0, 0.0f);
    tAIHelmOfficer& helm = MakeHelm();
    helm.SetTarget(kOther);
    // 13 wanted: a change of 3.0 goes as 1.5.
    EXPECT_EQ(helm.ApplyEnergy(PlanOf(0), kOther, 13.0f * kMoveCost), 0.0f);
    ASSERT_EQ(Speeds().size(), 1u);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kAdjustSpeed>(Speeds()[0]).fSpeed, 11.5f);
    EXPECT_EQ(Speeds()[0].fTarget, kShip);
    EXPECT_EQ(Speeds()[0].fDelay, tAIHelmOfficer::kAloneDelay);
    // 12.5 is within 1.0 of the 11.5 sent: nothing goes.
    helm.ApplyEnergy(PlanOf(0), kOther, 12.5f * kMoveCost);
    // The ship still moves at 10, so the change of 2.5 is halved and the speed worked out is
    // 11.25, only 0.25 from the last one sent.
    EXPECT_EQ(Speeds().size(), 1u);
    // A fleet group's helm queues with the short delay.
    tFakeFleet fleet;
    fleet.fLeader = kShip;
    helm.SetFleetGroup(&fleet);
    // The same target again, so the call returns early and the helm stays in formation mode, which
    // ApplyEnergy accepts as well as pursuit.
    helm.SetTarget(kOther);
    // From 10 to 9 is a change of 1, sent in full, and 9 lies 2.5 away from the 11.5 sent before.
    helm.ApplyEnergy(PlanOf(0), kOther, 9.0f * kMoveCost);
    ASSERT_EQ(Speeds().size(), 2u);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kAdjustSpeed>(Speeds()[1]).fSpeed, 9.0f);
    EXPECT_EQ(Speeds()[1].fDelay, tAIHelmOfficer::kGroupDelay);
}

TEST_F(HelmOfficerTest, WithoutMoveCostOrControlApplyEnergyGivesEverythingBack)
{
    tEntityShip* ship = AddShip(kShip, {0, 0, 0}, 0, 100.0f);
    AddShip(kOther, {200, 0, 0}, 0, 0.0f);
    // Must be set before the helm is made, because the constructor reads the cost and keeps it.
    // For the same reason a second helm is made once the cost is back.
    ship->GetSpecs()->fMoveCost = 0.0f;
    tAIHelmOfficer& free = MakeHelm();
    free.SetTarget(kOther);
    EXPECT_EQ(free.ApplyEnergy(PlanOf(0), kOther, 20.0f), 20.0f);
    ship->GetSpecs()->fMoveCost = kMoveCost;
    tAIHelmOfficer& helm = MakeHelm();
    EXPECT_EQ(helm.ApplyEnergy(PlanOf(0), kOther, 20.0f), 20.0f);  // idle
    helm.SetTarget(kOther);
    // Control is asked for on each call, so the same helm notices the change at once.
    ship->SetAIControlled(false);
    EXPECT_EQ(helm.ApplyEnergy(PlanOf(0), kOther, 20.0f), 20.0f);
    EXPECT_TRUE(Speeds().empty());
}

TEST_F(HelmOfficerTest, ClearTargetWithoutAGroupOrdersAStopAndKeepsTheMode)
{
    AddShip(kShip, {0, 0, 0}, 0, 100.0f);
    AddShip(kOther, {200, 0, 0}, 0, 0.0f);
    tAIHelmOfficer& helm = MakeHelm();
    helm.SetTarget(kOther);
    helm.ClearTarget();
    // The mode stays at pursuit although the target is gone; going idle as well is left to Stop.
    EXPECT_EQ(helm.Mode(), tAIHelmOfficer::kPursue);
    EXPECT_EQ(helm.TargetID(), -1);
    ASSERT_EQ(Speeds().size(), 1u);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kAdjustSpeed>(Speeds()[0]).fSpeed, 0.0f);
    EXPECT_EQ(Speeds()[0].fDelay, 300.0);
    // With a group the helm goes idle and sends nothing.
    tFakeFleet fleet;
    fleet.fLeader = kShip;
    helm.SetFleetGroup(&fleet);
    // The target was cleared to -1, so this one counts as new and replaces the formation mode with
    // pursuit. The idle mode checked below can therefore only come from ClearTarget.
    helm.SetTarget(kOther);
    helm.ClearTarget();
    EXPECT_EQ(helm.Mode(), tAIHelmOfficer::kIdle);
    EXPECT_EQ(Speeds().size(), 1u);
}

TEST_F(HelmOfficerTest, SprintHysteresis)
{
    AddShip(kShip, {0, 0, 0}, 0, 100.0f);
    tAIHelmOfficer& helm = MakeHelm();
    struct tCase {
        bool fSprint;
        int32_t fCounter;
        float fLastRange;
        float fRange;
        int32_t fBearing;
        int32_t fCounterAfter;
        bool fSprintAfter;
    };
    // The bearings 3072 and 5120 lie just outside the rear arc, 3073 and 5119 just inside. From 99
    // to 100 the range grows by only 1, which is not opening, so the counter falls from 3 to 2. At
    // exactly 80 the ship is opening but too close to start, so the counter stays at 3.
    const tCase cases[] = {
        // Sprinting: in the rear arc and far with a negative counter, count up.
        {true, -1, 0, 100, 4096, 0, true},
        {true, 0, 0, 100, 4096, 0, true},
        // Outside the rear arc or close: count down, below -2 the sprint ends.
        {true, 0, 0, 100, 0, -1, true},
        {true, -2, 0, 100, 3072, 0, false},
        {true, -1, 0, 79, 4096, -2, true},
        {true, -2, 0, 100, 5120, 0, false},
        // Not sprinting: opening in the rear arc with a counter of 3 and r > 80 starts it.
        {false, 3, 50, 100, 3073, 0, true},
        {false, 3, 99, 100, 4096, 2, false},
        {false, 3, 50, 80, 4096, 3, false},
        {false, 1, 0, 151, 5119, 2, false},
        {false, 2, 90, 100, 4096, 3, false},
        // Not opening, or outside the arc: a positive counter falls.
        {false, 2, 99, 100, 4096, 1, false},
        {false, 2, 0, 200, 6000, 1, false},
        {false, 0, 0, 200, 6000, 0, false},
    };
    for (const tCase& c : cases) {
        // The last range has to be set as well, since UpdateSprint overwrites it with the range of
        // the row before.
        helm.SetSprintState(c.fSprint, c.fCounter, c.fLastRange);
        helm.UpdateSprint(c.fRange, c.fBearing);
        EXPECT_EQ(helm.SprintCounter(), c.fCounterAfter) << c.fSprint << " " << c.fCounter << " " << c.fRange;
        EXPECT_EQ(helm.Sprinting(), c.fSprintAfter) << c.fSprint << " " << c.fCounter << " " << c.fRange;
    }
}

TEST_F(HelmOfficerTest, PursuitSpeed)
{
    AddShip(kShip, {0, 0, 0}, 0, 100.0f);
    // Update is not called, so the limits are not drawn and no formation speed gets in the way of
    // the cases below.
    tAIHelmOfficer& helm = MakeHelm();
    // At range 300 a target speed of 5 gives 10, raised to 20, while 12 with own facing 2 gives 22
    // and needs no raise. With own facing 4 and a target at 28 the sum is 38, cut to the maximum
    // of 31.
    struct tCase {
        bool fSprint;
        bool fMatch;
        int32_t fOwnFacing;
        float fRange;
        float fTargetSpeed;
        bool fSmallDisengaging;
        float fSpeed;
    };
    // The maximum speed is 31.0 at construction.
    const tCase cases[] = {
        {false, false, 0, 100, 10, false, 15}, {false, false, 3, 100, 10, false, 20},
        {false, false, 1, 300, 5, false, 20},  {false, false, 2, 300, 12, false, 22},
        {false, false, 0, 100, 10, true, 31},  {false, true, 3, 300, 7, false, 7},
        {true, false, 0, 10, 1, false, 31},    {false, false, 4, 100, 28, false, 31},
    };
    for (const tCase& c : cases) {
        helm.SetSprintState(c.fSprint, 0, 0.0f);
        helm.SetMatchTargetSpeed(c.fMatch);
        helm.SetThreatFacings(c.fOwnFacing, 0);
        EXPECT_EQ(helm.PursuitSpeed(c.fRange, c.fTargetSpeed, c.fSmallDisengaging), c.fSpeed)
            << c.fOwnFacing << " " << c.fRange << " " << c.fTargetSpeed;
    }
}

TEST_F(HelmOfficerTest, SteeringTurnsTheChosenPathIntoOneMoveOrder)
{
    AddShip(kShip, {0, 0, 0}, 0, 100.0f);
    AddShip(kOther, {0, 300, 0}, 0, 0.0f);
    tAIHelmOfficer& helm = MakeHelm();
    // Without a target the helm would be idle, and Steer would return before ordering anything.
    helm.SetTarget(kOther);
    helm.Update();
    helm.Steer(0, nAI::kManoeuvrePositive);
    const auto moves = fWorld.fSent.Of(tNetMsgId::kMoveInDirection);
    ASSERT_EQ(moves.size(), 1u);
    const auto order = tRecordingNet::Body<tNetMsg_kMoveInDirection>(moves[0]);
    // The direction is the path's start heading plus its turn, here half a circle, and the flag of
    // 1 is the sign of its turn rate.
    EXPECT_EQ(order.fDirection, 4096);
    EXPECT_EQ(order.fFlag, 1);
    EXPECT_EQ(moves[0].fTarget, kShip);
}

}  // namespace
}  // namespace nAITest
