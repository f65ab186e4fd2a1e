// The per-frame lists: growth one element before full, clearing that keeps the array,
// the append forms, a failed growth and the depth sort.
#include "battle/screen/DrawList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace nDrawListTest {

using namespace tState_Namespace_Tactical;

// An array source that counts its allocations and refuses those above a capacity limit.
struct tLimitedHeap {
    // The limit and the counter are static because the list takes its heap as a type, not as an
    // object; tests therefore steer every list of this type at once.
    static inline int32_t sLimit = INT32_MAX;
    static inline int32_t sAllocations = 0;
    static int32_t* Allocate(int32_t count)
    {
        // A refused request returns null before the counter moves, so sAllocations counts only
        // arrays that were really handed out.
        if (count > sLimit)
            return nullptr;
        ++sAllocations;
        return new int32_t[static_cast<std::size_t>(count)];
    }
    static void Free(int32_t* data) { delete[] data; }
};

// The heap's state is static and outlives a test, so the fixture resets it before each one. A
// limit lowered by one test would otherwise make the next test's lists fail to allocate.
class DrawList : public testing::Test {
protected:
    void SetUp() override
    {
        tLimitedHeap::sLimit = INT32_MAX;
        tLimitedHeap::sAllocations = 0;
    }
    void TearDown() override { tLimitedHeap::sLimit = INT32_MAX; }
};

TEST_F(DrawList, TheCapacityIsTheRequestedOneAndAtLeastTen)
{
    const struct {
        int32_t requested;
        int32_t capacity;
    } cases[] = {{-5, 10}, {0, 10}, {9, 10}, {10, 10}, {40, 40}, {41, 41}};
    // Requests below ten, including negative ones, are raised to 10, while larger ones are kept
    // exactly: 41 stays 41 and is not rounded up to a multiple of ten.
    for (const auto& c : cases) {
        tDrawList<int32_t, tLimitedHeap> list(c.requested);
        EXPECT_EQ(list.fCapacity, c.capacity) << c.requested;
        EXPECT_EQ(list.fCount, 0);
        EXPECT_NE(list.fData, nullptr);
    }
}

TEST_F(DrawList, TheFortiethAppendGrowsCapacityFortyToFiftyFirst)
{
    tDrawList<int32_t, tLimitedHeap> list(40);
    for (int32_t i = 0; i < 38; ++i)
        list.Append(i);
    const int32_t* const before = list.fData;
    list.Append(38);  // count 39 now, still in the first array
    EXPECT_EQ(list.fCapacity, 40);
    EXPECT_EQ(list.fData, before);
    list.Append(39);  // count + 1 = 40 = capacity: grows before storing
    EXPECT_EQ(list.fCapacity, 50);
    EXPECT_NE(list.fData, before);
    ASSERT_EQ(list.fCount, 40);
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(list.fData[i], i);
    // One array from the constructor and one from the single growth; the 39 appends before it
    // allocated nothing.
    EXPECT_EQ(tLimitedHeap::sAllocations, 2);
}

TEST_F(DrawList, ClearingAndRefillingReusesTheArray)
{
    tDrawList<int32_t, tLimitedHeap> list(10);
    for (int32_t frame = 0; frame < 3; ++frame) {
        list.Clear();
        EXPECT_EQ(list.fCount, 0);
        for (int32_t i = 0; i < 25; ++i)
            list.Append(i);
    }
    // Growth comes one element early: the 10th append goes from 10 to 20 and the 20th from 20 to
    // 30. The 25th fits, and later frames start with 30 already there.
    EXPECT_EQ(list.fCapacity, 30);
    const int32_t* const data = list.fData;
    const int32_t allocations = tLimitedHeap::sAllocations;
    list.Clear();
    // The refill uses other values, so the check on element 24 (100 + 24 = 124) proves that new
    // data was written into the old array.
    for (int32_t i = 0; i < 25; ++i)
        list.Append(100 + i);
    EXPECT_EQ(list.fData, data);
    EXPECT_EQ(tLimitedHeap::sAllocations, allocations);
    EXPECT_EQ(list.fData[24], 124);
}

TEST_F(DrawList, AFailedGrowthDropsOnlyTheNewElement)
{
    tDrawList<int32_t, tLimitedHeap> list(10);
    // Set after the constructor, so the first array of 10 exists and only the request for 20 is
    // refused.
    tLimitedHeap::sLimit = 10;
    // Elements 0 to 8 fit. The 10th, 11th and 12th appends each try to grow, are refused and lose
    // their value, leaving the old array and its count intact.
    for (int32_t i = 0; i < 12; ++i)
        list.Append(i);
    ASSERT_EQ(list.fCount, 9);  // the tenth append would have grown the list
    EXPECT_EQ(list.fCapacity, 10);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(list.fData[i], i);
    tLimitedHeap::sLimit = INT32_MAX;
    // The refusal is not remembered: the next append tries again, grows to 20 and stores 77 at
    // index 9, directly after the surviving elements.
    list.Append(77);
    EXPECT_EQ(list.fCapacity, 20);
    ASSERT_EQ(list.fCount, 10);
    EXPECT_EQ(list.fData[9], 77);
}

