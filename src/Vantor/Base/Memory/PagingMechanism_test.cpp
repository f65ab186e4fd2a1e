/*
 * Exercises the paged small-block store through the memory part, checking results against exact
 * handles, run map entries, raw page bytes and report texts. Requests go in through fMemory, which
 * serves them from pages or from its block table; fPaging and the static helpers then show what
 * the pages hold. The early tests pin down single operations with worked numbers, while the last
 * two drive long pseudo-random sequences and compare the store with a model kept in the test. Many
 * expectations depend on allocation order, because a handle encodes the page index and first slot,
 * so adding or moving an allocation shifts the figures after it.
 */
#include "Vantor/Base/Memory/PagingMechanism.h"

#include "Vantor/Base/Memory/MemoryTestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using tPM = tPagingMechanism;

constexpr const char* kTen = "abcdef.cpp";  // a file name of 10 characters

// Small and Large give the two extremes of block size, one slot and four, so a test can count
// slots in its head: 252 small or 63 large blocks fill a page.
class PagingTest : public MemoryPartTest {
protected:
    // A one-slot block.
    int32_t Small(int32_t line = 1) { return fMemory.mNewHandle(16, line, "a.cpp"); }
    // A block of four slots (4 x 225 words + 5 + 29 > 768).
    int32_t Large() { return fMemory.mNewHandle(900, 2, "a.cpp"); }

    // Null when no page has this index, which tests use to tell closed pages from open ones.
    unsigned char* Page(int32_t index) { return fPaging.mGetPage(index); }
    // The low part of a handle: 65538 % 65536 = 2, the third slot of page 0. The page index is
    // handle / 65536 - 1.
    int32_t Slot(int32_t handle) { return handle % tPM::kHandleBase; }
    uint16_t Run(int32_t index, int32_t slot) { return tPM::RunEntry(Page(index), slot); }
    bool MapOk(int32_t index) { return fPaging.mCheckRunMap(Page(index)); }
};

// The figures are written out as literals so that a change to a constant shows up here instead of
// passing along with it.
TEST_F(PagingTest, PageAndBlockLayoutKeepTheirFigures)
{
    EXPECT_EQ(tPM::kPageSize, 65028);
    EXPECT_EQ(tPM::kSlotsPerPage, 252);
    EXPECT_EQ(tPM::kRunMapOffset, 64512);
    EXPECT_EQ(tPM::kPrevOffset, 65016);
    EXPECT_EQ(tPM::kNextOffset, 65020);
    EXPECT_EQ(tPM::kIndexOffset, 65024);
    EXPECT_EQ(tPM::kDataOffset, 20);

    int32_t handle = fMemory.mNewHandle(10, 0x1234, "xy.c");
    // (0 + 1) x 65,536 + 0: page 0, slot 0.
    ASSERT_EQ(handle, 65536);
    unsigned char* page = Page(0);
    ASSERT_NE(page, nullptr);
    // The page is one memory-part block of 65,028 bytes.
    bool found = false;
    // Pages are ordinary blocks of the owner, so the page must turn up as the data of a record in
    // its block table. Table handles start at 1.
    for (int32_t h = 1; h <= fMemory.mGetTableSize(); ++h)
        if (auto* record = fMemory.mGetRecord(h); record && record->fData == page)
            found = record->fWords * 4 == 65028;
    EXPECT_TRUE(found);

    // Header: words 3, line, name size 5, lock count 0, slot count 1, then the guards.
    const unsigned char header[12] = {3, 0, 0, 0, 0x34, 0x12, 5, 0, 0, 0, 1, 0};
    // Compared before the block is locked below, since the header must still show a lock count of
    // 0. The 10 bytes asked for round up to 3 words, and name size 5 counts the NUL of "xy.c".
    EXPECT_EQ(std::memcmp(page, header, 12), 0);
    for (int i = 12; i < 20; ++i)
        EXPECT_EQ(page[i], 0x43) << i;
    // Three words of data end at 20 + 12 = 32, where the back guard starts; the name follows at
    // 40.
    for (int i = 32; i < 40; ++i)
        EXPECT_EQ(page[i], 0x43) << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(page + 40), "xy.c");
    EXPECT_EQ(static_cast<unsigned char*>(fMemory.mLockHandle(handle)), page + 20);

    // Run map: the block's run at slot 0, the free rest at 1 and 251.
    EXPECT_EQ(Run(0, 0), 1);
    // Both ends of a run carry its length, so the 251 free slots are recorded at slot 1 and at
    // slot 251.
    EXPECT_EQ(Run(0, 1), 251);
    EXPECT_EQ(Run(0, 251), 251);
    const unsigned char index0[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(page + 65024, index0, 4), 0);
    EXPECT_TRUE(MapOk(0));
}

