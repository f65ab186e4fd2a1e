/*
 * Exercises the block table of the memory part: handle numbering, growth, block layout, guards,
 * lock counts, resizing, duplication, shortage of memory and the sweep at stop. Blocks of 2000
 * bytes or more, or a very long file name, keep requests out of the pages. Many tests compare the
 * whole report text, so they call ClearReports before the step they measure, and the wording and
 * order of the reports are part of what is fixed here. Shortage is simulated with
 * FailNextGlobalAllocations, and the results are read back through mGetRecord and the other
 * inspection calls.
 */
#include "Vantor/Base/Memory/MemoryPart.h"

#include "Vantor/Base/Memory/MemoryTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tPM = tPagingMechanism;

// Adds helpers for making a table block and for finding a table block's handle from its pointer.
class BlockTableTest : public MemoryPartTest {
protected:
    // A table block (too large for a page).
    int32_t Table(int32_t line = 5) { return fMemory.mNewHandle(2000, line, "table.cpp"); }

    // Does the search of the private mFindHandle through the inspection calls. It needs the
    // pointer of a locked block: an unlocked one has a null fData, so a null argument would match
    // the first unlocked block.
    int32_t HandleOf(const void* pointer)
    {
        for (int32_t h = 1; h <= fMemory.mGetTableSize(); ++h)
            if (auto* record = fMemory.mGetRecord(h); record && record->fHandle && record->fData == pointer)
                return h;
        return 0;
    }
};

TEST_F(BlockTableTest, StartedPartIsFoundAndReportsReachTheTrace)
{
    EXPECT_EQ(tMemoryPart::Instance(), &fMemory);
    EXPECT_EQ(fMemory.mGetTableSize(), 256);
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 0);
    EXPECT_TRUE(fMemory.mHoldsReserve());
    EXPECT_GT(fMemory.mGetFreeMemory(), 0u);

    std::string seen;
    uint32_t mask = 0;
    tDebugPart::mSetCapture([&](std::string_view text, uint32_t m) {
        seen += text;
        mask = m;
    });
    fMemory.mReport("hello");
    // The capture refers to the local variables seen and mask, so it is removed before they go out
    // of scope.
    tDebugPart::mSetCapture({});
    EXPECT_EQ(seen, "hello\n");
    EXPECT_EQ(mask, tDebugPart::kDebugger);
}

TEST_F(BlockTableTest, LargeNewPtrComesFromTheTableZeroFilledAndLockedOnce)
{
    // A small block for contrast: 16 bytes fit in a page, while the 2000 bytes below do not.
    auto* small = fMemory.mNewPtr(16, 1, "s.cpp");
    EXPECT_TRUE(fPaging.mOwnsPointer(small));

    auto* data = static_cast<unsigned char*>(fMemory.mNewPtr(2000, 12, "big.cpp"));
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(fPaging.mOwnsPointer(data));
    int32_t handle = HandleOf(data);
    ASSERT_GE(handle, 1);
    const auto* record = fMemory.mGetRecord(handle);
    EXPECT_EQ(record->fLockCount, 1);
    EXPECT_EQ(record->fWords, 500);
    // The 7 is the length of "big.cpp"; the 17 is two guards of 8 bytes plus the name's
    // terminating zero. The total is 2024.
    EXPECT_EQ(record->fBlockSize, 2000 + 7 + 17);
    EXPECT_EQ(record->fLine, 12);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(data[i], 0) << i;
    // Layout: front guard, data, back guard, file name.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(data[-i], 0x43);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(data[2000 + i], 0x43);
    // The name follows the 2000 data bytes and the 8 bytes of the back guard.
    EXPECT_STREQ(reinterpret_cast<const char*>(data + 2008), "big.cpp");
    EXPECT_EQ(record->fBackGuard, data + 2000);
    EXPECT_STREQ(record->fName, "big.cpp");

    EXPECT_TRUE(fMemory.mDeletePtr(data));
    EXPECT_TRUE(fMemory.mDeletePtr(small));
    // Pages count as table blocks, so 0 also shows that the page was given back once its only
    // small block was deleted.
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 0);
}