TEST_F(DrawList, AFailedFirstAllocationGrowsOnTheFirstAppend)
{
    tLimitedHeap::sLimit = 0;
    tDrawList<int32_t, tLimitedHeap> list(40);
    EXPECT_EQ(list.fCapacity, 0);
    // With capacity 0, count + 1 = 1 is already past the capacity, so growth has to trigger above
    // it as well as at equality; otherwise this would write through a null array.
    list.Append(1);
    EXPECT_EQ(list.fCount, 0);
    tLimitedHeap::sLimit = INT32_MAX;
    list.Append(2);
    // Growth adds ten to the current capacity of 0; the 40 first asked for is not tried again.
    EXPECT_EQ(list.fCapacity, 10);
    ASSERT_EQ(list.fCount, 1);
    EXPECT_EQ(list.fData[0], 2);
}

TEST(DrawListForms, TheScreenRectangleFormsStoreTheirCentres)
{
    tScreenRectList list(40);
    list.Append(tGLRect{10, 20, 30, 40}, 21, 29, 1024);
    // The form without a centre uses the rectangle's first two values for it, here -5 and 7,
    // whereas the form above stores the 21 and 29 it is given.
    list.Append(tGLRect{-5, 7, 15, 9}, 1025);
    ASSERT_EQ(list.fCount, 2);
    EXPECT_EQ(list.fData[0], (tScreenRectEntry{10, 20, 30, 40, 21, 29, 1024}));
    EXPECT_EQ(list.fData[1], (tScreenRectEntry{-5, 7, 15, 9, -5, 7, 1025}));
}

TEST(DrawListForms, TheEntityDepthAndOffscreenFormsStoreTheirFields)
{
    // A made-up, suitably aligned address stands for an entity. The lists only store the pointer
    // and the test only compares it, so nothing may dereference it.
    auto* const a = reinterpret_cast<tEntity*>(alignof(std::max_align_t) * 3);
    tEntityList entities(40);
    entities.Append(a);
    tDepthList depths(40);
    depths.Append(a, -1048576);
    tOffscreenList offscreen(40);
    offscreen.Append(a, 1.0f, -2.0f, 3.5f, 0.25f);
    ASSERT_EQ(entities.fCount, 1);
    EXPECT_EQ(entities.fData[0], a);
    ASSERT_EQ(depths.fCount, 1);
    EXPECT_EQ(depths.fData[0].fEntity, a);
    EXPECT_EQ(depths.fData[0].fKey, -1048576);
    ASSERT_EQ(offscreen.fCount, 1);
    EXPECT_EQ(offscreen.fData[0].fEntity, a);
    EXPECT_EQ(offscreen.fData[0].fX, 1.0f);
    EXPECT_EQ(offscreen.fData[0].fY, -2.0f);
    EXPECT_EQ(offscreen.fData[0].fZ, 3.5f);
    EXPECT_EQ(offscreen.fData[0].fW, 0.25f);
}

std::vector<int32_t> Keys(const tDepthList& list)
{
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < list.fCount; ++i)
        keys.push_back(list.fData[i].fKey);
    return keys;
}

TEST(DrawListSort, TheDepthSortPutsTheLargestKeyFirst)
{
    // The cases cover an empty list, one element, mixed signs, duplicates and the extremes. The
    // last matters for the comparison: 2^30 - (-2^30) is 2^31, which overflows int32_t, so
    // comparing by subtraction would misorder those keys.
    const std::vector<std::vector<int32_t>> cases = {
        {}, {5}, {524288, -1048576, 0}, {-1, -1, 3, 3, 2}, {-(1 << 30), 1 << 30, 1, -(1 << 30), 1 << 30},
    };
    for (const std::vector<int32_t>& keys : cases) {
        tDepthList list(40);
        // The entities are null, so the sort can only go by the keys, and the order among equal
        // keys is left unchecked.
        for (const int32_t key : keys)
            list.Append(nullptr, key);
        list.SortByDepth();
        std::vector<int32_t> expected = keys;
        std::sort(expected.begin(), expected.end(), std::greater<>());
        EXPECT_EQ(Keys(list), expected);
    }
}

TEST(DrawListSort, AThousandRandomKeysWithTheExtremesSort)
{
    // The fixed seed makes the engine produce the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 engine(104);
    std::uniform_int_distribution<int32_t> key(-(1 << 30), 1 << 30);
    tDepthList list(40);
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < 1000; ++i) {
        // Multiples of 97 inject the extremes: even ones such as 0 and 194 give 2^30, odd ones
        // such as 97 and 291 give -2^30. That makes 11 of the 1000 keys, with duplicates of both.
        const int32_t value = i % 97 == 0 ? (i % 2 == 0 ? 1 << 30 : -(1 << 30)) : key(engine);
        keys.push_back(value);
        list.Append(nullptr, value);
    }
    list.SortByDepth();
    std::sort(keys.begin(), keys.end(), std::greater<>());
    EXPECT_EQ(Keys(list), keys);
}

}  // namespace nDrawListTest
