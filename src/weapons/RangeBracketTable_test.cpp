/*
 * Checks the bracket table on its own, without a weapon: order and repeats, the search at and
 * between bounds, the capacity limit, merging, accumulating and indexes out of range.
 */
#include "weapons/RangeBracketTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<float> Ranges(const tRangeBracketTable& table)
{
    std::vector<float> ranges;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        ranges.push_back(table.GetRange(i));
    return ranges;
}

TEST(RangeBracketTable, AddRangesSortsAndDropsRepeats)
{
    tRangeBracketTable table;
    const float ranges[] = {10.0f, 20.0f, 20.0f, 5.0f};
    table.AddRanges(ranges, 4);
    EXPECT_EQ(Ranges(table), (std::vector<float>{5.0f, 10.0f, 20.0f}));
}

// A range equal to a bound belongs to that bracket, and anything above it to the next. An empty
// table has no bracket even for 0.
TEST(RangeBracketTable, FindBracketTakesTheFirstRangeNotBelow)
{
    tRangeBracketTable table;
    const float ranges[] = {10.0f, 20.0f, 30.0f};
    table.AddRanges(ranges, 3);
    EXPECT_EQ(table.FindBracket(10.0f), 0);
    EXPECT_EQ(table.FindBracket(10.5f), 1);
    EXPECT_EQ(table.FindBracket(30.0f), 2);
    EXPECT_EQ(table.FindBracket(30.5f), tRangeBracketTable::kNoBracket);
    EXPECT_EQ(tRangeBracketTable().FindBracket(0.0f), tRangeBracketTable::kNoBracket);
}

TEST(RangeBracketTable, AdditionsThatWouldReachTheCapacityDoNothing)
{
    tRangeBracketTable table;
    std::vector<float> ranges;
    // 49 is the most the table takes, because an addition that would bring the count to 50 is
    // refused whole.
    for (int32_t i = 0; i < 49; ++i)
        ranges.push_back(static_cast<float>(i));
    table.AddRanges(ranges.data(), 49);
    ASSERT_EQ(table.GetCount(), 49);
    const float one = 100.0f;
    table.AddRanges(&one, 1);
    EXPECT_EQ(table.GetCount(), 49);

    tRangeBracketTable other;
    other.AddRanges(&one, 1);
    table.Merge(other);
    EXPECT_EQ(table.GetCount(), 49);
    EXPECT_EQ(table.FindBracket(100.0f), tRangeBracketTable::kNoBracket);
}

// The range 30 is in both tables and appears once in the result. The least and greatest damage of
// the first bracket survive, while its expected damage is cleared.
TEST(RangeBracketTable, MergeKeepsTheBoundsAndForgetsTheExpectedDamage)
{
    tRangeBracketTable table;
    const float mine[] = {10.0f, 30.0f};
    table.AddRanges(mine, 2);
    ASSERT_TRUE(table.SetExpected(0, 4.0f));
    ASSERT_TRUE(table.SetMin(0, 1.0f));
    ASSERT_TRUE(table.SetMax(0, 7.0f));
    tRangeBracketTable other;
    const float theirs[] = {20.0f, 30.0f};
    other.AddRanges(theirs, 2);
    table.Merge(other);
    EXPECT_EQ(Ranges(table), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(table.GetExpected(0), 0.0f);
    EXPECT_EQ(table.GetMin(0), 1.0f);
    EXPECT_EQ(table.GetMax(0), 7.0f);
}

TEST(RangeBracketTable, AccumulateAddsTheOtherTablesExpectedDamageAtEachRange)
{
    tRangeBracketTable table;
    const float mine[] = {5.0f, 15.0f, 40.0f};
    table.AddRanges(mine, 3);
    tRangeBracketTable other;
    const float theirs[] = {10.0f, 20.0f};
    other.AddRanges(theirs, 2);
    other.SetExpected(0, 3.0f);
    other.SetExpected(1, 2.0f);
    table.SetExpected(0, 1.0f);
    // Range 5 falls in the other table's bracket up to 10, so 1 + 3 = 4; range 15 falls in the one
    // up to 20, so 0 + 2 = 2.
    table.Accumulate(other);
    EXPECT_EQ(table.GetExpected(0), 4.0f);
    EXPECT_EQ(table.GetExpected(1), 2.0f);
    EXPECT_EQ(table.GetExpected(2), 0.0f);  // beyond every bracket of the other
}

TEST(RangeBracketTable, IndexesOutsideTheCountReadZeroAndRefuseWrites)
{
    tRangeBracketTable table;
    const float one = 10.0f;
    table.AddRanges(&one, 1);
    EXPECT_FALSE(table.SetExpected(1, 2.0f));
    EXPECT_FALSE(table.SetMin(-1, 2.0f));
    EXPECT_FALSE(table.SetMax(50, 2.0f));
    EXPECT_EQ(table.GetRange(1), 0.0f);
    EXPECT_EQ(table.GetExpected(-1), 0.0f);
    EXPECT_EQ(table.GetMax(200), 0.0f);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    // Clear resets only the count, and the old entry is then out of reach through the index check.
    EXPECT_EQ(table.GetRange(0), 0.0f);
}

TEST(RangeBracketTable, RangesThatAreNoNumberSortLastAndAreKept)
{
    tRangeBracketTable table;
    const float ranges[] = {NAN, 20.0f, 10.0f};
    table.AddRanges(ranges, 3);
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetRange(0), 10.0f);
    EXPECT_EQ(table.GetRange(1), 20.0f);
    EXPECT_TRUE(std::isnan(table.GetRange(2)));
    // 25 lies above both real bounds, and a comparison with NaN is false, so the last entry never
    // matches.
    EXPECT_EQ(table.FindBracket(25.0f), tRangeBracketTable::kNoBracket);
}

}  // namespace
