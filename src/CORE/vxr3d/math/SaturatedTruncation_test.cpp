/*
 * Runs the float and the double conversion over tables of a value and its expected int. The tables
 * cover NaN, the infinities, both ends of the int range and fractions of either sign. Each row's
 * name is printed when its check fails.
 */
#include "CORE/vxr3d/math/SaturatedTruncation.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct tCase {
    const char* fName;
    float fValue;
    int32_t fExpected;
};

TEST(SaturatedTruncation, TruncatesTowardsZeroAndHoldsTheEnds)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Floats just below 2^31 are 128 apart, so this is 2^31 - 128 = 2147483520. It is the largest
    // input that is really converted rather than held to an end.
    const float below = std::nextafter(2147483648.0f, 0.0f);
    const tCase cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
        {"+inf", std::numeric_limits<float>::infinity(), kMax},
        {"-inf", -std::numeric_limits<float>::infinity(), kMin},
        {"2^31", 2147483648.0f, kMax},
        {"-2^31", -2147483648.0f, kMin},
        {"-0.5", -0.5f, 0},
        {"0.5", 0.5f, 0},
        {"largest float below 2^31", below, 2147483520},
        {"its negative", -below, -2147483520},
        {"-1.75", -1.75f, -1},
        {"1e10", 1.0e10f, kMax},
    };
    EXPECT_EQ(below, 2147483520.0f);
    for (const tCase& c : cases)
        EXPECT_EQ(SaturatedTruncation(c.fValue), c.fExpected) << c.fName;
}

struct tDoubleCase {
    const char* fName;
    double fValue;
    int32_t fExpected;
};

TEST(SaturatedTruncation, DoubleFormTruncatesTowardsZeroAndHoldsTheEnds)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Unlike floats, doubles have fractions near the ends. 2147483647.5 is below 2^31 and
    // truncates to kMax, and -2147483648.5 is above -2^31 - 1 and truncates to kMin.
    const tDoubleCase cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        {"+inf", std::numeric_limits<double>::infinity(), kMax},
        {"-inf", -std::numeric_limits<double>::infinity(), kMin},
        {"2^31", 2147483648.0, kMax},
        {"2^31 - 0.5", 2147483647.5, kMax},
        {"-2^31 - 0.5", -2147483648.5, kMin},
        {"-2^31 - 1", -2147483649.0, kMin},
        {"2.9999999", 2.9999999, 2},
        {"-1.75", -1.75, -1},
        {"1e300", 1.0e300, kMax},
    };
    for (const tDoubleCase& c : cases)
        EXPECT_EQ(SaturatedDoubleTruncation(c.fValue), c.fExpected) << c.fName;
}

}  // namespace
