// The fighter officer: the launch distance drawn each cycle, the nebula, the disengage
// orders of a disabled officer and when it can act at all.
#include "ai/officers/FighterOfficer.h"

#include "ai/manager/AILocalRandom.h"
#include "ai/officers/DutyOfficerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nAI::tAIFighterOfficer;

class FighterOfficer : public nAITest::tDutyOfficerFixture {
protected:
    // The bay starts without craft, so each test puts aboard what it needs.
    FighterOfficer() { fBay = &fOwn.AddBay(); }
    tShuttleBaySystem* fBay = nullptr;
};

TEST_F(FighterOfficer, LaunchesWhenTheTargetIsWithinTheDistanceDrawn)
{
    struct tCase {
        float fRange;
        int32_t fFirstDraw;  // the smallest draw that launches; 15 none
    };
    // A draw d gives the limit (d + 25) x 10, and the range must be below it. 240 is under the
    // smallest limit, 250; 300 needs 310, so d = 6; 389 needs 390, so d = 14; 390 is out of reach.
    for (const tCase c : {tCase{240.0f, 0}, tCase{300.0f, 6}, tCase{389.0f, 14}, tCase{390.0f, 15}}) {
        PlaceTarget(c.fRange);
        // The officer's generator goes back to its start, where the new twin also begins, so the
        // twin foretells each draw as long as both are asked once per round.
        fAI->Random().Reset();
        nAI::tAILocalRandom twin;
        ASSERT_FLOAT_EQ(fWorld.fManager.SurfaceDistance(fShip, fTarget), c.fRange);
        for (int32_t i = 0; i < 40; ++i) {
            fBay->SetFightersReady(1, 3);
            // A new officer each round, because one that has launched would not launch again; the
            // bay is refilled for the same reason.
            tAIFighterOfficer officer(*fAI, kShip);
            officer.Act(fPlan, kTarget);
            const bool launch = twin.NextBelow(tAIFighterOfficer::kLimitDraw) >= c.fFirstDraw;
            EXPECT_EQ(officer.Launched(), launch) << c.fRange;
            EXPECT_EQ(fBay->GetCraftCount(1), launch ? 0 : 3) << c.fRange;
        }
    }
}

TEST_F(FighterOfficer, LaunchesOnceAndSendsTheCraftOut)
{
    PlaceTarget(100.0f);
    fBay->SetFightersReady(2, 4);
    // An order other than overrun, so that the change made by Act can be seen.
    fBay->SetCraftOrder(tShuttleBaySystem::kOrderSnipe);
    tAIFighterOfficer officer(*fAI, kShip);
    ASSERT_TRUE(officer.CanAct());
    officer.Act(fPlan, kTarget);
    EXPECT_EQ(fBay->GetFightersOut(2), 4);
    EXPECT_EQ(fBay->GetCraftOrder(), tShuttleBaySystem::kOrderOverrun);
    // Two fresh craft are aboard and the target is still near, so only the launched flag can hold
    // them back.
    fBay->SetFightersReady(2, 2);
    officer.Act(fPlan, kTarget);
    EXPECT_EQ(fBay->GetCraftCount(2), 2);
}

TEST_F(FighterOfficer, InANebulaNothingLeavesButCraftOutAreSentOn)
{
    PlaceTarget(100.0f);
    fOwn.fServices.fNebulaActive = true;
    fBay->SetFightersReady(0, 3);
    tAIFighterOfficer officer(*fAI, kShip);
    officer.Act(fPlan, kTarget);
    EXPECT_EQ(fBay->GetCraftCount(0), 3);
    // The officer counts as launched although the three craft stayed aboard.
    EXPECT_TRUE(officer.Launched());
    EXPECT_EQ(fBay->GetCraftOrder(), tShuttleBaySystem::kOrderDefendPlayer) << "nothing out: no order";

    fOwn.fServices.fNebulaActive = false;
    // The nebula is lifted just long enough to get craft out directly through the bay. The second
    // officer then finds them in flight and gives the order without launching any.
    fBay->LaunchSquadron(0);
    fOwn.fServices.fNebulaActive = true;
    fBay->SetCraftOrder(tShuttleBaySystem::kOrderSnipe);
    tAIFighterOfficer second(*fAI, kShip);
    second.Act(fPlan, kTarget);
    EXPECT_TRUE(second.Launched());
    EXPECT_EQ(fBay->GetCraftOrder(), tShuttleBaySystem::kOrderOverrun);
}

TEST_F(FighterOfficer, ADisabledOfficerRecallsOnlyWhatItLaunched)
{
    PlaceTarget(100.0f);
    fBay->SetFightersReady(0, 3);
    fBay->SetCraftOrder(tShuttleBaySystem::kOrderSnipe);
    tAIFighterOfficer officer(*fAI, kShip);
    // Disabled before it has launched, the officer must leave the order at snipe.
    officer.SetEnabled(0);
    officer.Act(fPlan, kTarget);
    EXPECT_EQ(fBay->GetCraftOrder(), tShuttleBaySystem::kOrderSnipe);
    officer.SetEnabled(1);
    // This launch sets the flag that makes the next disabled cycle recall the craft and clear it
    // again.
    officer.Act(fPlan, kTarget);
    officer.SetEnabled(0);
    officer.Act(fPlan, kTarget);
    EXPECT_EQ(fBay->GetCraftOrder(), tShuttleBaySystem::kOrderRecall);
    EXPECT_FALSE(officer.Launched());
}

TEST_F(FighterOfficer, CanActOnlyWithCraftAboardOrOut)
{
    tAIFighterOfficer officer(*fAI, kShip);
    EXPECT_FALSE(officer.CanAct());
    fBay->SetFightersReady(3, 1);
    EXPECT_TRUE(officer.CanAct());
    // Without a bay CanAct answers false before it counts craft.
    fOwn.fSet.fBay = nullptr;
    EXPECT_FALSE(officer.CanAct());
}

}  // namespace
