/*
 * Pins the angle helpers to exact numbers: arc bounds after truncation and masking, turns with a
 * free and a forced direction, radians, and direction lookup over the axes, the diagonals and
 * floats that are out of range or not finite. The tests share no state. The turn and direction
 * tests loop over local tables of cases and print the inputs of one that fails.
 */
#include "ai/angles/Angles.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using nAI::AngleOfDirection;
using nAI::RadiansToAngle;
using nAI::tAngleArc;
using nAI::TurnDirection;

TEST(AnglesTest, AnArcThroughZeroHoldsBothEndsButNotTheFarSide)
{
    const tAngleArc arc(300.0, 60.0);
    // 300 degrees is 6826.67 units and 60 degrees is 1365.33; both are cut, not rounded.
    EXPECT_EQ(arc.fStart, 6826);
    EXPECT_EQ(arc.fEnd, 1365);
    EXPECT_TRUE(arc.Contains(8000));
    EXPECT_TRUE(arc.Contains(100));
    EXPECT_FALSE(arc.Contains(4096));
    const tAngleArc plain(30.0, 90.0);
    EXPECT_EQ(plain.fStart, 682);
    EXPECT_EQ(plain.fEnd, 2048);
    EXPECT_TRUE(plain.Contains(682));
    EXPECT_TRUE(plain.Contains(2048));
    EXPECT_FALSE(plain.Contains(2049));
    EXPECT_TRUE(tAngleArc(10.0, 10.0).Contains(4096));  // a full circle
    EXPECT_EQ(tAngleArc(-30.0, std::numeric_limits<double>::quiet_NaN()).fStart, 7510);
    EXPECT_EQ(tAngleArc(-30.0, std::numeric_limits<double>::quiet_NaN()).fEnd, 0);
}

TEST(AnglesTest, TurnDirectionTakesTheShorterOrTheForcedWay)
{
    struct tCase {
        // fIn is the direction handed in and fOut what must stand there afterwards; the two differ
        // only where fIn is 0.
        int32_t fA, fB;
        uint32_t fIn;
        int16_t fTurn;
        uint32_t fOut;
    };
    // From 100 to 8100 the positive way is 8000 and the negative 192, hence -192 when free and
    // 8000 when forced positive. From 0 to 4096 is a tie, which goes the negative way.
    const tCase cases[] = {
        {100, 8100, 0, -192, 1}, {8100, 100, 0, 192, 2},    {0, 4096, 0, -4096, 1},  {500, 500, 0, 0, 2},
        {0, 4095, 0, 4095, 2},   {8192 + 10, 20, 0, 10, 2}, {100, 8100, 2, 8000, 2}, {8100, 100, 1, -8000, 1},
        {100, 8100, 1, -192, 1}, {100, 8100, 3, 0, 3},      {500, 500, 3, 0, 3},     {4096, 0, 2, 4096, 2},
    };
    for (const tCase& c : cases) {
        uint32_t direction = c.fIn;
        EXPECT_EQ(TurnDirection(c.fA, c.fB, &direction), c.fTurn) << c.fA << " " << c.fB << " " << c.fIn;
        EXPECT_EQ(direction, c.fOut) << c.fA << " " << c.fB << " " << c.fIn;
    }
    EXPECT_EQ(TurnDirection(100, 8100), -192);
}

TEST(AnglesTest, RadiansBecomeUnitsTruncated)
{
    // Pi and its half round up as floats, so truncation still reaches the whole 4096 and 2048.
    EXPECT_EQ(RadiansToAngle(static_cast<float>(M_PI / 2.0)), 2048);
    EXPECT_EQ(RadiansToAngle(static_cast<float>(-M_PI)), -4096);
    EXPECT_EQ(RadiansToAngle(0.001f), 1);
    EXPECT_EQ(RadiansToAngle(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(RadiansToAngle(std::numeric_limits<float>::infinity()), 0);
}

TEST(AnglesTest, AngleOfDirectionLooksUpItsQuadrant)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float half = std::sqrt(0.5f);
    struct tCase {
        float fX, fY;
        int16_t fAngle;
    };
    // Values just over 1 and the infinity are held at the last entry, while a NaN in either
    // coordinate finds no quadrant.
    const tCase cases[] = {
        {1.0f, 0.0f, 0},
        {0.0f, 1.0f, 2048},
        {-1.0f, 0.0f, 4096},
        {0.0f, -1.0f, 6144},
        {half, half, 1024},
        {-half, half, 3072},
        {-half, -half, 5120},
        {half, -half, 7168},
        {nan, 1.0f, 0},
        {1.0f, nan, 0},
        {1.0000002f, 0.0f, 0},
        {-1.0000002f, -0.0f, 4096},
        {std::numeric_limits<float>::infinity(), 1.0f, 0},
    };
    for (const tCase& c : cases) {
        const int16_t angle = AngleOfDirection(c.fX, c.fY);
        // The diagonals land on the table's nearest entry, within a unit of the exact angle.
        EXPECT_LE(std::abs(angle - c.fAngle), c.fX == half || c.fX == -half ? 2 : 0) << c.fX << " " << c.fY;
    }
    // Nearest-entry rounding: 0.99995 x 10000 = 9999.5 rounds to the even entry 10000.
    EXPECT_EQ(AngleOfDirection(0.99995f, 0.0f), AngleOfDirection(1.0f, 0.0f));
    // The steps go once round at 8192 / 64 = 128 units each; the margin of 8 leaves room for the
    // table's rounding.
    for (int32_t i = 0; i < 64; ++i) {
        const double radians = i * (2.0 * M_PI / 64.0);
        const int32_t angle =
            AngleOfDirection(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)));
        EXPECT_NEAR(angle, i * 128, 8) << i;
    }
}

}  // namespace