TEST_F(BlockTableTest, The257thBlockGrowsTheTable)
{
    // On an empty table the cursor starts at the first record, so the handles come out as 1, 2, 3
    // and so on.
    for (int32_t i = 1; i <= 256; ++i)
        ASSERT_EQ(Table(), i);
    EXPECT_EQ(fMemory.mGetTableSize(), 256);
    // With the 256 records in use, one more block makes the table grow by kTableStep, to 512, and
    // takes the first new record.
    EXPECT_EQ(Table(), 257);
    EXPECT_EQ(fMemory.mGetTableSize(), 512);
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 257);
    // The cursor rotates: a freed record is used again only after the free ones ahead.
    ASSERT_TRUE(fMemory.mDeleteHandle(3));
    EXPECT_EQ(Table(), 258);
}

TEST_F(BlockTableTest, GuardDamageIsReportedByWhichEnd)
{
    auto* data = static_cast<unsigned char*>(fMemory.mNewPtr(2000, 21, "guard.cpp"));
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
    struct tCase {
        bool fFront;
        bool fBack;
        const char* fText;
    };
    // The texts are compared whole, so their differences matter: the one for both ends has no full
    // stop after the size. They speak of freeing although mCheckAllBlocks leaves the block in
    // place.
    const tCase cases[] = {
        {false, true,
         "Bounds error -- Far end overwritten -- noticed while Freeing a block of size 2000. Allocated:guard.cpp 21."},
        {true, false,
         "Bounds error -- Front overwritten -- noticed while Freeing a block of size 2000. Allocated:guard.cpp 21."},
        {true, true,
         "Bounds error -- front and back -- noticed while Freeing a block of size 2000 Allocated:guard.cpp 21."},
    };
    for (const tCase& c : cases) {
        ClearReports();
        // Index -1 is the last byte of the front guard and index 2000 the first byte of the back
        // guard, so overrunning by a single byte has to be noticed.
        if (c.fFront)
            data[-1] = 0;
        if (c.fBack)
            data[2000] = 0;
        EXPECT_TRUE(fMemory.mCheckAllBlocks()) << c.fText;
        EXPECT_EQ(Reports(), std::string(c.fText) + "\n");
        // Both guard bytes are restored, so that the next case sees only its own damage and the
        // check after the loop finds none.
        data[-1] = 0x43;
        data[2000] = 0x43;
    }
    EXPECT_FALSE(fMemory.mCheckAllBlocks());

    // An unlocked block is checked too.
    int32_t handle = HandleOf(data);
    // The handle had to be looked up before this unlock, which clears the fData that HandleOf
    // compares.
    ASSERT_TRUE(fMemory.mUnlockHandle(handle));
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
}

TEST_F(BlockTableTest, DeletingTwiceAndDeletingLockedBlocks)
{
    int32_t handle = Table();
    ASSERT_TRUE(fMemory.mDeleteHandle(handle));
    // A repeated delete succeeds but leaves a report.
    EXPECT_TRUE(fMemory.mDeleteHandle(handle));
    EXPECT_TRUE(Reported("You are trying to delete a Handle that was already deleted!"));

    int32_t locked = Table();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(fMemory.mLockHandle(locked), nullptr);
    ClearReports();
    EXPECT_TRUE(fMemory.mDeleteHandle(locked));
    // One report for each of the three locks taken above.
    EXPECT_EQ(Count("You are attempting to Delete A Locked Handle -- I'm removing 1 Lock!"), 3);
    // The record can still be read after the delete; its null fHandle marks it as free.
    EXPECT_EQ(fMemory.mGetRecord(locked)->fHandle, nullptr);
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 0);

    ClearReports();
    // 999 lies beyond the 256 records, so this is a plain failure, unlike deleting a freed handle.
    EXPECT_FALSE(fMemory.mDeleteHandle(999));
    EXPECT_EQ(Reports(), "You have an Invalid Handle!\n");
}