TEST_F(PagingTest, FirstBlocksGetHandlesOfPageZero)
{
    EXPECT_EQ(Small(), 65536);
    EXPECT_EQ(Small(), 65537);
    void* pointer = fMemory.mNewPtr(16, 3, "b.cpp");
    EXPECT_TRUE(fPaging.mOwnsPointer(pointer));
    // Pointer and handle blocks share the same slots: the two small blocks hold slots 0 and 1, so
    // this one gets slot 2.
    EXPECT_EQ(fPaging.mGetHandle(pointer), 65538);
    EXPECT_EQ(fPaging.mGetPageCount(), 1);
    // The page table starts with room for 257 pages even though only one exists.
    EXPECT_EQ(fPaging.mGetCapacity(), 257);
}

TEST_F(PagingTest, BoundaryForATenCharacterName)
{
    // 4 x 246 + 10 + 29 = 1,023 bytes fit four slots; 4 x 247 + 10 + 29 = 1,027 do not.
    EXPECT_EQ(tPM::SlotsFor(984, kTen), 4);
    // The size counts in whole words, and four slots hold 1,024 bytes, so one more word is enough
    // to push the block out of the pages.
    EXPECT_EQ(tPM::SlotsFor(988, kTen), 0);
    int32_t paged = fMemory.mNewHandle(984, 1, kTen);
    EXPECT_GE(paged, tPM::kHandleBase);
    EXPECT_EQ(tPM::SlotCount(Page(0), Slot(paged)), 4);
    int32_t table = fMemory.mNewHandle(988, 1, kTen);
    EXPECT_GE(table, 1);
    // A handle below 65,536 belongs to the block table. This is how the two kinds of block are
    // told apart.
    EXPECT_LT(table, tPM::kHandleBase);
    EXPECT_EQ(fMemory.mGetRecord(table)->fWords, 247);
}

// Follows one run map through splits, a merge and a reuse. The five blocks lie in slots 0 to 4,
// one slot each, so a block's number is also its slot.
TEST_F(PagingTest, FreeingMergesAndSplitsRuns)
{
    std::vector<int32_t> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(Small());
    EXPECT_EQ(Run(0, 0), 5);
    EXPECT_EQ(Run(0, 4), 5);

    // A block in the middle of an allocated run splits it around a free run.
    ASSERT_TRUE(fMemory.mDeleteHandle(blocks[1]));
    // Slots 0 to 4 now read allocated 1, free 1, allocated 3; the last run has its length at slots
    // 2 and 4.
    EXPECT_EQ(Run(0, 0), 1);
    EXPECT_EQ(Run(0, 1), 1);
    EXPECT_EQ(Run(0, 2), 3);
    EXPECT_EQ(Run(0, 4), 3);
    EXPECT_TRUE(MapOk(0));
    ASSERT_TRUE(fMemory.mDeleteHandle(blocks[3]));
    EXPECT_TRUE(MapOk(0));

    // A one-slot block between two free runs leaves one free run of their length.
    ASSERT_TRUE(fMemory.mDeleteHandle(blocks[2]));
    EXPECT_EQ(Run(0, 1), 3);
    // Slot 2 was the end of a run before the merge and is now inside one, so its old entry has to
    // be cleared.
    EXPECT_EQ(Run(0, 2), 0);
    EXPECT_EQ(Run(0, 3), 3);
    EXPECT_TRUE(MapOk(0));

    // First fit: a two-slot block takes the front of that free run.
    int32_t two = fMemory.mNewHandle(300, 1, "a.cpp");
    EXPECT_EQ(Slot(two), 1);
    EXPECT_EQ(Run(0, 0), 3);
    EXPECT_EQ(Run(0, 2), 3);
    EXPECT_EQ(Run(0, 3), 1);  // the free slot 3 stays alone
    EXPECT_EQ(Run(0, 4), 1);  // blocks[4]
    EXPECT_EQ(Run(0, 5), 247);
    EXPECT_TRUE(MapOk(0));
}

