// The ECM and ECCM officers: the steps they plan against the target's and the own
// sensors, the budget a leader leaves its follower, what the energy received buys, and
// the gate.
#include "ai/officers/EWOfficers.h"

#include "ai/officers/DutyOfficerTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nAI::tAIEWOfficer;

// Both ships get sensors, since the officers plan against the target's group and write their
// result into the own one. Both officers belong to the same ship: the ECM officer starts as
// leader, the ECCM officer as follower.
class EWOfficers : public nAITest::tDutyOfficerFixture {
protected:
    EWOfficers()
    {
        fOwn.AddSensors();
        fTheirs.AddSensors();
        fECM = std::make_unique<nAI::tAIECMOfficer>(*fAI, kShip);
        fECCM = std::make_unique<nAI::tAIECCMOfficer>(*fAI, kShip);
    }
    static std::vector<tAIEWOfficer::tStep> StepsOf(const tAIEWOfficer& officer)
    {
        // Steps() is a view into the officer's own array, which a later Act may overwrite, so the
        // steps are copied.
        return {officer.Steps().begin(), officer.Steps().end()};
    }
    std::unique_ptr<nAI::tAIECMOfficer> fECM;
    std::unique_ptr<nAI::tAIECCMOfficer> fECCM;
};

void ExpectSteps(const std::vector<tAIEWOfficer::tStep>& steps, const std::vector<tAIEWOfficer::tStep>& wanted)
{
    // A size mismatch leaves this helper before the loop can index past the shorter list; the
    // calling test still goes on.
    ASSERT_EQ(steps.size(), wanted.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].fLevel, wanted[i].fLevel) << i;
        EXPECT_FLOAT_EQ(steps[i].fCost, wanted[i].fCost) << i;
        EXPECT_FLOAT_EQ(steps[i].fPriority, wanted[i].fPriority) << i;
    }
}

TEST_F(EWOfficers, AnECCMDeficitOfTenBuysOnlyTheFirstShiftWithinTheBudget)
{
    // A deficit of 10 is more than six points can cancel, so the plan ends after the one step that
    // pays: 2 points for 2.0 energy. Its bid of 10.5 is 1.5 times kPriorityScale.
    fOwn.fSensors->SetTargetECM(10.0f);
    fECCM->SetLeads(1);
    fECCM->Act(fPlan, kTarget);
    ExpectSteps(StepsOf(*fECCM), {{2, 2.0f, 10.5f}});
    EXPECT_FLOAT_EQ(fECCM->GetEnergyWanted(), 2.0f);
    EXPECT_FLOAT_EQ(fECCM->GetPriority(), 10.5f);
    EXPECT_FLOAT_EQ(fECCM->GetPriorityBonus(), 0.0f);
    EXPECT_EQ(fECCM->GetPlannedLevel(), 2);

    // A follower whose leader planned level 0 has 6 - 0 points left, the same as a leader, so its
    // plan must be identical.
    auto follower = std::make_unique<nAI::tAIECCMOfficer>(*fAI, kShip);
    follower->SetLeads(0);
    follower->SetLeaderLevel(0);
    follower->Act(fPlan, kTarget);
    ExpectSteps(StepsOf(*follower), {{2, 2.0f, 10.5f}});
}

TEST_F(EWOfficers, ECMAgainstATargetWithoutECCMPlansTheTwoStepsThatFit)
{
    fECM->Act(fPlan, kTarget);
    // Levels are running totals while costs are per step: 1.0 buys level 1, and 3.0 more, 4.0 in
    // all, buys level 4.
    ExpectSteps(StepsOf(*fECM), {{1, 1.0f, 15.0f}, {4, 3.0f, 10.0f}});
    EXPECT_FLOAT_EQ(fECM->GetPriority(), 0.0f);
    // The ECM officer puts its bid in the bonus and the ECCM officer in the priority; the planner
    // adds the two.
    EXPECT_FLOAT_EQ(fECM->GetPriorityBonus(), 15.0f);
    // Serving a step offers the next, until none is left.
    EXPECT_TRUE(fECM->AddEnergy(1.0f));
    EXPECT_FLOAT_EQ(fECM->GetEnergyWanted(), 3.0f);
    EXPECT_FLOAT_EQ(fECM->GetPriorityBonus(), 10.0f);
    // Serving the last step clears the offer, so both the amount wanted and the bid fall to 0.0.
    EXPECT_FALSE(fECM->AddEnergy(3.0f));
    EXPECT_FLOAT_EQ(fECM->GetEnergyWanted(), 0.0f);
    EXPECT_FLOAT_EQ(fECM->GetPriorityBonus(), 0.0f);
}

