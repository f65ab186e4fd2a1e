// Handles of the handle-indexed array: check numbers, slot reuse, growth and ownership.
#include "Vantor/Base/List/IndexedArray.h"

#include "Vantor/Base/Memory/MemoryTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Counts the living objects, so that deletion can be seen.
struct tCounted {
    // The count stays right only for objects made through this constructor; a copy would go
    // uncounted here yet still be subtracted by the destructor. The counter is borrowed and must
    // outlive the object.
    explicit tCounted(int* alive) : fAlive(alive) { ++*fAlive; }
    ~tCounted() { --*fAlive; }
    int* fAlive;
};

class SafeArrayTest : public MemoryPartTest {
protected:
    // As a fixture member this outlives the locals of a test body, so an array destroyed at the
    // end of the body can still count its objects down.
    int fAlive = 0;
    tCounted* New() { return new tCounted(&fAlive); }
};

TEST_F(SafeArrayTest, TheFirstAddGrowsToOneStepAndCarriesCheckTwo)
{
    tSafeArray<tCounted> array;
    EXPECT_EQ(array.mFirst(), 0u);
    const uint32_t handle = array.mAdd(New());
    // The check number fills the upper 16 bits and the slot index the lower 16: check 2 and index
    // 0 give 2 * 65536 + 0 = 0x20000.
    EXPECT_EQ(handle, 0x20000u);
    EXPECT_EQ(array.mGetCapacity(), 64);
    EXPECT_EQ(array.mGetCount(), 1);
    EXPECT_TRUE(array.mIsValid(handle));
    // Handle 0 means "no object": mFirst returns it for an empty array and mNext after the last
    // object, so it must not be valid.
    EXPECT_FALSE(array.mIsValid(0));
    EXPECT_EQ(array.mGet(0), nullptr);
    EXPECT_EQ(array.mFirst(), handle);
    EXPECT_EQ(array.mNext(handle), 0u);
}

TEST_F(SafeArrayTest, AReusedSlotGetsANewCheckAndTheOldHandleDies)
{
    tSafeArray<tCounted> array;
    const uint32_t first = array.mAdd(New());
    array.mRemove(first);
    EXPECT_EQ(fAlive, 0);
    const uint32_t second = array.mAdd(New());
    EXPECT_EQ(array.mGetIndex(second), array.mGetIndex(first));
    EXPECT_NE(array.mGetCheck(second), array.mGetCheck(first));
    EXPECT_FALSE(array.mIsValid(first));
    EXPECT_EQ(array.mGet(first), nullptr);
    array.mRemove(first);  // stale: changes nothing
    EXPECT_EQ(array.mGetCount(), 1);
    EXPECT_NE(array.mGet(second), nullptr);
}

TEST_F(SafeArrayTest, TheCheckNumberWrapsToOneNeverZero)
{
    tSafeArray<tCounted> array;
    // The object is on the stack and still held when the array is destroyed, so the array must not
    // delete it.
    array.mSetOwnsObjects(false);
    tCounted object(&fAlive);
    uint32_t handle = 0;
    // The first add carries check 2; 65533 further reuses bring it to 65535 and the next
    // (the 65535th add) to 1.
    for (int i = 0; i < 65534; ++i) {
        handle = array.mAdd(&object);
        ASSERT_NE(handle, 0u);
        array.mForget(handle);
    }
    EXPECT_EQ(array.mGetCheck(handle), 0xFFFFu);
    handle = array.mAdd(&object);
    EXPECT_EQ(array.mGetCheck(handle), 1u);
    // Check 0 is skipped because with index 0 it would form handle 0, which means no object.
    EXPECT_EQ(handle, 0x10000u);
    EXPECT_TRUE(array.mIsValid(handle));
}

TEST_F(SafeArrayTest, TheLowestFreeSlotBelowCountIsTaken)
{
    tSafeArray<tCounted> array;
    uint32_t handles[4];
    for (uint32_t& handle : handles)
        handle = array.mAdd(New());
    array.mRemove(handles[1]);
    array.mRemove(handles[0]);
    // Count 2, and the slot at index 2 is taken: the lowest empty slot, 0, is used.
    const uint32_t again = array.mAdd(New());
    EXPECT_EQ(array.mGetIndex(again), 0);
    // The walk follows slot order, not the order of adding: slot 0 holds the newest object, empty
    // slot 1 is passed over and slot 2 comes next.
    EXPECT_EQ(array.mNext(again), handles[2]);
    EXPECT_EQ(array.mNext(handles[2]), handles[3]);
}

TEST_F(SafeArrayTest, The65thAddGrowsTo128AtIndex64)
{
    tSafeArray<tCounted> array;
    for (int i = 0; i < 64; ++i)
        ASSERT_NE(array.mAdd(New()), 0u);
    EXPECT_EQ(array.mGetCapacity(), 64);
    const uint32_t handle = array.mAdd(New());
    EXPECT_EQ(array.mGetCapacity(), 128);
    EXPECT_EQ(array.mGetIndex(handle), 64);
    EXPECT_EQ(array.mHandleAt(64), handle);
    // With capacity 128 the last index is 127, so 128 yields no handle.
    EXPECT_EQ(array.mHandleAt(128), 0u);
    array.mClear();
    EXPECT_EQ(fAlive, 0);
    EXPECT_EQ(array.mGetCapacity(), 0);
}

TEST_F(SafeArrayTest, OwnershipDecidesWhatClearDeletesButRemoveAlwaysDeletes)
{
    tCounted kept(&fAlive);
    {
        tSafeArray<tCounted> array;
        array.mSetOwnsObjects(false);
        array.mAdd(&kept);
        const uint32_t removed = array.mAdd(New());
        EXPECT_EQ(fAlive, 2);
        // Removal deletes the object although the array does not own it, taking the count from 2
        // to 1; the later mClear must leave the remaining one alive.
        array.mRemove(removed);
        EXPECT_EQ(fAlive, 1);
        array.mClear();
        EXPECT_EQ(array.mGetCount(), 0);
        EXPECT_FALSE(array.mOwnsObjects());
    }
    EXPECT_EQ(fAlive, 1);
    {
        tSafeArray<tCounted> owning;
        owning.mAdd(New());
        owning.mAdd(New());
    }
    EXPECT_EQ(fAlive, 1);
}

TEST_F(SafeArrayTest, AFullArrayRefusesTheNextAdd)
{
    tSafeArray<tCounted> array;
    array.mSetOwnsObjects(false);
    tCounted object(&fAlive);
    array.mGrow(tSafeArray<tCounted>::kMaxSlots);
    ASSERT_EQ(array.mGetCapacity(), 65536);
    for (int i = 0; i < 65536; ++i)
        ASSERT_NE(array.mAdd(&object), 0u);
    // The next index would be 65536, which does not fit in the 16 index bits. The refused add
    // leaves count and capacity as they were.
    EXPECT_EQ(array.mAdd(&object), 0u);
    EXPECT_EQ(array.mGetCount(), 65536);
    EXPECT_EQ(array.mGetCapacity(), 65536);
}

TEST(SafeArray, WithoutAMemoryPartTheAddIsRefused)
{
    tPart::tRegistrySandbox sandbox;
    tSafeArray<int> array;
    int value = 0;
    EXPECT_EQ(array.mAdd(&value), 0u);
    EXPECT_EQ(array.mGetCapacity(), 0);
    EXPECT_EQ(array.mGetCount(), 0);
}

}  // namespace