TEST_F(BlockTableTest, LockCounts)
{
    int32_t handle = Table();
    EXPECT_FALSE(fMemory.mUnlockHandle(handle));
    EXPECT_TRUE(Reported("You are trying to unlock a handle that isn't locked."));
    void* first = fMemory.mLockHandle(handle);
    EXPECT_EQ(fMemory.mLockHandle(handle), first);
    EXPECT_EQ(fMemory.mGetRecord(handle)->fLockCount, 2);
    EXPECT_TRUE(fMemory.mUnlockHandle(handle));
    // One of two locks is still held, so the address must remain.
    EXPECT_EQ(fMemory.mGetRecord(handle)->fData, first);
    // Brings the count from 1 back to 2, so that mUnlockHandleFully has more than one lock to
    // remove.
    EXPECT_TRUE(fMemory.mLockHandle(handle));
    EXPECT_TRUE(fMemory.mUnlockHandleFully(handle));
    EXPECT_EQ(fMemory.mGetRecord(handle)->fLockCount, 0);
    EXPECT_EQ(fMemory.mGetRecord(handle)->fData, nullptr);

    ClearReports();
    // Two kinds of failure are mixed here: 0, 300, -4 and 257 are outside the 256 records, while 2
    // is inside but was never allocated.
    EXPECT_EQ(fMemory.mLockHandle(0), nullptr);
    EXPECT_EQ(fMemory.mLockHandle(300), nullptr);
    EXPECT_EQ(fMemory.mLockHandle(2), nullptr);
    EXPECT_FALSE(fMemory.mUnlockHandle(-4));
    EXPECT_FALSE(fMemory.mUnlockHandle(2));
    EXPECT_FALSE(fMemory.mUnlockHandleFully(257));
    EXPECT_EQ(Reports(), "You are trying to lock a Handle that is out of range!\n"
                         "You are trying to lock a Handle that is out of range!\n"
                         "You are trying to lock a handle that doesn't exist.\n"
                         "You are trying to unlock a Handle that is out of range!\n"
                         "You are trying to unlock a handle that doesn't exist.\n"
                         "You are trying to unlock a Handle that is out of range!\n");
}

TEST_F(BlockTableTest, ResizeKeepsTheHandleAndZeroesNewBytes)
{
    int32_t handle = fMemory.mNewClearHandle(2000, 1, "r.cpp");
    auto* data = static_cast<unsigned char*>(fMemory.mLockHandle(handle));
    // Filling the old bytes with 0x11 tells kept data apart from bytes zeroed by the resize.
    std::memset(data, 0x11, 2000);
    fMemory.mUnlockHandle(handle);

    ASSERT_EQ(fMemory.mResizeClearHandle(handle, 5001), handle);
    // 5001 bytes round up to 1251 words, or 5004 bytes, which is why the zero check below runs to
    // 5004.
    EXPECT_EQ(fMemory.mGetRecord(handle)->fWords, 1251);
    data = static_cast<unsigned char*>(fMemory.mLockHandle(handle));
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(data[i], 0x11) << i;
    for (int i = 2000; i < 5004; ++i)
        ASSERT_EQ(data[i], 0) << i;
    // The name sits behind the data, so it has to be moved when the block grows or shrinks.
    EXPECT_STREQ(fMemory.mGetRecord(handle)->fName, "r.cpp");
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
    // Needed before the next resize, which would refuse a locked block.
    fMemory.mUnlockHandle(handle);

    ASSERT_EQ(fMemory.mResizeHandle(handle, 1500), handle);
    data = static_cast<unsigned char*>(fMemory.mLockHandle(handle));
    // The last byte that survives shrinking to 1500.
    EXPECT_EQ(data[1499], 0x11);
    EXPECT_STREQ(fMemory.mGetRecord(handle)->fName, "r.cpp");
    EXPECT_EQ(fMemory.mGetRecord(handle)->fBlockSize, 1500 + 5 + 17);
    EXPECT_FALSE(fMemory.mCheckAllBlocks());

    // Through the pointer: the block comes back locked once.
    auto* grown = static_cast<unsigned char*>(fMemory.mResizePtr(data, 3000));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 0x11);
    // Byte 2999 lies beyond the 1500 kept bytes; it is zero because mResizePtr uses the clearing
    // resize.
    EXPECT_EQ(grown[2999], 0);
    EXPECT_EQ(fMemory.mGetRecord(handle)->fLockCount, 1);
    EXPECT_TRUE(fMemory.mDeletePtr(grown));
}

