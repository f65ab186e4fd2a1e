/*
 * The tests feed small score lists with hand-picked entry counts and check the resulting
 * arithmetic, the sorting flag and the bytes given back on removal.
 */
#include "sound/SoundCacheScores.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundCacheScoresTest, TouchesGrowTheTouchedAndShrinkTheOthers)
{
    tSoundCacheScores scores;
    scores.mAdd(1, 10);
    scores.mAdd(2, 20);
    scores.mTouch(1, 2);
    EXPECT_EQ(scores.mScore(1), 50 + 25);
    // 25 / 2 is cut to 12, so the loss is smaller than half the gain.
    EXPECT_EQ(scores.mScore(2), 50 - 12);
    for (int32_t id = 3; id <= 5; ++id)
        scores.mAdd(id, 30);
    scores.mTouch(2, 5);
    EXPECT_EQ(scores.mScore(2), 50 - 12 + 100);
    EXPECT_EQ(scores.mScore(1), 75 - 20);
    EXPECT_TRUE(scores.mNeedsSorting());
}

TEST(SoundCacheScoresTest, NoEntriesCountedDividesNothing)
{
    tSoundCacheScores scores;
    // Touching an empty list must do no harm, and the id gets no entry from it.
    scores.mTouch(7, 0);
    scores.mAdd(7, 1);
    scores.mTouch(7, 0);
    scores.mAdd(8, 1);
    scores.mTouch(7, 0);
    EXPECT_EQ(scores.mScore(7), 50 + 25 + 25);
    EXPECT_EQ(scores.mScore(8), 50);
}

TEST(SoundCacheScoresTest, SortPassesSwapNeighboursUntilAscending)
{
    tSoundCacheScores scores;
    scores.mAdd(1, 1);
    scores.mAdd(2, 1);
    scores.mAdd(3, 1);
    // Two touches leave 3 at 50 + 200 = 250 and the others at 50 - 40 = 10.
    scores.mTouch(3, 5);
    scores.mTouch(3, 5);
    // 3 leads with the highest score: one pass moves it one place per swap to the end.
    scores.mSortPass();
    EXPECT_EQ(scores.mScores().back().fId, 3);
    // The order is already 2, 1, 3 and equal scores do not swap, so this pass clears the flag and
    // the next returns at once.
    scores.mSortPass();
    scores.mSortPass();
    EXPECT_FALSE(scores.mNeedsSorting());
    uint32_t bytes = 0;
    EXPECT_TRUE(scores.mForget(2, &bytes));
    EXPECT_EQ(bytes, 1u);
    EXPECT_FALSE(scores.mForget(2));
}

}  // namespace
