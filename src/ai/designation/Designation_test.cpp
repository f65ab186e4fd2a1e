#include "ai/designation/Designation.h"

#include "ai/calc/CalcTestSupport.h"
#include "ai/designation/DesignationFixtures.h"
#include "entity/testing/EntityFakes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nAI::tAIAssignmentSet;
using nAI::tAIDesignation;
using nAI::tDesignationTarget;

// An admiral's store of its designation.
struct tAdmiralStore : nAI::tDesignationSink {
    void SetDesignation(const std::vector<tAIAssignmentSet>& sets) override
    {
        fSets = sets;
        ++fTimes;
    }
    std::vector<tAIAssignmentSet> fSets;
    int fTimes = 0;
};

class DesignationTest : public nAITest::CalcFixture {
protected:
    DesignationTest()
    {
        // The real clock runs on while the main thread waits.
        fClock.fStep = 50.0;
    }
    void TearDown() override
    {
        fDesignation.CancelDesignation();
        CalcFixture::TearDown();
    }
    // The mission's start-up: rests and dispatches until the done flag is set.
    bool WaitUntilDone(bool& done)
    {
        for (int turn = 0; turn < 2000000 && !done; ++turn) {
            Rest();
            fCalcs.DispatchResults();
        }
        return done;
    }
    void Fill(const nAI::tAIUnitData& data) { fDesignation.UnitData() = data; }

    tAdmiralStore fEnemies, fFriends, fNoSide;
    tAIDesignation fDesignation{
        [this] {
            return std::vector<tDesignationTarget>{{&fEnemies, 0}, {&fFriends, 1}, {&fNoSide, -1}};
        },
        fCalcs};
};

TEST_F(DesignationTest, ASideWithoutAThreatDoesNotStart)
{
    nAI::tAIUnitData data = nAITest::FourUnits(1);
    data.fThreatCount[1] = 0;
    Fill(data);
    bool done = false;
    EXPECT_FALSE(fDesignation.StartDesignation(&done, true));
    EXPECT_TRUE(done);
    EXPECT_FALSE(fDesignation.IsRunning());
    EXPECT_EQ(fCalcs.RunningCount(), 0);
    // Disabled, or one running already: refused the same way.
    Fill(nAITest::FourUnits(1));
    fDesignation.SetEnabled(false);
    done = false;
    EXPECT_FALSE(fDesignation.StartDesignation(&done, true));
    EXPECT_TRUE(done);
    fDesignation.SetEnabled(true);
    EXPECT_TRUE(fDesignation.StartDesignation(&done, true));
    EXPECT_FALSE(done);
    bool second = false;
    EXPECT_FALSE(fDesignation.StartDesignation(&second, true));
    EXPECT_TRUE(second);
}

// Deferred: the result waits for the ships; then every id becomes the entity made for
// it (0 when none was) and the admirals with a side get their side's sets, before the
// battle's first frame.
TEST_F(DesignationTest, ADeferredDesignationIsAppliedBeforeTheFirstFrame)
{
    nEntityTest::tWorld world;
    Fill(nAITest::FourUnits(1));
    bool done = false;
    ASSERT_TRUE(fDesignation.StartDesignation(&done, true));
    ASSERT_TRUE(WaitUntilDone(done));
    EXPECT_FALSE(fDesignation.IsRunning());
    EXPECT_EQ(fCalcs.RunningCount(), 0);
    EXPECT_EQ(fEnemies.fTimes, 0);
    ASSERT_EQ(fDesignation.Result().fSides[0].size(), 2u);
    // The ships are made; unit 21 got none.
    fDesignation.MapUnitId(10, 1100);
    fDesignation.MapUnitId(11, 1101);
    fDesignation.MapUnitId(20, 1200);
    fDesignation.ApplyDesignations();
    EXPECT_EQ(world.fManager.StepCount(), 0);
    ASSERT_EQ(fEnemies.fTimes, 1);
    ASSERT_EQ(fFriends.fTimes, 1);
    EXPECT_EQ(fNoSide.fTimes, 0);
    ASSERT_EQ(fEnemies.fSets.size(), 2u);
    EXPECT_EQ(fEnemies.fSets[0].fPairs[0].fAttacker, 1100);
    EXPECT_EQ(fEnemies.fSets[0].fPairs[0].fTarget, 1200);
    EXPECT_EQ(fEnemies.fSets[1].fPairs[0].fTarget, 0);
    EXPECT_NEAR(fEnemies.fSets[1].fScore1, 2.88f, 1e-4);
    ASSERT_EQ(fFriends.fSets.size(), 2u);
    EXPECT_EQ(fFriends.fSets[0].fPairs[0].fAttacker, 1200);
    EXPECT_EQ(fFriends.fSets[0].fPairs[0].fTarget, 1101);
    world.fManager.RunSimulationStep(0.05f);
    // After a reset of the session the result is no longer handed out.
    fDesignation.ClearApplyFlag();
    fDesignation.ApplyToAdmirals();
    EXPECT_EQ(fEnemies.fTimes, 1);
}

// Not deferred: the admirals get the sets (with unit ids) as soon as the result is in.
TEST_F(DesignationTest, AnImmediateDesignationGoesToTheAdmiralsAtOnce)
{
    Fill(nAITest::FourUnits(1));
    bool done = false;
    ASSERT_TRUE(fDesignation.StartDesignation(&done, false));
    ASSERT_TRUE(WaitUntilDone(done));
    ASSERT_EQ(fEnemies.fTimes, 1);
    EXPECT_EQ(fEnemies.fSets[0].fPairs[0].fAttacker, 10);
}

TEST_F(DesignationTest, CancellingARunningDesignationStopsItAndSetsTheDoneFlag)
{
    Fill(nAITest::WorstCase());
    bool done = false;
    ASSERT_TRUE(fDesignation.StartDesignation(&done, true));
    for (int turn = 0; turn < 50; ++turn)
        Rest();
    ASSERT_NE(fCalcs.GetCalculation(fDesignation.RunningSlot()), nullptr);
    ASSERT_FALSE(done);
    fDesignation.CancelDesignation();
    EXPECT_TRUE(done);
    EXPECT_FALSE(fDesignation.IsRunning());
    EXPECT_EQ(fCalcs.RunningCount(), 0);
    EXPECT_FALSE(fDesignation.UnitData().IsReady());
    EXPECT_EQ(fDesignation.UnitData().fUnitCount, 0);
    EXPECT_FALSE(fDesignation.ApplyFlag());
    EXPECT_EQ(fCoop.mRunningList().size(), 1u);
    fCalcs.DispatchResults();
    EXPECT_EQ(fEnemies.fTimes, 0);
}

}  // namespace
