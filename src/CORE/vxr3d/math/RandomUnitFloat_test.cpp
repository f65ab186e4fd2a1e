#include "CORE/vxr3d/math/RandomUnitFloat.h"

#include "platform/CrtRand.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

constexpr int32_t kFirstFive[] = {41, 18467, 6334, 26500, 19169};

// The state whose next step gives bits 16 to 30 all set: (0x7FFF0000 - 2531011) times
// the inverse of 214013 modulo 2^32 (Newton's iteration doubles the good bits each time).
constexpr uint32_t StateBeforeTopValue()
{
    uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    return (0x7FFF0000u - 2531011u) * inverse;
}

TEST(RandomUnitFloat, FirstValuesAfterAReset)
{
    for (int32_t value : kFirstFive)
        EXPECT_EQ(RandomUnitFloat(), static_cast<float>(value) * 3.0518509e-5f) << value;
    ResetRandomUnitFloat();
    EXPECT_EQ(RandomUnitFloat(), 41.0f * kRandomUnitFloatScale);
    EXPECT_FLOAT_EQ(41.0f * kRandomUnitFloatScale, 0.0012512589f);
}

TEST(RandomUnitFloat, TopValueIsExactlyOne)
{
    EXPECT_EQ(32767.0f * kRandomUnitFloatScale, 1.0f);
    uint32_t state = StateBeforeTopValue();
    EXPECT_EQ(RandomUnitFloatStep(state), 1.0f);
    EXPECT_EQ((state >> 16) & 0x7FFFu, 0x7FFFu);
}

TEST(RandomUnitFloat, StepOnItsOwnStateLeavesTheSharedOneAlone)
{
    uint32_t state = 1;
    for (int32_t value : kFirstFive)
        EXPECT_EQ(RandomUnitFloatStep(state), static_cast<float>(value) * kRandomUnitFloatScale) << value;
    EXPECT_NE(state, 1u);
    // The process-wide sequence still starts from the beginning.
    for (int32_t value : kFirstFive)
        EXPECT_EQ(RandomUnitFloat(), static_cast<float>(value) * kRandomUnitFloatScale) << value;
}

TEST(RandomUnitFloat, IndependentOfTheCRuntimeGenerator)
{
    nPlatform::CrtSrand(1);
    for (int i = 0; i < 3; ++i)
        nPlatform::CrtRand();
    EXPECT_EQ(RandomUnitFloat(), 41.0f * kRandomUnitFloatScale);

    nPlatform::CrtSrand(1);
    for (int i = 0; i < 3; ++i)
        RandomUnitFloat();
    EXPECT_EQ(nPlatform::CrtRand(), 41);
    // One value drawn above, three here: the fifth comes next.
    EXPECT_EQ(RandomUnitFloat(), 19169.0f * kRandomUnitFloatScale);
    EXPECT_EQ(nPlatform::CrtRand(), 18467);
    nPlatform::CrtSrand(1);
}

}  // namespace