TEST_F(PagingTest, FreedSlotsAreZeroAndTheEmptyPageIsReleased)
{
    int32_t keep = Small();
    int32_t gone = fMemory.mNewHandle(500, 1, "a.cpp");
    // Fills the data with non-zero bytes so that the zero check below proves freeing cleared the
    // three slots. The first block keeps the page open for that check.
    std::memset(fMemory.mLockHandle(gone), 0x5A, 500);
    ASSERT_TRUE(fMemory.mDeleteHandle(gone));
    EXPECT_TRUE(MapOk(0));  // checks that every free slot is zero
    ASSERT_TRUE(fMemory.mDeleteHandle(keep));
    EXPECT_EQ(fPaging.mGetPageCount(), 0);
    // With the last page gone the page table is given back too, so the capacity falls to 0 rather
    // than staying at 257.
    EXPECT_EQ(fPaging.mGetCapacity(), 0);
    EXPECT_EQ(fPaging.mGetHeadPage(), nullptr);
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 0);  // page and page table went back
}

TEST_F(PagingTest, NewPageTakesTheLowestFreeIndexAndNewestPagesComeFirst)
{
    // 63 four-slot blocks fill a page.
    std::vector<int32_t> pages[3];
    for (auto& page : pages)
        for (int i = 0; i < 63; ++i)
            page.push_back(Large());
    ASSERT_EQ(fPaging.mGetPageCount(), 3);
    // (2 + 1) x 65,536 + 0: the first block of the third page.
    EXPECT_EQ(pages[2].front(), 3 * tPM::kHandleBase);
    EXPECT_EQ(fPaging.mGetHeadPage(), Page(2));

    // Emptying the middle page closes it and leaves a gap at index 1, with pages 0 and 2 still
    // full.
    for (int32_t handle : pages[1])
        ASSERT_TRUE(fMemory.mDeleteHandle(handle));
    EXPECT_EQ(fPaging.mGetPageCount(), 2);
    EXPECT_EQ(Page(1), nullptr);

    int32_t next = Small();
    // Neither remaining page has a free slot, so a new page is made. It takes the gap at index 1,
    // yet it becomes the head, because list order follows age and not index.
    EXPECT_EQ(next, 2 * tPM::kHandleBase);
    EXPECT_EQ(fPaging.mGetHeadPage(), Page(1));
    // Room in page 0 is found after the newest page.
    ASSERT_TRUE(fMemory.mDeleteHandle(pages[0][5]));
    int32_t large = Large();
    // The newest page wins over the hole in page 0: slot 1 comes right after the small block.
    EXPECT_EQ(large, 2 * tPM::kHandleBase + 1);
    for (int i = 0; i < 61; ++i)  // page 1 holds 62 of them after its small block
        ASSERT_EQ(Large() / tPM::kHandleBase, 2);
    // Page 1 now uses 1 + 62 x 4 = 249 slots. The 3 left are too few for a large block, so the
    // search reaches the hole at slot 20 of page 0.
    EXPECT_EQ(Large(), 1 * tPM::kHandleBase + 20);
}

TEST_F(PagingTest, DeletingTwiceReportsTheSecondTime)
{
    // Keeps the page open after the other block is deleted; otherwise the second delete would hit
    // a closed page and take the path tested further down.
    int32_t keep = Small();
    int32_t twice = Small();
    ASSERT_TRUE(fMemory.mDeleteHandle(twice));
    ClearReports();
    // A repeated delete is reported but still answers true, as long as the handle decodes to a
    // slot of an open page.
    EXPECT_TRUE(fMemory.mDeleteHandle(twice));
    EXPECT_TRUE(Reported("You are deleting a Handle for the 2nd time: 65537"));

    // Once its page is gone the handle no longer decodes.
    ASSERT_TRUE(fMemory.mDeleteHandle(keep));
    ClearReports();
    EXPECT_FALSE(fMemory.mDeleteHandle(keep));
    EXPECT_TRUE(Reported("Trying to access an invalid page handle when there are no pages"));
    EXPECT_TRUE(Reported("Unable to Delete Handle 65536"));
}

TEST_F(PagingTest, DeletingALockedBlockRemovesItsLocks)
{
    void* pointer = fMemory.mNewPtr(16, 1, "a.cpp");
    int32_t keep = Small();
    int32_t handle = fPaging.mGetHandle(pointer);
    fMemory.mLockHandle(handle);
    EXPECT_TRUE(fMemory.mDeleteHandle(handle));
    // One report per lock removed: mNewPtr leaves its block locked once, and mLockHandle adds the
    // second.
    EXPECT_EQ(Count("You are attempting to Delete A Locked Handle -- I'm removing 1 Lock!"), 2);
    EXPECT_TRUE(MapOk(0));
    EXPECT_TRUE(fMemory.mDeleteHandle(keep));
}

