/*
 * Checks the vector's normalisation, comparison and arithmetic on small values whose results can
 * be worked out by hand. Most checks use exact float equality, so the expected side repeats the
 * same float operations.
 */
#include "CORE/vxr3d/math/Vector3.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Vector3, NormalizeTinyVectorGivesZeroAndFalse)
{
    // One start per way to fail: a length of 1e-8 under the 1e-7 limit, a zero length, and a NaN
    // length.
    for (const tVector3& start : {tVector3(1e-8f, 0.0f, 0.0f), tVector3(0.0f, 0.0f, 0.0f), tVector3(NAN, 1.0f, 1.0f)}) {
        tVector3 v = start;
        EXPECT_FALSE(v.mNormalize());
        EXPECT_EQ(v.fX, 0.0f);
        EXPECT_EQ(v.fY, 0.0f);
        EXPECT_EQ(v.fZ, 0.0f);
    }
}

TEST(Vector3, NormalizeScalesToUnitLength)
{
    tVector3 v(3.0f, 4.0f, 0.0f);
    EXPECT_EQ(v.mLength(), 5.0f);
    EXPECT_TRUE(v.mNormalize());
    // Exact, because the length is exactly 5 and the code does this same division. The looser
    // checks below compare with the decimal literals.
    EXPECT_EQ(v.fX, 3.0f / 5.0f);
    EXPECT_EQ(v.fY, 4.0f / 5.0f);
    EXPECT_EQ(v.fZ, 0.0f);
    EXPECT_FLOAT_EQ(v.fX, 0.6f);
    EXPECT_FLOAT_EQ(v.fY, 0.8f);
}

TEST(Vector3, NaNComponentIsUnequalToItself)
{
    const tVector3 withNaN(1.0f, NAN, 3.0f);
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_FALSE(withNaN == withNaN);
    const tVector3 a(1.0f, 2.0f, 3.0f);
    const tVector3 b(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != tVector3(1.0f, 2.0f, 3.5f));
}

TEST(Vector3, ArithmeticCrossAndDot)
{
    const tVector3 a(1.0f, 2.0f, 3.0f);
    const tVector3 b(4.0f, -5.0f, 6.0f);
    EXPECT_EQ(a + b, tVector3(5.0f, -3.0f, 9.0f));
    EXPECT_EQ(a - b, tVector3(-3.0f, 7.0f, -3.0f));
    EXPECT_EQ(a * 2.0f, tVector3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(a.mDot(b), 4.0f - 10.0f + 18.0f);
    // The three components come to 27, 6 and -13.
    EXPECT_EQ(a.mCross(b), tVector3(2.0f * 6.0f - 3.0f * -5.0f, 3.0f * 4.0f - 1.0f * 6.0f, 1.0f * -5.0f - 2.0f * 4.0f));
    // A true division: 1 / 3 is not 1 * (1 / 3) in float for every value.
    const tVector3 c(1.0f, 10.0f, 7.0f);
    EXPECT_EQ(c / 3.0f, tVector3(1.0f / 3.0f, 10.0f / 3.0f, 7.0f / 3.0f));

    tVector3 d = a;
    d += b;
    EXPECT_EQ(d, a + b);
    d -= b;
    EXPECT_EQ(d, a);
    d *= 3.0f;
    EXPECT_EQ(d, a * 3.0f);
    d /= 3.0f;
    // Multiplies and then divides in the same order as d did, so both sides round alike; comparing
    // with a would assume that the rounding cancels out.
    EXPECT_EQ(d, a * 3.0f / 3.0f);
}

}  // namespace