TEST_F(BlockTableTest, ResizingALockedBlockGivesBackTheReserve)
{
    int32_t handle = Table();
    void* data = fMemory.mLockHandle(handle);
    ClearReports();
    // The refusal is handled like a shortage: the first try fails, the reserve is given back, the
    // second try fails for the same reason, and the result is 0.
    EXPECT_EQ(fMemory.mResizeHandle(handle, 3000), 0);
    EXPECT_EQ(Reports(), "Trying to ReAllocate a Locked Handle!\n"
                         "Running Out Of Memory!\n"
                         "Trying to ReAllocate a Locked Handle!\n"
                         "Could not Reallocate to 3000 bytes!\n");
    EXPECT_FALSE(fMemory.mHoldsReserve());
    // The failed resize must leave size, lock and address as they were.
    EXPECT_EQ(fMemory.mGetRecord(handle)->fWords, 500);
    EXPECT_EQ(fMemory.mGetRecord(handle)->fData, data);

    ClearReports();
    // A negative size gives a single report, without the closing line about reallocating.
    EXPECT_EQ(fMemory.mResizeHandle(handle, -1), 0);
    EXPECT_EQ(Reports(), "You are trying to ReAllocate a block to -1 size!\n");
}

TEST_F(BlockTableTest, OutOfMemoryUsesTheReserveOnce)
{
    // One failure hits the first try only; the second, made after the reserve is released,
    // succeeds.
    nPlatform::FailNextGlobalAllocations(1);
    int32_t handle = Table(33);
    ASSERT_GE(handle, 1);
    EXPECT_TRUE(Reported("Running Out Of Memory!"));
    EXPECT_FALSE(fMemory.mHoldsReserve());
    // The retry leaves the file name out.
    EXPECT_STREQ(static_cast<char*>(fMemory.mLockHandle(handle)) + 2008, "");

    ClearReports();
    // The reserve is already spent, so this shortage ends in handle 0 without the "Running Out Of
    // Memory!" line.
    nPlatform::FailNextGlobalAllocations(2);
    EXPECT_EQ(Table(), 0);
    EXPECT_FALSE(Reported("Running Out Of Memory!"));
    EXPECT_TRUE(Reported("Could not allocate 2000 bytes!"));
    // The one block in use is the one from the first half; the failed request must not be counted.
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 1);
}

TEST_F(BlockTableTest, AFailedResizeLeavesThePointerUsable)
{
    auto* data = static_cast<unsigned char*>(fMemory.mNewPtr(2000, 1, "keep.cpp"));
    data[0] = 0x99;
    // Two failures are needed, one for the first try and one for the try after the reserve is
    // given back.
    nPlatform::FailNextGlobalAllocations(2);
    EXPECT_EQ(fMemory.mResizePtr(data, 8000), nullptr);
    EXPECT_TRUE(Reported("Could not Reallocate to 8000 bytes!"));
    EXPECT_TRUE(Reported("Couldn't Resize the Handle!"));
    // mResizePtr unlocked the block before trying, so a count of 1 shows that it was locked again,
    // and finding it by data shows that the address still holds.
    EXPECT_EQ(fMemory.mGetRecord(HandleOf(data))->fLockCount, 1);
    EXPECT_EQ(data[0], 0x99);
    EXPECT_TRUE(fMemory.mDeletePtr(data));
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 0);
}

TEST_F(BlockTableTest, DuplicatesAreRecordedUnderTheirOwnOrigin)
{
    auto* data = static_cast<char*>(fMemory.mNewPtr(2000, 8, "orig.cpp"));
    std::strcpy(data, "twice");
    auto* copy = static_cast<char*>(fMemory.mDuplicatePtr(data));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "twice");
    const auto* record = fMemory.mGetRecord(HandleOf(copy));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fLine, 745);
    EXPECT_STREQ(record->fName, "twmemory");
    EXPECT_EQ(record->fLockCount, 1);
    // Copying locks the source a second time, and that lock must be gone again.
    EXPECT_EQ(fMemory.mGetRecord(HandleOf(data))->fLockCount, 1);

    ClearReports();
    // 77 is within the table, but its record is free.
    EXPECT_EQ(fMemory.mDuplicateHandle(77), 0);
    EXPECT_EQ(Reports(), "Trying to Duplicate an invalid Handle!\n");
}