TEST_F(PagingTest, AFreeSlotCannotBeLockedOrUnlocked)
{
    int32_t keep = Small();
    int32_t gone = Small();
    ASSERT_TRUE(fMemory.mDeleteHandle(gone));
    ClearReports();
    EXPECT_EQ(fMemory.mLockHandle(gone), nullptr);
    EXPECT_FALSE(fMemory.mUnlockHandle(gone));
    EXPECT_FALSE(fMemory.mUnlockHandleFully(gone));
    // Lock, unlock and full unlock of a free slot end in the same report, hence three.
    EXPECT_EQ(Count("Unable to Lock Handle 65537"), 3);
    // A lock count written into the free slot would leave a non-zero byte behind and fail this
    // check.
    EXPECT_TRUE(MapOk(0));  // the free slot stayed all zero
    EXPECT_TRUE(fMemory.mDeleteHandle(keep));
}

TEST_F(PagingTest, HandlesThatDoNotDecode)
{
    unsigned char* page;
    unsigned char* block;
    int32_t slot;
    // Nothing has been allocated yet, so there is no page table to look in, and the report says
    // so.
    EXPECT_FALSE(fPaging.mDecodeHandle(65536, page, block, slot));
    EXPECT_TRUE(Reported("Trying to access an invalid page handle when there are no pages"));
    int32_t handle = Small();
    EXPECT_FALSE(fPaging.mDecodeHandle(0, page, block, slot));
    EXPECT_TRUE(Reported("Trying to access an invalid page handle"));
    // Three ways to miss: slot 252 is one past the last slot of page 0, page index 257 is one past
    // the capacity of 257, and page index 2 is inside the table but has no page.
    for (int32_t bad : {65536 + 252, 258 * 65536, 3 * 65536})
        EXPECT_FALSE(fPaging.mDecodeHandle(bad, page, block, slot)) << bad;
    EXPECT_TRUE(Reported("Trying to access an invalid page handle 65788"));
    EXPECT_TRUE(Reported("Trying to access an invalid page handle 196608"));
    ASSERT_TRUE(fPaging.mDecodeHandle(handle, page, block, slot));
    EXPECT_EQ(page, Page(0));
    EXPECT_EQ(block, page);
    EXPECT_EQ(slot, 0);
}

TEST_F(PagingTest, PointerIntoTheRunMapIsInvalid)
{
    Small();
    ClearReports();
    // The address is inside the page but past the 252 slots, so no block can own it and the handle
    // is 0.
    EXPECT_EQ(fPaging.mGetHandle(Page(0) + tPM::kRunMapOffset + 2), 0);
    EXPECT_TRUE(Reported("Invalid pointer!"));
    EXPECT_EQ(fPaging.mGetHandle(nullptr), 0);
    EXPECT_TRUE(Reported("Trying to get a Handle for a NULL pointer"));
    int outside = 0;
    EXPECT_EQ(fPaging.mGetHandle(&outside), 0);
    // Ownership covers the whole page, run map and links included, with the end excluded. A
    // pointer can therefore be owned and still have no handle.
    EXPECT_FALSE(fPaging.mOwnsPointer(Page(0) + tPM::kPageSize));
    EXPECT_TRUE(fPaging.mOwnsPointer(Page(0) + tPM::kPageSize - 1));
}

TEST_F(PagingTest, ResizeInTheSameSlotsKeepsTheHandleAndZeroesNewBytes)
{
    auto* data = static_cast<unsigned char*>(fMemory.mNewPtr(100, 1, "a.cpp"));
    std::memset(data, 0x77, 100);
    // 100 + 34 and 120 + 34 bytes both fit one slot, so only the back guard and the file name move
    // and the pointer stays valid.
    auto* resized = static_cast<unsigned char*>(fMemory.mResizePtr(data, 120));
    ASSERT_EQ(resized, data);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(resized[i], 0x77) << i;
    // These bytes held the old back guard and file name, so they are zero only if the resize
    // cleared them.
    for (int i = 100; i < 120; ++i)
        ASSERT_EQ(resized[i], 0) << i;
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
    EXPECT_EQ(fPaging.mGetHandle(resized), 65536);

    // Shrinking pulls the back guard forward to byte 8; the checks after it confirm the guard was
    // rewritten and the run map still agrees.
    ASSERT_EQ(fMemory.mResizePtr(resized, 8), data);  // shrinking
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
    EXPECT_TRUE(MapOk(0));
}

