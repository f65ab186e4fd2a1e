/*
 * Checks the two look-ups against literal numbers, so that a changed offset, fallback or
 * conversion shows up here. The offsets run as one parameterised test with a case per weapon type,
 * while plain tests cover the default row, the value factors and the two-arc form.
 */
#include "weapons/ArcTable.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace nWeapons {
namespace {

struct tOffsetCase {
    int32_t fWeaponType;
    int32_t fOffset;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside
// tOffsetCase to be used in failure messages.
void PrintTo(const tOffsetCase& value, std::ostream* out)
{
    *out << "type " << value.fWeaponType << " offset " << value.fOffset;
}

class KindOffsetTest : public testing::TestWithParam<tOffsetCase> {};

TEST_P(KindOffsetTest, AddsTheOffsetOfItsType)
{
    EXPECT_EQ(KindOffsetOfWeaponType(GetParam().fWeaponType), GetParam().fOffset);
}

INSTANTIATE_TEST_SUITE_P(Types, KindOffsetTest,
                         testing::Values(tOffsetCase{0, 20}, tOffsetCase{23, 20}, tOffsetCase{9, 40},
                                         tOffsetCase{1, 60}, tOffsetCase{6, 60}, tOffsetCase{16, 60},
                                         tOffsetCase{24, 80}, tOffsetCase{28, 120}, tOffsetCase{32, 140},
                                         tOffsetCase{45, 280}, tOffsetCase{44, 300}, tOffsetCase{43, 320},
                                         tOffsetCase{13, 500}, tOffsetCase{500, 500}, tOffsetCase{-1, 500}),
                         [](const testing::TestParamInfo<tOffsetCase>& info) {
                             const int32_t type = info.param.fWeaponType;
                             // A test name may not hold a minus sign, so -1 becomes TypeMinus1
                             // while 45 becomes Type45.
                             return type < 0 ? "TypeMinus" + std::to_string(-type) : "Type" + std::to_string(type);
                         });

TEST(ArcTable, CodesWithoutArcsOfTheirOwnTakeTheDefaultRow)
{
    for (int32_t code : {-1, 46, 1000}) {
        const tArcRow& row = ArcRowOfCode(code);
        // Comparing addresses proves that the fallback is the shared default row and not an equal
        // copy.
        EXPECT_EQ(&row, &DefaultArcRow()) << code;
    }
    const tArcRow& row = DefaultArcRow();
    ASSERT_EQ(row.fCount, 1);
    EXPECT_EQ(row.fArcs[0].fStart, 3982);
    EXPECT_EQ(row.fArcs[0].fEnd, 4209);
    EXPECT_EQ(row.fCentre, 4096);
    EXPECT_EQ(row.fPriority, 12);
    EXPECT_EQ(row.fValueFactor, 1.0f);
    // Codes 4 to 7 fire along the default arc and keep a factor of their own.
    EXPECT_EQ(ArcRowOfCode(4).fArcs[0].fStart, 3982);
    EXPECT_EQ(ArcRowOfCode(4).fValueFactor, 1.375f);
}

TEST(ArcTable, CodesWithoutAFactorKeepThePointValue)
{
    for (int32_t code = 35; code < kArcRowCount; ++code)
        EXPECT_EQ(ArcRowOfCode(code).fValueFactor, 1.0f) << code;
    // Code 34 is the last row with a factor other than 1.0, which is why the loop above starts at
    // 35.
    EXPECT_EQ(ArcRowOfCode(34).fValueFactor, 1.2f);
    EXPECT_EQ(ArcRowOfCode(21).fValueFactor, 1.5f);
}

TEST(ArcTable, TwoArcRowsHoldBothArcs)
{
    const tArcRow& rw = ArcRowOfCode(22);  // "RW"
    ASSERT_EQ(rw.fCount, 2);
    // 350 degrees is 7964.4 units and 120 is 2730.7, both cut down; this arc wraps through the
    // heading.
    EXPECT_EQ(rw.fArcs[0].fStart, 7964);
    EXPECT_EQ(rw.fArcs[0].fEnd, 2730);
    EXPECT_EQ(rw.fArcs[1].fStart, 3868);
    EXPECT_EQ(rw.fArcs[1].fEnd, 6826);
    EXPECT_EQ(rw.fCentre, 1365);
    EXPECT_EQ(rw.fPriority, 6);
}

}  // namespace
}  // namespace nWeapons