TEST_F(BlockTableTest, PointerFailures)
{
    int local = 0;
    EXPECT_EQ(fMemory.mResizePtr(nullptr, 10), nullptr);
    EXPECT_FALSE(fMemory.mDeletePtr(nullptr));
    // The address of a local variable is not null but belongs to no block, so it gets the other
    // report.
    EXPECT_EQ(fMemory.mDuplicatePtr(&local), nullptr);
    EXPECT_EQ(Reports(), "Oops -- we were passed a Null pointer!\n"
                         "Oops -- we were passed a Null pointer!\n"
                         "Couldn't find the Handle for the pointer!\n");
    ClearReports();
    EXPECT_EQ(fMemory.mNewHandle(-5, 1, "neg.cpp"), 0);
    // The single line shows that paging passes a negative size on without a report of its own.
    EXPECT_EQ(Reports(), "You are trying to allocate a block of -5 size!\n");
}

TEST_F(BlockTableTest, StopSweepsTheLeakedBlocks)
{
    Table(11);
    void* locked = fMemory.mNewPtr(3000, 12, "leak.cpp");
    // Together with the lock from mNewPtr this makes the 2 outstanding locks in the expected text.
    fMemory.mLockHandle(HandleOf(locked));
    int32_t freed = Table(13);
    // A block deleted in time must not appear in the sweep, so 2 blocks are reported, not 3.
    ASSERT_TRUE(fMemory.mDeleteHandle(freed));
    ClearReports();
    tPart::mStopAll();
    EXPECT_EQ(
        Reports(),
        "You seem to have 2 memory blocks which were not properly deallocated!\n"
        "Attempting to Free a block of memory of size 2000. table.cpp 11\n"
        "Attempting to Free a block of memory of size 3000. leak.cpp 12\n"
        "While freeing a block of memory of size 3000, we encountered 2 outstanding locks. Allocated:leak.cpp 12.\n");
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 0);
    EXPECT_EQ(fMemory.mGetTableSize(), 0);
    EXPECT_FALSE(fMemory.mHoldsReserve());
}

TEST_F(BlockTableTest, APartThatHasNotStartedRefusesWork)
{
    // This second part is never started, so its table is null and its size 0.
    twMemoryPart idle;
    ClearReports();
    int local = 0;
    EXPECT_EQ(idle.mNewHandle(2000, 1, "x.cpp"), 0);
    EXPECT_FALSE(idle.mDeletePtr(&local));
    EXPECT_FALSE(idle.mDeleteHandle(1));
    EXPECT_EQ(idle.mNewPtr(2000, 1, "x.cpp"), nullptr);
    // The calls give one line each, except mNewPtr, which adds its own to that of the handle call
    // beneath it.
    EXPECT_EQ(Reports(), "Trying to add memory to a Null Handle!\n"
                         "Trying to Delete a Block when the MemoryPart is not Valid!\n"
                         "Trying to Delete -- MemoryManager is not Active\n"
                         "Trying to add memory to a Null Handle!\n"
                         "Couldn't Allocate a New Handle!\n");
    // Small blocks need pages, which come from the table.
    ClearReports();
    EXPECT_EQ(idle.mNewPtr(16, 1, "x.cpp"), nullptr);
    EXPECT_TRUE(Reported("trouble allocating initial Page Block of Size 2056"));
    EXPECT_TRUE(Reported("Paging is having trouble adding pages"));
}

TEST_F(BlockTableTest, TableHandlesStayBelowThePagedHandles)
{
    // Size 0 with a long name keeps each block small but out of the pages.
    std::string name(1000, 'n');
    // Tracks the highest handle, which is freed and asked for again at the end.
    int32_t last = 0;
    for (int32_t i = 0; i < twMemoryPart::kMaxTableSize; ++i) {
        last = fMemory.mNewHandle(0, 1, name.c_str());
        ASSERT_EQ(last, i + 1);
    }
    // 65,280 is 65,536 - 256, or 255 steps of the table. One more step would allow handle 65,536,
    // which the handle calls would pass to paging.
    EXPECT_EQ(fMemory.mGetTableSize(), 65280);
    ClearReports();
    EXPECT_EQ(fMemory.mNewHandle(0, 1, name.c_str()), 0);
    EXPECT_EQ(Reports(), "Could not add more memory blocks!\n");
    ASSERT_TRUE(fMemory.mDeleteHandle(last));
    // The freed record is the only free one in a full table, so the search has to find it and
    // return the same handle.
    EXPECT_EQ(fMemory.mNewHandle(0, 1, name.c_str()), last);
}

}  // namespace
