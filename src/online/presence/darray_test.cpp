/*
 * Checks the growable array and the hash table by following small tagged entries through them. The
 * comparator and the free function write to two global logs, so a test can see the resulting
 * contents as well as who was freed, in what order, and how the comparator's arguments were
 * arranged. The fixture clears both logs and makes a new array before each test.
 */
#include "online/presence/darray.h"

#include "online/presence/hashtable.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// fKey decides order and equality; fTag tells apart entries whose keys are equal.
struct tEntry {
    int fKey;
    int fTag;
};

// Tags in the order they were freed, and the (left, right) tags of each comparison. They are
// global because the callbacks take no client data.
std::vector<int> gFreed;
std::vector<std::pair<int, int>> gCompared;

void FreeEntry(void* element)
{
    gFreed.push_back(static_cast<tEntry*>(element)->fTag);
}

int CompareKeys(const void* a, const void* b)
{
    const auto* left = static_cast<const tEntry*>(a);
    const auto* right = static_cast<const tEntry*>(b);
    gCompared.emplace_back(left->fTag, right->fTag);
    // The difference serves as the ordering because the keys here are small and cannot overflow
    // it.
    return left->fKey - right->fKey;
}

// Keys stay non-negative in these tests, so the remainder is a valid bucket number.
int HashKey(const void* element, int nBuckets)
{
    return static_cast<const tEntry*>(element)->fKey % nBuckets;
}

std::vector<int> Tags(DynamicArray* array)
{
    std::vector<int> tags;
    for (int i = 0; i < DynamicArrayLength(array); ++i)
        tags.push_back(static_cast<tEntry*>(DynamicArrayAt(array, i))->fTag);
    return tags;
}

struct Containers : testing::Test {
    void SetUp() override
    {
        gFreed.clear();
        gCompared.clear();
        // A step of 0 asks for the default of 8 slots, which the growth test depends on.
        fArray = DynamicArrayCreate(sizeof(tEntry), 0, FreeEntry);
    }
    void TearDown() override { DynamicArrayDestroy(fArray); }
    void Append(int key, int tag)
    {
        const tEntry entry{key, tag};
        DynamicArrayAppend(fArray, &entry);
    }

    DynamicArray* fArray = nullptr;
};