TEST_F(PagingTest, GrowingInPlaceWhenTheNextSlotsAreFree)
{
    int32_t handle = Small();
    std::memcpy(fMemory.mLockHandle(handle), "grow", 4);
    fMemory.mUnlockHandle(handle);
    // 600 + 5 + 29 = 634 bytes need three slots. Slots 1 and 2 are free, so the block grows where
    // it stands and keeps its handle, leaving 252 - 3 = 249 free.
    int32_t grown = fMemory.mResizeHandle(handle, 600);
    ASSERT_EQ(grown, handle);
    EXPECT_EQ(tPM::SlotCount(Page(0), 0), 3);
    EXPECT_EQ(Run(0, 0), 3);
    EXPECT_EQ(Run(0, 3), 249);
    auto* data = static_cast<unsigned char*>(fMemory.mLockHandle(grown));
    EXPECT_EQ(std::memcmp(data, "grow", 4), 0);
    // The old tail began at byte 16, so the loop covers its remains as well as the newly taken
    // slots.
    for (int i = 16; i < 600; ++i)
        ASSERT_EQ(data[i], 0) << i;
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
    EXPECT_TRUE(MapOk(0));

    // Shrinking frees the last slots again.
    fMemory.mUnlockHandle(grown);
    ASSERT_EQ(fMemory.mResizeHandle(grown, 16), grown);
    EXPECT_EQ(tPM::SlotCount(Page(0), 0), 1);
    // Slots 1 and 2 return to the free run behind them: 249 + 2 = 251.
    EXPECT_EQ(Run(0, 1), 251);
    EXPECT_TRUE(MapOk(0));
}

TEST_F(PagingTest, GrowingMovesTheBlockWhenTheNextSlotIsTaken)
{
    int32_t handle = Small();
    int32_t neighbour = Small();
    // The lock is left on so that the resize has one to remove and report.
    std::memcpy(fMemory.mLockHandle(handle), "move", 4);
    ClearReports();
    int32_t moved = fMemory.mResizeHandle(handle, 600);
    EXPECT_TRUE(Reported("You are attempting to Resize A Locked Handle -- I'm removing 1 Lock!"));
    ASSERT_NE(moved, 0);
    EXPECT_NE(moved, handle);
    // The neighbour in slot 1 blocks growth in place, so the block goes to the first free run long
    // enough, at slot 2. Callers must go on with the returned handle, as the old one now names a
    // free slot.
    EXPECT_EQ(moved, 65538);
    auto* data = static_cast<unsigned char*>(fMemory.mLockHandle(moved));
    EXPECT_EQ(std::memcmp(data, "move", 4), 0);
    for (int i = 16; i < 600; ++i)
        ASSERT_EQ(data[i], 0) << i;
    ClearReports();
    EXPECT_TRUE(fMemory.mDeleteHandle(handle));
    EXPECT_TRUE(Reported("You are deleting a Handle for the 2nd time: 65536"));
    EXPECT_TRUE(MapOk(0));

    // A block that outgrows four slots moves to the block table.
    fMemory.mUnlockHandle(moved);
    // The move can leave the pages altogether: the new handle is a block table handle, and the
    // data comes along.
    int32_t big = fMemory.mResizeHandle(moved, 3000);
    EXPECT_GE(big, 1);
    EXPECT_LT(big, tPM::kHandleBase);
    EXPECT_EQ(std::memcmp(fMemory.mLockHandle(big), "move", 4), 0);
    EXPECT_TRUE(fMemory.mDeleteHandle(neighbour));
}

TEST_F(PagingTest, DuplicatesCopyTheData)
{
    auto* data = static_cast<char*>(fMemory.mNewPtr(40, 1, "a.cpp"));
    std::strcpy(data, "copy me");
    auto* copy = static_cast<char*>(fMemory.mDuplicatePtr(data));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, data);
    EXPECT_STREQ(copy, "copy me");
    // The copy follows the original in slot 1. Its name sits after 20 bytes of header and front
    // guard, 40 of data and 8 of back guard.
    unsigned char* block = Page(0) + tPM::kSlotSize;
    EXPECT_STREQ(reinterpret_cast<char*>(block + 20 + 40 + 8), "tpaging");
    // The line is stored low byte first in bytes 4 and 5. A copy records the duplicating operation
    // as its origin, not that of the block it came from.
    EXPECT_EQ(block[4] | block[5] << 8, 1263);

    // A block that fits four slots under its own short name but not under the copy's.
    auto* full = static_cast<char*>(fMemory.mNewPtr(992, 1, "a"));
    ASSERT_TRUE(fPaging.mOwnsPointer(full));
    std::strcpy(full, "large");
    auto* fullCopy = static_cast<char*>(fMemory.mDuplicatePtr(full));
    ASSERT_NE(fullCopy, nullptr);
    EXPECT_FALSE(fPaging.mOwnsPointer(fullCopy));
    EXPECT_STREQ(fullCopy, "large");
}

