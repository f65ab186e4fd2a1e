#include "app/MathTables.h"

#include "CORE/vxr3d/math/MathRoutines.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(MathTables, TheTableSquareRootAgreesWithTheStandardOneToAboutOnePartInTenThousand)
{
    BuildSqrtTable();
    ASSERT_TRUE(IsSqrtTableBuilt());
    EXPECT_EQ(TableSqrt(0.0f), 0.0f);
    EXPECT_EQ(TableSqrt(1.0f), 1.0f);
    EXPECT_EQ(TableSqrt(4.0f), 2.0f);
    for (float x = 1e-6f; x < 1e9f; x *= 1.37f) {
        const float exact = std::sqrt(x);
        EXPECT_NEAR(TableSqrt(x), exact, exact * 1e-4f) << x;
    }
    // The program's square root is the generic routine.
    EXPECT_EQ(gSqrtRoutine, &GenericSqrt);
}

TEST(MathTables, TheDirectionTablesHoldTheAnglesOfEachQuadrant)
{
    BuildAngleTables();
    // x = 0: straight up or down; x = 1: along the axis.
    EXPECT_EQ(DirectionAngle(0, 0), 2048);
    EXPECT_EQ(DirectionAngle(0, 10000), 0);
    EXPECT_EQ(DirectionAngle(1, 10000), 4096);
    EXPECT_EQ(DirectionAngle(2, 0), 6144);
    EXPECT_EQ(DirectionAngle(3, 10000), 0);
    // Half way: 45 degrees in each quadrant, to within a unit.
    const int32_t diagonal = static_cast<int32_t>(std::lround(10000 / std::sqrt(2.0)));
    EXPECT_NEAR(DirectionAngle(0, diagonal), 1024, 1);
    EXPECT_NEAR(DirectionAngle(1, diagonal), 3072, 1);
    EXPECT_NEAR(DirectionAngle(2, diagonal), 5120, 1);
    EXPECT_NEAR(DirectionAngle(3, diagonal), 7168, 1);
    EXPECT_EQ(DirectionAngle(4, 0), 65525);
    EXPECT_EQ(DirectionAngle(0, 10001), 65525);
}

}  // namespace
