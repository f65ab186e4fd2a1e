/*
 * Checks the dissolve's position generator through whole runs, each filling a bucket and taking
 * positions until none is pending. A window of one slot leaves the random draw no choice and so
 * exposes the generator's own order, while a window larger than the area shows that the draw
 * neither loses nor repeats a pixel. The draws share one process-wide state, so the tests rely on
 * a bucket's construction or on ResetFaderRandom to begin from a known value.
 */
#include "Vantor/UI/Fader/Bucket.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using tPositions = std::vector<std::pair<int, int>>;

struct tOrderCase {
    const char* fName;
    int32_t fMode;
    int32_t fWidth;
    int32_t fHeight;
    tPositions fOrder;
};

void PrintTo(const tOrderCase& c, std::ostream* out)
{
    *out << c.fName;
}

// With one pending slot the dissolve follows the generator exactly.
tPositions TakeAll(tBucket& bucket, int32_t width, int32_t height, int32_t size)
{
    // mFill and mTake both count this down, so 0 at the end means that every position was
    // generated.
    int32_t remaining = width * height;
    EXPECT_TRUE(bucket.mFill(width, height, size, remaining));
    tPositions order;
    tPoint16 p;
    while (bucket.mTake(p, remaining))
        order.emplace_back(p.fX, p.fY);
    EXPECT_EQ(remaining, 0);
    return order;
}

class BucketOrder : public ::testing::TestWithParam<tOrderCase> {};

TEST_P(BucketOrder, OneSlotFollowsTheGenerator)
{
    const tOrderCase& c = GetParam();
    tBucket bucket;
    bucket.mSetMode(c.fMode);
    EXPECT_EQ(TakeAll(bucket, c.fWidth, c.fHeight, 1), c.fOrder);
}

const tOrderCase kOrders[] = {
    {"RowsOf4x3",
     0,
     4,
     3,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
    {"ColumnsOf2x2", 1, 2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
    {"RowsFromTheFarCorner", 3, 2, 2, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
    {"ColumnsFromTheFarCorner", 4, 2, 2, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}},
    {"SpiralInwards3x3", 5, 3, 3, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Modes, BucketOrder, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<tOrderCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST(Bucket, AWideWindowTakesEveryPixelOnceAndRestartsTheSameOrder)
{
    tPositions first;
    {
        tBucket bucket;
        bucket.mSetMode(0);
        // 30000 slots exceed the 70 pixels, so the fill generates all of them and each take only
        // shrinks the window.
        first = TakeAll(bucket, 10, 7, 30000);
    }
    const std::set<std::pair<int, int>> distinct(first.begin(), first.end());
    EXPECT_EQ(first.size(), 70u);
    EXPECT_EQ(distinct.size(), 70u);
    EXPECT_NE(first.front(), (std::pair<int, int>{0, 0})) << "the window is drawn from at random";

    tBucket again;
    again.mSetMode(0);
    EXPECT_EQ(TakeAll(again, 10, 7, 30000), first) << "each bucket sets the state back to 1";
}

TEST(Bucket, AModePickedRightAfterConstructionIsZero)
{
    tBucket bucket;
    EXPECT_EQ(bucket.mGetMode(), -1);
    // From state 1 one step gives the taps, 0xB8 or 184, and 184 % 8 is 0.
    EXPECT_EQ((FaderRandom8() & 0xFFF) % 8, 0u);
}

TEST(Bucket, TheBitWidthRegisterVisitsEveryNonZeroValueOnce)
{
    EXPECT_EQ(FaderBitWidth(1), 0);
    EXPECT_EQ(FaderBitWidth(12), 4);
    EXPECT_EQ(FaderBitWidth(16), 4);
    EXPECT_EQ(FaderBitWidth(17), 5);
    for (int32_t k : {3, 4, 10}) {
        ResetFaderRandom();
        std::set<uint32_t> seen;
        // A k-bit register has 2 to the power k, less 1, non-zero states: for k = 3 the 7 draws
        // must give 1 to 7.
        for (uint32_t i = 0; i + 1 < (1u << k); ++i)
            seen.insert(FaderRandomBits(k));
        EXPECT_EQ(seen.size(), (1u << k) - 1) << k;
        EXPECT_EQ(seen.count(0), 0u) << k;
    }
}

TEST(Bucket, ATakeFromAnEmptyBucketFails)
{
    tBucket bucket;
    tPoint16 p;
    int32_t remaining = 0;
    EXPECT_FALSE(bucket.mTake(p, remaining));
    EXPECT_FALSE(bucket.mFill(2, 2, 0, remaining));
}

}  // namespace