TEST_F(PagingTest, DamagedGuardsAreReported)
{
    auto* data = static_cast<unsigned char*>(fMemory.mNewPtr(16, 9, "g.cpp"));
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
    data[16] = 0;  // first byte of the back guard
    // True means damage was found, so a passing store answers false.
    EXPECT_TRUE(fMemory.mCheckAllBlocks());
    EXPECT_TRUE(Reported("Bounds error -- Back End overwritten -- in a block of size 16. Allocated:g.cpp 9."));
    data[16] = 0x43;
    // The last byte of the front guard, just before the data. The back guard was restored first so
    // that only the front is damaged here.
    data[-1] = 0;
    ClearReports();
    EXPECT_TRUE(fMemory.mCheckAllBlocks());
    EXPECT_TRUE(Reported("Bounds error -- Front overwritten -- in a block of size 16. Allocated:g.cpp 9."));
    data[-1] = 0x43;
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
}

TEST_F(PagingTest, StopReportsTheBlocksLeftInPages)
{
    auto* text = static_cast<char16_t*>(fMemory.mNewPtr(8, 70000, "leak.cpp"));
    text[0] = u'h';
    text[1] = u'i';
    text[2] = 0;
    // The second lock; mNewPtr already holds one, which gives the 2 open locks in the report
    // below.
    fMemory.mLockHandle(fPaging.mGetHandle(text));
    tPart::mStopAll();
    // The 16-bit line keeps the low 16 bits of 70,000.
    EXPECT_TRUE(Reported(
        "Closing page 0, found memory(if tString=hi) of size 8 created in leak.cpp at line 4464 with 2 open locks!"));
    EXPECT_EQ(fPaging.mGetPageCount(), 0);
    EXPECT_FALSE(Reported("You seem to have 0 memory blocks which were not properly deallocated!"));
}

TEST_F(PagingTest, The258thPageGrowsThePageTable)
{
    for (int page = 0; page < 257; ++page)
        for (int i = 0; i < 63; ++i)
            ASSERT_NE(Large(), 0);
    EXPECT_EQ(fPaging.mGetPageCount(), 257);
    EXPECT_EQ(fPaging.mGetCapacity(), 257);
    // All 257 pages are full and the table has no free index, so it grows by 8 to 265 and the new
    // page gets index 257.
    EXPECT_EQ(Large(), 258 * tPM::kHandleBase);
    EXPECT_EQ(fPaging.mGetCapacity(), 265);
    EXPECT_EQ(fPaging.mGetPageCount(), 258);
    EXPECT_NE(Page(257), nullptr);
    EXPECT_EQ(Page(258), nullptr);
    // Pointers in old and new pages still find their pages.
    EXPECT_TRUE(fPaging.mOwnsPointer(Page(0) + 100));
    EXPECT_TRUE(fPaging.mOwnsPointer(Page(257) + 100));
}

