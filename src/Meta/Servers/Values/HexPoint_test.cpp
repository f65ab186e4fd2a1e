/*
 * Checks the hex point's defaults, map bounds, byte layout, range test and neighbour list. The
 * last two run as tables of named cases, one test per row, with centres in even and odd columns
 * because parity changes the result. Further cases sit at the largest 32-bit column, where a sum
 * done in 32 bits would overflow.
 */
#include "Meta/Servers/Values/HexPoint.h"

#include "Meta/Servers/Values/testing/BodyBytes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMaxColumn = std::numeric_limits<int32_t>::max();

TEST(HexPointTest, DefaultIsNoLocationAndInsideChecksTheMapSize)
{
    const tHexPoint none;
    EXPECT_EQ(none.GetColumn(), -1);
    EXPECT_EQ(none.GetRow(), -1);
    // A 0 by 0 map drops the upper bounds, so only the negative coordinates make this false; the
    // next line shows (0, 0) passing on the same map.
    EXPECT_FALSE(none.IsInside(0, 0));
    EXPECT_TRUE(tHexPoint(0, 0).IsInside(0, 0));
    EXPECT_TRUE(tHexPoint(9, 4).IsInside(10, 5));
    EXPECT_FALSE(tHexPoint(10, 0).IsInside(10, 5));
    EXPECT_FALSE(tHexPoint(3, 5).IsInside(10, 5));
}

TEST(HexPointTest, StreamsColumnThenRow)
{
    const tHexPoint point(3, 7);
    // Column 3 and row 7, low byte first; swapped fields would show up because the two values
    // differ.
    const nValueTest::tBytes golden = {0x03, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
    EXPECT_EQ(nValueTest::Written(point, 0), golden);
    tHexPoint back;
    EXPECT_EQ(nValueTest::ReadInto(back, golden, 0), 8u);
    EXPECT_EQ(back, point);
}

struct tRangeCase {
    const char* fName;
    tHexPoint fCentre;
    tHexPoint fOther;
    bool fWithin;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const tRangeCase& c, std::ostream* out)
{
    *out << c.fName;
}

class HexPointRangeTest : public testing::TestWithParam<tRangeCase> {};

TEST_P(HexPointRangeTest, RangeOneOnTenByTen)
{
    const tRangeCase& c = GetParam();
    EXPECT_EQ(c.fCentre.IsWithinRange(c.fOther, 10, 10, 1), c.fWithin);
}

// Corner_Off lies in the square and is not a cut corner, since an even centre cuts row 1 there, so
// only the map check rejects it. MaxColumn likewise is a true neighbour that fails because the map
// is 10 wide.
const tRangeCase kRangeCases[] = {
    {"Even_4_3", {4, 4}, {4, 3}, true},
    {"Even_4_5", {4, 4}, {4, 5}, true},
    {"Even_3_3", {4, 4}, {3, 3}, true},
    {"Even_3_4", {4, 4}, {3, 4}, true},
    {"Even_5_3", {4, 4}, {5, 3}, true},
    {"Even_5_4", {4, 4}, {5, 4}, true},
    {"Even_3_5", {4, 4}, {3, 5}, false},
    {"Even_5_5", {4, 4}, {5, 5}, false},
    {"Even_Centre", {4, 4}, {4, 4}, false},
    {"Odd_4_4", {5, 4}, {4, 4}, true},
    {"Odd_4_5", {5, 4}, {4, 5}, true},
    {"Odd_6_4", {5, 4}, {6, 4}, true},
    {"Odd_6_5", {5, 4}, {6, 5}, true},
    {"Odd_4_3", {5, 4}, {4, 3}, false},
    {"Odd_6_3", {5, 4}, {6, 3}, false},
    {"Corner_Off", {0, 0}, {-1, 0}, false},
    {"MaxColumn", {kMaxColumn, 0}, {kMaxColumn - 1, 0}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, HexPointRangeTest, testing::ValuesIn(kRangeCases),
                         [](const testing::TestParamInfo<tRangeCase>& info) { return std::string(info.param.fName); });

TEST(HexPointTest, RangeAtTheLargestColumnOverflowsNothing)
{
    const tHexPoint centre(kMaxColumn, 5);
    // The map's last column is kMaxColumn - 1, so other is on it. The centre lies one column
    // outside, which does not matter because only other is checked against the map.
    EXPECT_TRUE(centre.IsWithinRange(tHexPoint(kMaxColumn - 1, 5), kMaxColumn, 10, 1));
    // In 32 bits, kMaxColumn + 1 could wrap round to the smallest value and make this column look
    // adjacent.
    EXPECT_FALSE(centre.IsWithinRange(tHexPoint(std::numeric_limits<int32_t>::min(), 5), kMaxColumn, 10, 1));
}

struct tNeighbourCase {
    const char* fName;
    tHexPoint fHex;
    int32_t fWidth;
    std::vector<tHexPoint> fExpected;
};

void PrintTo(const tNeighbourCase& c, std::ostream* out)
{
    *out << c.fName;
}

class HexPointNeighbourTest : public testing::TestWithParam<tNeighbourCase> {};

TEST_P(HexPointNeighbourTest, InClockOrderFromUpperLeft)
{
    const tNeighbourCase& c = GetParam();
    std::vector<tHexPoint> found;
    // A case with width -1 gets height -1 too; the others use a height of 10.
    c.fHex.GetNeighbours(found, c.fWidth, c.fWidth == -1 ? -1 : 10);
    EXPECT_EQ(found, c.fExpected);
}

// The comparison includes order. Corner keeps two of six because the rest have a negative column
// or row. OddNegativeColumn pins column -1 as odd. LargestColumn is unbounded, yet loses both
// right-hand neighbours, whose column would be 2147483648.
const tNeighbourCase kNeighbourCases[] = {
    {"Even", {4, 5}, 10, {{3, 4}, {4, 4}, {5, 4}, {5, 5}, {4, 6}, {3, 5}}},
    {"Odd", {3, 5}, 10, {{2, 5}, {3, 4}, {4, 5}, {4, 6}, {3, 6}, {2, 6}}},
    {"Corner", {0, 0}, 10, {{1, 0}, {0, 1}}},
    {"Unbounded", {0, 0}, -1, {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}}},
    {"OddNegativeColumn", {-1, 0}, -1, {{-2, 0}, {-1, -1}, {0, 0}, {0, 1}, {-1, 1}, {-2, 1}}},
    {"LargestColumn",
     {kMaxColumn, 0},
     -1,
     {{kMaxColumn - 1, 0}, {kMaxColumn, -1}, {kMaxColumn, 1}, {kMaxColumn - 1, 1}}},
};

// GoogleTest needs these suffixes to be unique and made of letters, digits and underscores, so new
// case names must follow that.
INSTANTIATE_TEST_SUITE_P(Cases, HexPointNeighbourTest, testing::ValuesIn(kNeighbourCases),
                         [](const testing::TestParamInfo<tNeighbourCase>& info) {
                             return std::string(info.param.fName);
                         });

}  // namespace
