#include "ai/designation/DesignateTargetsCalc.h"

#include "Vantor/Base/Part/Part.h"
#include "ai/designation/DesignationFixtures.h"

#include <gtest/gtest.h>

namespace {

using nAI::tAIDesignateTargetsCalc;
using nAI::tAIUnitData;

// The search on the calling thread: no cooperative part, so no checkpoint rests.
struct tSearched {
    explicit tSearched(const tAIUnitData& data) : fCalc(data, 0)
    {
        tPart::tRegistrySandbox sandbox;
        fCalc.Search();
    }
    tAIDesignateTargetsCalc fCalc;
};

// The four units worked by hand with one exchange per fight. A -> 20 with 20's answer
// -> 10: A deals 18 (3.6), 20 fires back 4.5 (0.9), 20 deals 14.4 (2.88), A fires back
// 3.6 (0.72): scores 4.32 and 3.78. 20 -> 11 instead: 3.6 and 3.78. A -> 21: 21 does not
// fire back, 3.6 for A; 20 -> 10 gives 4.32 and 2.88, 20 -> 11 gives 3.6 and 2.88.
TEST(DesignateTargets, TheFourUnitFightWorkedByHand)
{
    tSearched searched(nAITest::FourUnits(1));
    const tAIDesignateTargetsCalc& calc = searched.fCalc;
    EXPECT_EQ(calc.NodeCount(), 6);
    ASSERT_EQ(calc.Nodes(0).size(), 2u);
    ASSERT_EQ(calc.Nodes(1).size(), 4u);
    struct tLeaf {
        float fScore0, fScore1;
    };
    const tLeaf leaves[] = {{4.32f, 3.78f}, {3.6f, 3.78f}, {4.32f, 2.88f}, {3.6f, 2.88f}};
    for (size_t i = 0; i < 4; ++i) {
        const auto& leaf = *calc.Nodes(1)[i];
        EXPECT_NEAR(leaf.fScore0, leaves[i].fScore0, 1e-4) << i;
        EXPECT_NEAR(leaf.fScore1, leaves[i].fScore1, 1e-4) << i;
        EXPECT_EQ(leaf.fSteps, 7) << i;
        EXPECT_TRUE(leaf.fChildren.empty());
    }
    const nAI::tAIDesignateTargetsCalcResult result = calc.BuildResult();
    ASSERT_EQ(result.fSides[0].size(), 2u);
    ASSERT_EQ(result.fSides[1].size(), 2u);
    struct tSet {
        int32_t fAttacker0, fTarget0, fAttacker1, fTarget1;
        float fScore0, fScore1;
    };
    // Side 1 answers each assignment by its lowest (score 0 - score 1): 20 -> 11.
    const tSet sets[] = {{10, 20, 20, 11, 3.6f, 3.78f}, {10, 21, 20, 11, 3.6f, 2.88f}};
    for (size_t i = 0; i < 2; ++i) {
        const nAI::tAIAssignmentSet& mine = result.fSides[0][i];
        const nAI::tAIAssignmentSet& answer = result.fSides[1][i];
        ASSERT_EQ(mine.fCount, 1);
        ASSERT_EQ(answer.fCount, 1);
        EXPECT_EQ(mine.fPairs[0].fAttacker, sets[i].fAttacker0);
        EXPECT_EQ(mine.fPairs[0].fTarget, sets[i].fTarget0);
        EXPECT_EQ(answer.fPairs[0].fAttacker, sets[i].fAttacker1);
        EXPECT_EQ(answer.fPairs[0].fTarget, sets[i].fTarget1);
        for (const nAI::tAIAssignmentSet* set : {&mine, &answer}) {
            EXPECT_NEAR(set->fScore0, sets[i].fScore0, 1e-4) << i;
            EXPECT_NEAR(set->fScore1, sets[i].fScore1, 1e-4) << i;
            EXPECT_NEAR(set->fDifference, sets[i].fScore0 - sets[i].fScore1, 1e-4) << i;
        }
    }
}

// Small attackers on units of 1000 that never break: the fight runs until the step
// limit; with 50 that is 10 exchanges (steps 1, 7, ..., 55), each worth 0.036.
TEST(DesignateTargets, TheStepLimitEndsTheFight)
{
    struct tCase {
        int32_t fLimit;
        int32_t fExchanges;
    };
    for (const tCase c : {tCase{1, 1}, tCase{7, 2}, tCase{8, 3}, tCase{50, 10}}) {
        tAIUnitData data(c.fLimit);
        data.AddUnit(1, 0, 1.0f, false);
        data.AddUnit(2, 0, 1000.0f, false);
        data.AddUnit(3, 1, 1.0f, false);
        data.AddUnit(4, 1, 1000.0f, false);
        data.AddPriorityUnit(1, 0);
        data.AddPriorityUnit(3, 1);
        data.AddThreat(0, 4, 1.0f, 1);
        data.AddThreat(1, 2, 1.0f, 1);
        tSearched searched(data);
        ASSERT_EQ(searched.fCalc.Nodes(1).size(), 1u);
        const auto& leaf = *searched.fCalc.Nodes(1)[0];
        EXPECT_EQ(leaf.fSteps, 1 + 6 * c.fExchanges) << c.fLimit;
        EXPECT_NEAR(leaf.fScore0, 0.036f * static_cast<float>(c.fExchanges), 1e-5) << c.fLimit;
        EXPECT_NEAR(leaf.fScore1, 0.036f * static_cast<float>(c.fExchanges), 1e-5) << c.fLimit;
    }
}

// Of 4 priority units only the first 3 are assigned; the threat lists are cut to 6
// minus the other side's priority units.
TEST(DesignateTargets, OnlyThreePriorityUnitsCount)
{
    tAIUnitData data(1);
    for (int32_t i = 0; i < 4; ++i)
        data.AddUnit(i, 0, 50.0f, true);
    for (int32_t i = 0; i < 5; ++i)
        data.AddUnit(10 + i, 1, 50.0f, false);
    for (int32_t i = 0; i < 4; ++i)
        data.AddPriorityUnit(i, 0);
    data.AddPriorityUnit(10, 1);
    for (int32_t i = 0; i < 5; ++i)
        data.AddThreat(0, 10 + i, 1.0f, 1);
    data.AddThreat(1, 0, 1.0f, 1);
    tSearched searched(data);
    const tAIDesignateTargetsCalc& calc = searched.fCalc;
    EXPECT_EQ(calc.UnitData().fPriorityCount[0], 3);
    EXPECT_EQ(calc.UnitData().fThreatCount[0], 5);
    // Side 0: 5^3 assignments of units 0 to 2, each answered once.
    ASSERT_EQ(calc.Nodes(0).size(), 125u);
    for (const auto& node : calc.Nodes(0)) {
        ASSERT_EQ(node->fPairs.size(), 3u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(node->fPairs[k].first, static_cast<int32_t>(k));
    }
    // With 3 priority units on side 0, side 1 keeps 3 threats.
    tAIUnitData more = data;
    for (int32_t i = 0; i < 4; ++i)
        more.AddThreat(1, i, 1.0f, 1);
    tSearched cut(more);
    EXPECT_EQ(cut.fCalc.UnitData().fThreatCount[1], 3);
}

// Two answers of equal (score 1 - score 0): the first is side 1's answer.
TEST(DesignateTargets, TheFirstOfEqualAnswersWins)
{
    tAIUnitData data(1);
    data.AddUnit(1, 0, 100.0f, false);
    data.AddUnit(2, 0, 40.0f, false);
    data.AddUnit(3, 0, 40.0f, false);
    data.AddUnit(4, 1, 100.0f, false);
    data.AddPriorityUnit(1, 0);
    data.AddPriorityUnit(4, 1);
    data.AddThreat(0, 4, 1.0f, 1);
    data.AddThreat(1, 2, 1.0f, 1);
    data.AddThreat(1, 3, 1.0f, 1);
    tSearched searched(data);
    const auto& root = *searched.fCalc.Nodes(0)[0];
    ASSERT_EQ(root.fChildren.size(), 2u);
    EXPECT_EQ(root.fChildren[0]->fScore1 - root.fChildren[0]->fScore0,
              root.fChildren[1]->fScore1 - root.fChildren[1]->fScore0);
    const nAI::tAIDesignateTargetsCalcResult result = searched.fCalc.BuildResult();
    ASSERT_EQ(result.fSides[1].size(), 1u);
    EXPECT_EQ(result.fSides[1][0].fPairs[0].fAttacker, 4);
    EXPECT_EQ(result.fSides[1][0].fPairs[0].fTarget, 2);
}

// A fight that leaves a unit whose target is out searches that unit's new targets: the
// node gets children and takes the best of them.
TEST(DesignateTargets, SurvivorsSearchNewTargets)
{
    tAIUnitData data(50);
    data.AddUnit(1, 0, 400.0f, false);  // strong: breaks its first target at once
    data.AddUnit(2, 1, 10.0f, false);
    data.AddUnit(3, 1, 300.0f, false);
    data.AddPriorityUnit(1, 0);
    data.AddPriorityUnit(3, 1);
    data.AddThreat(0, 2, 1.0f, 1);
    data.AddThreat(0, 3, 1.0f, 1);
    data.AddThreat(1, 1, 1.0f, 1);
    tSearched searched(data);
    const tAIDesignateTargetsCalc& calc = searched.fCalc;
    // Root 1 -> 2, answered by 3 -> 1: unit 2 breaks in the first exchange, so unit 1
    // needs a new target; only 3 is left.
    const auto& root = *calc.Nodes(0)[0];
    ASSERT_EQ(root.fChildren.size(), 1u);
    const auto& answer = *root.fChildren[0];
    EXPECT_EQ(answer.fSteps, 7);
    ASSERT_EQ(answer.fChildren.size(), 1u);
    const auto& retarget = *answer.fChildren[0];
    EXPECT_EQ(retarget.fSide, 0);
    ASSERT_EQ(retarget.fPairs.size(), 1u);
    EXPECT_EQ(retarget.fPairs[0], std::make_pair(0, 2));
    EXPECT_EQ(answer.fScore0, retarget.fScore0);
    EXPECT_EQ(root.fScore0, answer.fScore0);
    EXPECT_GT(retarget.fScore0, 0.0f);
}

}  // namespace