// The eighth append just fills the block; the ninth finds count equal to capacity and adds another
// 8 before it stores.
TEST_F(Containers, GrowthByZeroGivesEightSlotsAndTheNinthAppendSixteen)
{
    EXPECT_EQ(fArray->capacity, 8);
    for (int i = 0; i < 8; ++i)
        Append(i, i);
    EXPECT_EQ(fArray->capacity, 8);
    Append(8, 8);
    EXPECT_EQ(fArray->capacity, 16);
    EXPECT_EQ(Tags(fArray), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// The tags go from 10 to 10 20 to 30 10 20. Deleting position 1 drops 10 without a call to the
// free function, whereas removing position 0 frees 30, which leaves 20.
TEST_F(Containers, InsertionAtTheEndAppendsAndAtZeroIntoAnEmptyArrayWorks)
{
    const tEntry first{1, 10};
    DynamicArrayInsertAt(fArray, &first, 0);
    const tEntry last{2, 20};
    DynamicArrayInsertAt(fArray, &last, DynamicArrayLength(fArray));
    const tEntry front{3, 30};
    DynamicArrayInsertAt(fArray, &front, 0);
    EXPECT_EQ(Tags(fArray), (std::vector<int>{30, 10, 20}));
    DynamicArrayDeleteAt(fArray, 1);
    EXPECT_TRUE(gFreed.empty());
    DynamicArrayRemoveAt(fArray, 0);
    EXPECT_EQ(gFreed, std::vector<int>{30});
    EXPECT_EQ(Tags(fArray), std::vector<int>{20});
}

// Each existing entry's tag is its original position, so the place of tag 99 shows where the new
// one went. In the row 1 5 5 5 9 it lands at position 1, ahead of all three fives.
TEST_F(Containers, SortedInsertionPutsANewElementBeforeTheEqualOnes)
{
    struct tCase {
        std::vector<int> fKeys;
        int fNewKey;
        std::vector<int> fTags;  // after inserting tag 99
    };
    const std::vector<tCase> cases = {
        {{}, 5, {99}},
        {{5}, 5, {99, 0}},
        {{1, 5, 5, 5, 9}, 5, {0, 99, 1, 2, 3, 4}},
        {{1, 2, 3}, 7, {0, 1, 2, 99}},
        {{4, 6}, 0, {99, 0, 1}},
    };
    for (const tCase& c : cases) {
        DynamicArrayClear(fArray);
        for (std::size_t i = 0; i < c.fKeys.size(); ++i)
            Append(c.fKeys[i], static_cast<int>(i));
        const tEntry entry{c.fNewKey, 99};
        DynamicArrayInsertSorted(fArray, &entry, CompareKeys);
        EXPECT_EQ(Tags(fArray), c.fTags) << c.fNewKey;
    }
}

// The key carries tag -1, which no stored entry has, so the log shows on which side of each
// comparison it stood. The first three searches must return before they compare anything.
TEST_F(Containers, SearchOrdersItsComparatorsArgumentsByKind)
{
    const tEntry key{5, -1};
    EXPECT_EQ(DynamicArraySearch(fArray, &key, CompareKeys, 0, false), -1);
    EXPECT_EQ(DynamicArraySearch(fArray, &key, CompareKeys, 0, true), -1);
    EXPECT_EQ(DynamicArraySearch(nullptr, &key, CompareKeys, 0, true), -1);
    EXPECT_TRUE(gCompared.empty());
    for (int i = 0; i < 6; ++i)
        Append(i * 2 + 1, i);  // 1 3 5 7 9 11
    // The probes fall on positions 2, 0 and 1: equal, less, less. lo therefore ends at 2, the
    // position of key 5.
    EXPECT_EQ(DynamicArraySearch(fArray, &key, CompareKeys, 0, true), 2);
    // With an empty log the loop below would pass without checking anything.
    ASSERT_FALSE(gCompared.empty());
    for (const auto& [left, right] : gCompared)
        EXPECT_EQ(right, -1) << "the sorted search compares (element, key)";
    gCompared.clear();
    EXPECT_EQ(DynamicArraySearch(fArray, &key, CompareKeys, 0, false), 2);
    for (const auto& [left, right] : gCompared)
        EXPECT_EQ(left, -1) << "the linear search compares (key, element)";
    // Starting at 3 leaves out the only match, at position 2.
    EXPECT_EQ(DynamicArraySearch(fArray, &key, CompareKeys, 3, false), -1);
    // 4 would belong at position 2, but no probe compared equal, so the answer is -1 and not that
    // position.
    const tEntry absent{4, -1};
    EXPECT_EQ(DynamicArraySearch(fArray, &absent, CompareKeys, 0, true), -1);
}

// Counts its calls through the client data and asks for a stop at key 0.
int StopAtKey(void* element, void* data)
{
    ++*static_cast<int*>(data);
    return static_cast<tEntry*>(element)->fKey == 0 ? 0 : 1;
}

// The call count proves that the walk ends at once. For keys 3 0 0 it stops at the second entry,
// tag 1, after two calls; the third is not looked at.
TEST_F(Containers, ForEachWhileGivesTheFirstElementWhoseCallReturnedZero)
{
    struct tCase {
        std::vector<int> fKeys;
        int fFoundTag;  // -1: none
        int fCalls;
    };
    const std::vector<tCase> cases = {{{}, -1, 0}, {{3, 4, 5}, -1, 3}, {{0, 4, 0}, 0, 1}, {{3, 0, 0}, 1, 2}};
    for (const tCase& c : cases) {
        DynamicArrayClear(fArray);
        for (std::size_t i = 0; i < c.fKeys.size(); ++i)
            Append(c.fKeys[i], static_cast<int>(i));
        int calls = 0;
        auto* found = static_cast<tEntry*>(DynamicArrayForEachWhile(fArray, StopAtKey, &calls));
        EXPECT_EQ(found == nullptr ? -1 : found->fTag, c.fFoundTag);
        EXPECT_EQ(calls, c.fCalls);
    }
}

// The walk hands over an address and no position, so the position is found by comparing addresses.
void RemoveEach(void* element, void* data)
{
    auto* array = static_cast<DynamicArray*>(data);
    for (int i = 0; i < DynamicArrayLength(array); ++i)
        if (DynamicArrayAt(array, i) == element)
            DynamicArrayRemoveAt(array, i);
}

TEST_F(Containers, ClearAndTheBackwardWalkFreeFromTheLastToTheFirst)
{
    for (int i = 0; i < 4; ++i)
        Append(i, i);
    DynamicArrayClear(fArray);
    EXPECT_EQ(gFreed, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(DynamicArrayLength(fArray), 0);
    gFreed.clear();
    for (int i = 0; i < 3; ++i)
        Append(i, i);
    // Going backwards, the element removed is the last one each time, so nothing still to be
    // visited moves.
    DynamicArrayForEachBackwards(fArray, RemoveEach, fArray);
    EXPECT_EQ(gFreed, (std::vector<int>{2, 1, 0}));
    const tEntry replacement{7, 70};
    Append(1, 1);
    // Replacing frees the old entry, tag 1, and leaves the new one in its slot.
    DynamicArrayReplaceAt(fArray, &replacement, 0);
    EXPECT_EQ(gFreed.back(), 1);
    EXPECT_EQ(Tags(fArray), std::vector<int>{70});
    DynamicArrayClear(fArray);
    for (int i : {3, 1, 2})
        Append(i, i);
    DynamicArraySort(fArray, CompareKeys);
    EXPECT_EQ(Tags(fArray), (std::vector<int>{1, 2, 3}));
}

// With four buckets, keys 1, 5 and 9 all fall into bucket 1, so replacing, finding and missing an
// entry each have to walk a shared chain.
TEST_F(Containers, HashTableReplacesAnEqualElementAndFreesTheOldOneOnce)
{
    ChainedHashTable* table = ChainedHashTableCreate(sizeof(tEntry), 4, HashKey, CompareKeys, FreeEntry);
    for (const tEntry& entry : {tEntry{1, 10}, tEntry{5, 50}, tEntry{2, 20}})
        ChainedHashTableEnter(table, &entry);
    EXPECT_EQ(ChainedHashTableCount(table), 3);
    // Equal to the stored entry by key but with another tag, so the lookup can tell that the new
    // one took its place.
    const tEntry again{5, 51};
    ChainedHashTableEnter(table, &again);
    EXPECT_EQ(ChainedHashTableCount(table), 3);
    EXPECT_EQ(gFreed, std::vector<int>{50});
    EXPECT_EQ(static_cast<tEntry*>(ChainedHashTableLookup(table, &again))->fTag, 51);
    const tEntry absent{9, 0};
    EXPECT_EQ(ChainedHashTableLookup(table, &absent), nullptr);
    // A miss returns 0 and frees nothing.
    EXPECT_EQ(ChainedHashTableRemove(table, &absent), 0);
    EXPECT_EQ(gFreed, std::vector<int>{50});
    EXPECT_EQ(ChainedHashTableRemove(table, &again), 1);
    EXPECT_EQ(gFreed, (std::vector<int>{50, 51}));
    EXPECT_EQ(ChainedHashTableCount(table), 2);
    ChainedHashTableDestroy(table);
    // 50 and 51 were freed earlier; destroying the table adds the remaining 10 and 20.
    EXPECT_EQ(gFreed.size(), 4u);
}

using ContainersDeathTest = Containers;

// With one element, position 1 is just past the end and -1 just before the start. EXPECT_DEATH
// runs its statement in a child process, so the array survives for TearDown, and matches the
// condition text printed on the error output. GoogleTest runs suites whose names end in DeathTest
// first.
TEST_F(ContainersDeathTest, APositionOutOfRangeStopsTheProgramNamingTheCondition)
{
    Append(1, 1);
    EXPECT_DEATH(DynamicArrayAt(fArray, 1), "\\(n >= 0\\) && \\(n < array->count\\)");
    EXPECT_DEATH(DynamicArrayRemoveAt(fArray, -1), "\\(n >= 0\\) && \\(n < array->count\\)");
}

}  // namespace