TEST_F(EWOfficers, AFollowerOfASixPointLeaderOffersNothing)
{
    fECM->SetLeads(0);
    // The leader's six points leave 6 - 6 = 0 to spend, so no step fits.
    fECM->SetLeaderLevel(6);
    fECM->Act(fPlan, kTarget);
    EXPECT_TRUE(fECM->Steps().empty());
    EXPECT_FLOAT_EQ(fECM->GetEnergyWanted(), 0.0f);
    EXPECT_EQ(fECM->GetPlannedLevel(), 0);
}

TEST_F(EWOfficers, TheEnergyReceivedSetsTheLevelOfTheLastStepItCovers)
{
    struct tCase {
        float fEnergy;
        int32_t fLevel;
    };
    // The steps are paid in full at 1.0 and at 4.0 in total, so 3.9 still buys level 1. The amount
    // counts, not the number of AddEnergy calls. Energy must not carry over between rounds either:
    // 0.5 + 1.0 + 3.9 would wrongly reach level 4 in the third case.
    for (const tCase c : {tCase{0.5f, 0}, tCase{1.0f, 1}, tCase{3.9f, 1}, tCase{4.0f, 4}}) {
        fECM->Act(fPlan, kTarget);
        fECM->AddEnergy(c.fEnergy);
        fECM->OnEnergyDistributed();
        EXPECT_EQ(fOwn.fSensors->GetDesiredECM(), c.fLevel) << c.fEnergy;
    }
    // This officer has not acted, so it has neither steps nor energy and sets level 0.
    fECCM->OnEnergyDistributed();
    EXPECT_EQ(fOwn.fSensors->GetDesiredECCM(), 0);
}

TEST_F(EWOfficers, AnECMOfficerOfWeightBelowThreeTenthsNeverPlans)
{
    fECM->SetWeight(0.25f);
    // Repeated cycles show that the weight itself bars planning, rather than the outcome of a
    // single cycle.
    for (int32_t i = 0; i < 50; ++i)
        fECM->Act(fPlan, kTarget);
    EXPECT_TRUE(fECM->Steps().empty());
}

TEST_F(EWOfficers, ACloakedShipKeepsItsOldSteps)
{
    fECM->Act(fPlan, kTarget);
    fOwn.AddCloak().SetCloakState(kCloakHidden);
    // With these settings a new plan would be empty, so two remaining steps prove that Act left
    // the old plan alone while cloaked. Once the ship is visible, the same call empties it.
    fECM->SetLeads(0);
    fECM->SetLeaderLevel(6);
    fECM->Act(fPlan, kTarget);
    EXPECT_EQ(fECM->Steps().size(), 2u);
    fOwn.fCloakSystem->SetCloakState(kCloakVisible);
    fECM->Act(fPlan, kTarget);
    EXPECT_TRUE(fECM->Steps().empty());
}

TEST_F(EWOfficers, TheGateNeedsATargetAShipAndASensorGroup)
{
    fECM->Act(fPlan, -1);
    EXPECT_TRUE(fECM->Steps().empty());
    fECM->SetEnabled(0);
    fECM->Act(fPlan, kTarget);
    EXPECT_TRUE(fECM->Steps().empty());
    // CanAct asks for the ship and its sensor group, not for the enabled flag, so a disabled
    // officer still passes.
    EXPECT_TRUE(fECM->CanAct());
    fOwn.fSet.fSensorGroup = nullptr;
    EXPECT_FALSE(fECM->CanAct());
}

}  // namespace