// Each live block is filled with one known byte, so a resize or a neighbour that touches foreign
// data shows up the next time the block is picked. Half of the actions allocate, three in ten
// delete and two in ten resize.
TEST_F(PagingTest, RandomWorkKeepsEveryRunMapConsistent)
{
    struct tLive {
        int32_t fHandle;
        int32_t fSize;
        unsigned char fFill;
    };
    std::vector<tLive> live;
    uint32_t state = 12345;
    // A fixed seed and a plain unsigned generator, whose overflow wraps by definition, make a
    // failing step repeatable.
    auto next = [&state](uint32_t bound) {
        state = state * 214013u + 2531011u;
        return (state >> 16) % bound;
    };
    auto checkAll = [&] {
        for (int32_t i = 0; i < fPaging.mGetCapacity(); ++i)
            if (Page(i) && !MapOk(i))
                return false;
        return true;
    };
    for (int step = 0; step < 6000; ++step) {
        uint32_t action = next(10);
        if (live.empty() || action < 5) {
            // Sizes run from 0 to 989. With this name 988 bytes still fit four slots (988 + 5 + 29
            // = 1,022) and 989 do not, so the block table is used now and then too.
            int32_t size = static_cast<int32_t>(next(990));
            int32_t handle = fMemory.mNewHandle(size, step, "r.cpp");
            ASSERT_NE(handle, 0);
            // Never 0, so bytes that were cleared by mistake cannot pass for the fill.
            auto fill = static_cast<unsigned char>(1 + next(250));
            std::memset(fMemory.mLockHandle(handle), fill, size);
            fMemory.mUnlockHandle(handle);
            live.push_back({handle, size, fill});
        } else {
            size_t at = next(static_cast<uint32_t>(live.size()));
            tLive& block = live[at];
            auto* data = static_cast<unsigned char*>(fMemory.mLockHandle(block.fHandle));
            for (int32_t i = 0; i < block.fSize; ++i)
                ASSERT_EQ(data[i], block.fFill) << step;
            fMemory.mUnlockHandle(block.fHandle);
            if (action < 8) {
                ASSERT_TRUE(fMemory.mDeleteHandle(block.fHandle));
                // Order does not matter here, so the last entry fills the gap and removal needs no
                // shifting.
                live[at] = live.back();
                live.pop_back();
            } else {
                int32_t size = static_cast<int32_t>(next(990));
                int32_t handle = fMemory.mResizeHandle(block.fHandle, size);
                ASSERT_NE(handle, 0);
                data = static_cast<unsigned char*>(fMemory.mLockHandle(handle));
                for (int32_t i = 0; i < std::min(size, block.fSize); ++i)
                    ASSERT_EQ(data[i], block.fFill) << step;
                // Only the common part was kept by the resize; refilling makes the whole new size
                // hold the fill for the next check.
                std::memset(data, block.fFill, size);
                fMemory.mUnlockHandle(handle);
                block.fHandle = handle;
                block.fSize = size;
            }
        }
        if (step % 50 == 0) {
            ASSERT_TRUE(checkAll()) << step;
        }
    }
    ASSERT_TRUE(checkAll());
    EXPECT_FALSE(fMemory.mCheckAllBlocks());
    for (const tLive& block : live)
        ASSERT_TRUE(fMemory.mDeleteHandle(block.fHandle));
    EXPECT_EQ(fPaging.mGetPageCount(), 0);
    EXPECT_EQ(fMemory.mGetBlocksInUse(), 0);
}

// The slot a walk of every page from the head would give n slots (first fit), as
// (page index, slot); page index -1 when no page has room.
std::pair<int32_t, int32_t> WalkFromTheHead(const tPagingMechanism& paging, int32_t n)
{
    // Serves as the slow, plain reference for the room index. Maximal runs alternate between
    // allocated and free, so the walk stays on free runs by skipping one of each. With runs
    // allocated 3, free 1, allocated 1, free 247 and n = 2, it tries slot 3, then stops at slot 5.
    for (const unsigned char* page = paging.mGetHeadPage(); page;) {
        // A slot count of 0 marks a free slot. If the page starts with blocks, their run is
        // skipped first; a full page gives 252 and the inner loop never starts.
        int32_t slot = tPM::SlotCount(page, 0) ? tPM::RunEntry(page, 0) : 0;
        while (slot < tPM::kSlotsPerPage) {
            int32_t length = tPM::RunEntry(page, slot);
            if (length >= n) {
                uint32_t index;
                std::memcpy(&index, page + tPM::kIndexOffset, 4);
                return {static_cast<int32_t>(index), slot};
            }
            slot += length;
            // When the free run ends the page there is no entry to read: slot 252 would fall on
            // the previous-page link behind the run map.
            if (slot < tPM::kSlotsPerPage)
                slot += tPM::RunEntry(page, slot);
        }
        uint32_t next;
        std::memcpy(&next, page + tPM::kNextOffset, 4);
        // Links hold the page index + 1 so that 0 can mean the end of the list.
        page = next ? paging.mGetPage(static_cast<int32_t>(next) - 1) : nullptr;
    }
    return {-1, 0};
}

// The largest free run of a page up to four slots, from its run map.
int32_t RoomOf(const unsigned char* page)
{
    int32_t room = 0;
    for (int32_t slot = 0; slot < tPM::kSlotsPerPage;) {
        int32_t length = tPM::RunEntry(page, slot);
        // The first slot of an allocated run is also the first slot of a block, so its slot count
        // is not 0. Longer free runs are cut to 4, since no paged block needs more.
        if (!tPM::SlotCount(page, slot))
            room = std::max(room, std::min(length, tPM::kMaxBlockSlots));
        slot += length;
    }
    return room;
}

