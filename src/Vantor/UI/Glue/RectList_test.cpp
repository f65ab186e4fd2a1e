/*
 * Checks that the rectangle list gives back what was added, in order, and that mFirst restarts the
 * walk which mNext continues, before and after a clear.
 */
#include "Vantor/UI/Glue/RectList.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<tGLRect> Walk(tQBoxRectList& list)
{
    std::vector<tGLRect> out;
    for (const tGLRect* r = list.mFirst(); r != nullptr; r = list.mNext())
        out.push_back(*r);
    return out;
}

TEST(RectListTest, KeepsRectanglesInOrderAcrossGrowthAndWalksFromTheStartEachTime)
{
    tQBoxRectListEx list;
    EXPECT_EQ(list.mFirst(), nullptr);
    std::vector<tGLRect> added;
    for (int32_t i = 0; i < 40; ++i) {
        added.push_back(tGLRect{i, i, i + 1, i + 2});
        AddRectToList(added.back(), &list);
    }
    EXPECT_EQ(Walk(list), added);
    // The second walk must match the first, so reading to the end consumes nothing.
    EXPECT_EQ(Walk(list), added);
    list.mClear();
    EXPECT_EQ(list.mFirst(), nullptr);
    list.mAdd(tGLRect{1, 2, 3, 4});
    EXPECT_EQ(Walk(list), (std::vector<tGLRect>{{1, 2, 3, 4}}));
}

}  // namespace
