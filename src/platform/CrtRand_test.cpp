/*
 * Checks the generator against a fixed sequence, against the formula worked alongside it, and
 * across two threads.
 */
#include "platform/CrtRand.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

std::vector<int32_t> Draw(int n)
{
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(nPlatform::CrtRand());
    return out;
}

TEST(CrtRand, StartsAtOneAndFollowsTheLinearCongruence)
{
    // The first values of the sequence from state 1.
    const std::vector<int32_t> expected{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    // The first draw needs this thread's state still at 1, so nothing may seed or draw on it
    // earlier. From 1 the new state is 214013 + 2531011 = 2745024, and shifted right by 16 that is
    // 41.
    EXPECT_EQ(Draw(8), expected);

    // Reseeding with 1 starts the same sequence again.
    nPlatform::CrtSrand(1);
    EXPECT_EQ(Draw(8), expected);
}

TEST(CrtRand, ValuesAreBitsSixteenToThirtyOfTheState)
{
    nPlatform::CrtSrand(0xDEADBEEFu);
    // A second copy of the state advances in step with the generator, one update for each draw.
    uint32_t state = 0xDEADBEEFu;
    for (int i = 0; i < 1000; ++i) {
        state = state * 214013u + 2531011u;
        int32_t v = nPlatform::CrtRand();
        ASSERT_EQ(v, static_cast<int32_t>((state >> 16) & 0x7FFF));
        ASSERT_GE(v, 0);
        ASSERT_LE(v, nPlatform::kCrtRandMax);
    }
}

TEST(CrtRand, EachThreadHasItsOwnStateStartingAtOne)
{
    nPlatform::CrtSrand(12345);
    std::vector<int32_t> values = Draw(2);

    std::vector<int32_t> threadValues;
    std::thread t([&] { threadValues = Draw(3); });
    t.join();
    EXPECT_EQ(threadValues, (std::vector<int32_t>{41, 18467, 6334}));

    // The other thread's draws did not move this thread's sequence.
    for (int32_t v : Draw(2))
        values.push_back(v);
    nPlatform::CrtSrand(12345);
    // Two draws came before the other thread ran and two after it; together they must equal four
    // unbroken draws from the same seed.
    EXPECT_EQ(values, Draw(4));
}

}  // namespace