// One workload for the comparison below. Sizes are drawn from fMinSize to fMaxSize, both included.
struct tChurn {
    const char* fName;
    uint32_t fSeed;
    int fSteps;
    int32_t fMinSize;
    int32_t fMaxSize;
    uint32_t fAllocShare;  // of 100 steps, while growing
    int fGrowSteps;        // then frees win, so pages empty out and come back
};

const tChurn kChurns[] = {
    {"MixedSizes", 7, 30000, 1, 988, 70, 15000},
    {"OneSlotBlocks", 11, 30000, 1, 222, 60, 20000},
    {"FourSlotBlocks", 13, 12000, 900, 988, 80, 6000},
    {"MixedSizesSlowChurn", 17, 30000, 1, 988, 55, 25000},
};

// Checks that the room index changes only the speed of the search and not its result: the newest
// page with a long enough run, and the first such run in it. The workloads run in turn on one
// store, so each has to leave it empty for the next.
TEST_F(PagingTest, AllocationTakesTheSlotAWalkFromTheHeadWouldTake)
{
    for (const tChurn& churn : kChurns) {
        SCOPED_TRACE(churn.fName);
        uint32_t state = churn.fSeed;
        auto next = [&state](uint32_t bound) {
            state = state * 214013u + 2531011u;
            return (state >> 16) % bound;
        };
        std::vector<int32_t> live;
        int32_t mostPages = 0;
        for (int step = 0; step < churn.fSteps; ++step) {
            // After the growing phase the share is turned round: 70 allocations in 100 steps
            // become 30.
            uint32_t share = step < churn.fGrowSteps ? churn.fAllocShare : 100 - churn.fAllocShare;
            if (live.empty() || next(100) < share) {
                int32_t size = churn.fMinSize +
                               static_cast<int32_t>(next(static_cast<uint32_t>(churn.fMaxSize - churn.fMinSize + 1)));
                int32_t slots = tPM::SlotsFor(size, "c.cpp");
                // The prediction has to be made before the allocation, which changes the run maps
                // it reads.
                auto [index, slot] = WalkFromTheHead(fPaging, slots);
                int32_t pages = fPaging.mGetPageCount();
                int32_t handle = fMemory.mNewHandle(size, step, "c.cpp");
                ASSERT_GE(handle, tPM::kHandleBase) << step;
                // A prediction of page index 2, slot 20 has to come out as handle 3 x 65,536 + 20.
                if (index >= 0) {
                    ASSERT_EQ(handle, (index + 1) * tPM::kHandleBase + slot) << step;
                } else {
                    // No page had room, so exactly one page is added, at the head, and the block
                    // starts it.
                    ASSERT_EQ(fPaging.mGetPageCount(), pages + 1) << step;
                    ASSERT_EQ(Page(handle / tPM::kHandleBase - 1), fPaging.mGetHeadPage()) << step;
                    ASSERT_EQ(Slot(handle), 0) << step;
                }
                live.push_back(handle);
            } else {
                size_t at = next(static_cast<uint32_t>(live.size()));
                ASSERT_TRUE(fMemory.mDeleteHandle(live[at])) << step;
                live[at] = live.back();
                live.pop_back();
            }
            mostPages = std::max(mostPages, fPaging.mGetPageCount());
            if (step % 500 == 0) {
                for (int32_t i = 0; i < fPaging.mGetCapacity(); ++i) {
                    int32_t room = Page(i) ? RoomOf(Page(i)) : 0;
                    // The index's stored room is compared with one worked out afresh from the run
                    // map; an index without a page must have room 0.
                    ASSERT_EQ(fPaging.mGetRoom(i), room) << step << " page " << i;
                }
            }
        }
        // Guards the test itself: with only a few pages the choice between pages would hardly be
        // tried.
        EXPECT_GE(mostPages, 10);
        for (int32_t handle : live)
            ASSERT_TRUE(fMemory.mDeleteHandle(handle));
        EXPECT_EQ(fPaging.mGetPageCount(), 0);
        // No handle was locked, deleted twice or left behind, so the whole workload must pass
        // without a report.
        EXPECT_TRUE(Reports().empty()) << Reports();
    }
}

}  // namespace
