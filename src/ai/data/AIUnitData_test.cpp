/*
 * Checks the unit table's rules through its public methods and fields: the strengths derived from
 * a value, the limit of 50, rebuilding in place, and the lists behind IsReady. Each test fills its
 * own data from empty, so the indexes follow from the order of the AddUnit calls. No calculation
 * is created; the tables are tested alone.
 */
#include "ai/data/AIUnitData.h"

#include <gtest/gtest.h>

namespace {

using nAI::tAIUnitData;

TEST(AIUnitData, ANewUnitTakesItsValue)
{
    tAIUnitData data;
    EXPECT_EQ(data.fStepLimit, 50);
    EXPECT_EQ(data.GetTypeCode(), 2u);
    EXPECT_EQ(data.AddUnit(7, 1, 200.0f, true), 0);
    const nAI::tAIUnit* unit = data.FindUnit(7);
    // ASSERT rather than EXPECT, since the lines below read through the pointer and must not run
    // on null.
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->fIndex, 0);
    EXPECT_EQ(unit->fSide, 1);
    EXPECT_TRUE(unit->fBig);
    EXPECT_FLOAT_EQ(unit->fValue, 200.0f);
    EXPECT_FLOAT_EQ(unit->fInitialStrength, 200.0f);
    EXPECT_FLOAT_EQ(unit->fAttackStrength, 200.0f);
    EXPECT_FLOAT_EQ(unit->fStrengthLeft, 200.0f);
    EXPECT_FLOAT_EQ(unit->fBrokenThreshold, 50.0f);
    EXPECT_FLOAT_EQ(unit->fBuffer, 10.0f);
    EXPECT_FLOAT_EQ(unit->fValueRatio, 1.0f);
    EXPECT_EQ(unit->fTarget, -1);
    EXPECT_EQ(unit->fOut, 0);
    // A unit of value 0 gets the ratio 1 too.
    data.AddUnit(8, 0, 0.0f, false);
    EXPECT_FLOAT_EQ(data.FindUnit(8)->fValueRatio, 1.0f);
    EXPECT_EQ(data.FindUnit(9), nullptr);
}

TEST(AIUnitData, TheFiftyFirstUnitIsRefusedAndAReaddedUnitKeepsItsIndex)
{
    tAIUnitData data;
    for (int32_t i = 0; i < 50; ++i)
        ASSERT_EQ(data.AddUnit(100 + i, i % 2, 10.0f, false), i);
    // Indexes 0 to 49 are taken, so the new id 500 finds no room and the count stays at 50.
    EXPECT_EQ(data.AddUnit(500, 0, 10.0f, false), -1);
    EXPECT_EQ(data.fUnitCount, 50);
    tAIUnitData fewer;
    fewer.AddUnit(1, 0, 10.0f, false);
    fewer.AddUnit(2, 0, 10.0f, false);
    // Id 1 holds index 0, so the new side, value and size replace that record and the count stays
    // 2.
    EXPECT_EQ(fewer.AddUnit(1, 1, 30.0f, true), 0);
    EXPECT_EQ(fewer.fUnitCount, 2);
    const nAI::tAIUnit* unit = fewer.FindUnit(1);
    EXPECT_EQ(unit->fSide, 1);
    EXPECT_TRUE(unit->fBig);
    EXPECT_FLOAT_EQ(unit->fValue, 30.0f);
}

TEST(AIUnitData, PriorityUnitsThreatsAndReadiness)
{
    tAIUnitData data;
    data.AddUnit(1, 0, 10.0f, true);
    data.AddUnit(2, 1, 10.0f, true);
    data.AddPriorityUnit(1, 0);
    data.AddPriorityUnit(99, 0);  // not in the table
    data.AddPriorityUnit(2, 1);
    EXPECT_EQ(data.fPriorityCount[0], 1);
    EXPECT_FALSE(data.IsReady());
    data.AddThreat(0, 2, 5.0f, 1);
    data.AddThreat(0, 2, 6.0f, 1);   // listed already
    data.AddThreat(1, 77, 5.0f, 1);  // unknown unit: ignored
    EXPECT_EQ(data.fThreatCount[0], 1);
    EXPECT_EQ(data.fThreatCount[1], 0);
    // Priority units on both sides, a threat on one only.
    EXPECT_FALSE(data.IsReady());
    data.AddThreat(1, 1, 5.0f, 2);
    EXPECT_TRUE(data.IsReady());
    // Unit 1 was added first, so the threat carries index 0, not the id.
    EXPECT_EQ(data.fThreats[1][0].fUnitIndex, 0);
    EXPECT_EQ(data.fThreats[1][0].fStance, 2);
    const tAIUnitData copy = data;
    EXPECT_TRUE(copy.IsReady());
    data.Clear();
    EXPECT_FALSE(data.IsReady());
    EXPECT_EQ(data.fUnitCount, 0);
    EXPECT_EQ(data.FindUnit(1), nullptr);
}

}  // namespace
