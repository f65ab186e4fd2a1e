// The sound memory block manager on small chunks: refusals, zeroed runs, merging,
// stale handles, purging the least recently locked run, and the integrity check.
#include "engine/sound/SoundMemoryBlocks.h"

#include "engine/sound/SoundPart.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class SoundMemoryBlocksTest : public nEngineSoundTest::EngineSoundTest {
protected:
    // The run lengths of the free list, head first.
    std::vector<int32_t> FreeRuns(const tSoundMemoryBlockManager& manager) const
    {
        // The free list keeps longer runs first, so the expected vectors below are in that order,
        // not in block order; -1 ends the links.
        std::vector<int32_t> runs;
        const tSoundMemoryBlockList& list = manager.mGetFreeList();
        for (int32_t at = list.mGetHead(); at != -1; at = list.mGetNext(at))
            runs.push_back(manager.mGetBlock(at)->mGetNumberOfBlocks());
        return runs;
    }
    void ExpectIntact(tSoundMemoryBlockManager& manager)
    {
        EXPECT_EQ(manager.mCheckIntegrity(), 0);
        EXPECT_FALSE(Printed("Integrity Problem"));
    }
};

// A purge function is a plain function pointer and cannot capture anything, so its record lives
// outside the fixture; a test that reads it must clear it first.
std::vector<intptr_t> gPurged;
void RecordPurge(intptr_t data)
{
    gPurged.push_back(data);
}

TEST_F(SoundMemoryBlocksTest, EightBlocksRefuseAllEightAndGrantSevenZeroed)
{
    tSoundMemoryBlockManager manager(8, 16);
    EXPECT_EQ(SoundMemoryBlockManager(), &manager);
    // All 8 blocks are refused although every one is free; 7 is the longest run that this manager
    // grants.
    EXPECT_EQ(manager.mAllocate(8 * 16, nullptr, 0), 0u);
    EXPECT_TRUE(Printed("trying to allocate too large of a block!"));
    EXPECT_EQ(manager.mAllocate(0, nullptr, 0), 0u);
    EXPECT_EQ(manager.mAllocate(-5, nullptr, 0), 0u);
    EXPECT_EQ(Count("trying to allocate too small of a block!"), 2);
    const uint32_t seven = manager.mAllocate(7 * 16, nullptr, 0);
    EXPECT_NE(seven, 0u);
    manager.mFree(seven);
    const uint32_t one = manager.mAllocate(1, nullptr, 0);
    auto* bytes = static_cast<uint8_t*>(manager.mLock(one));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // One byte is rounded up to one whole block at the front of the free run, which leaves the 7
    // behind it as one run.
    EXPECT_EQ(manager.mGetBlock(0)->mGetNumberOfBlocks(), 1);
    EXPECT_EQ(FreeRuns(manager), std::vector<int32_t>({7}));
    EXPECT_FALSE(manager.mIsValidHandle(0));
    ExpectIntact(manager);
}

TEST_F(SoundMemoryBlocksTest, FreedNeighboursMergeAndOldHandlesDie)
{
    tSoundMemoryBlockManager manager(8, 16);
    const uint32_t a = manager.mAllocate(16, nullptr, 0);
    const uint32_t b = manager.mAllocate(16, nullptr, 0);
    const uint32_t c = manager.mAllocate(16, nullptr, 0);
    const uint32_t d = manager.mAllocate(16, nullptr, 0);
    // The four runs take blocks 0 to 3 in turn, so blocks 4 to 7 stay one run.
    EXPECT_EQ(FreeRuns(manager), std::vector<int32_t>({4}));
    manager.mFree(a);
    manager.mFree(b);
    // Freeing b joins it to a: blocks 0 and 1 become a run of 2, which stands behind the longer 4.
    EXPECT_EQ(FreeRuns(manager), std::vector<int32_t>({4, 2}));
    ExpectIntact(manager);
    manager.mFree(d);  // merges with the free tail run
    EXPECT_EQ(FreeRuns(manager), std::vector<int32_t>({5, 2}));
    manager.mFree(c);  // between two free runs: all three merge
    EXPECT_EQ(FreeRuns(manager), std::vector<int32_t>({8}));
    ExpectIntact(manager);
    const uint32_t again = manager.mAllocate(16, nullptr, 0);
    // Block 0 is handed out again: the low 16 bits are equal, but the generation in the high 16
    // has moved on, so a no longer matches.
    EXPECT_EQ(manager.mGetBlockIndex(again), manager.mGetBlockIndex(a));
    EXPECT_NE(again, a);
    EXPECT_FALSE(manager.mIsValidHandle(a));
    EXPECT_EQ(manager.mLock(a), nullptr);
    manager.mFree(a);  // stale: ignored
    EXPECT_TRUE(manager.mIsValidHandle(again));
    ExpectIntact(manager);
}

TEST_F(SoundMemoryBlocksTest, TheLeastRecentlyLockedUnlockedRunIsPurgedFirst)
{
    gPurged.clear();
    tSoundMemoryBlockManager manager(8, 16);
    std::vector<uint32_t> runs;
    // Four runs of two blocks start at 0, 2, 4 and 6 and fill the chunk; their data, 100 to 103,
    // shows which went and in what order.
    for (intptr_t i = 0; i < 4; ++i)
        runs.push_back(manager.mAllocate(32, &RecordPurge, 100 + i));
    // Lock and unlock run 0 (it becomes the most recent), keep run 1 locked.
    manager.mLock(runs[0]);
    manager.mUnlock(runs[0]);
    manager.mLock(runs[1]);
    const uint32_t extra = manager.mAllocate(16, nullptr, 0);
    EXPECT_NE(extra, 0u);
    // The order of last use is now 2, 3, 0, 1, so run 2 goes; the new run takes block 4 and leaves
    // block 5 free.
    EXPECT_EQ(gPurged, std::vector<intptr_t>({102}));
    EXPECT_FALSE(manager.mIsValidHandle(runs[2]));
    EXPECT_TRUE(manager.mIsValidHandle(runs[0]));
    ExpectIntact(manager);
    // A run of four needs two purges: run 3, then run 0 (run 1 stays locked).
    const uint32_t four = manager.mAllocate(64, nullptr, 0);
    EXPECT_NE(four, 0u);
    // Run 3 going gives blocks 5 to 7, one short, and run 0 gives only 0 and 1. The run in extra,
    // at block 4, then has to go too, so that 4 to 7 are free; it has no purge function, so
    // gPurged does not show it.
    EXPECT_EQ(gPurged, std::vector<intptr_t>({102, 103, 100}));
    ExpectIntact(manager);
}

TEST_F(SoundMemoryBlocksTest, WhenEverythingIsLockedNothingCanBeRemoved)
{
    tSoundMemoryBlockManager manager(8, 16);
    std::vector<uint32_t> runs;
    for (int i = 0; i < 4; ++i) {
        runs.push_back(manager.mAllocate(32, nullptr, 0));
        ASSERT_NE(manager.mLock(runs.back()), nullptr);
    }
    EXPECT_EQ(manager.mAllocate(16, nullptr, 0), 0u);
    EXPECT_TRUE(Printed("Nothing we can remove!"));
    // A lock keeps a run from being purged, not from being freed: run 3 is still locked here.
    manager.mFree(runs[3]);
    Clear();
    // Three blocks are needed, but only 6 and 7 are free and the other runs are locked.
    EXPECT_EQ(manager.mAllocate(48, nullptr, 0), 0u);
    EXPECT_TRUE(Printed("Nothing left we can remove!"));
    ExpectIntact(manager);
}

TEST_F(SoundMemoryBlocksTest, FreeByAddressTakesOnlyTheStartOfARunInUse)
{
    tSoundMemoryBlockManager manager(8, 16);
    // 40 bytes need 3 blocks of 16, so the free rest starts at offset 48.
    auto* run = static_cast<uint8_t*>(manager.mAllocateAndLock(40, nullptr, 0));
    ASSERT_NE(run, nullptr);
    int outside = 0;
    manager.mFreeByAddress(&outside);
    manager.mFreeByAddress(run + 1);
    manager.mFreeByAddress(run + 16);
    manager.mFreeByAddress(run + 3 * 16);  // the free rest
    EXPECT_EQ(Count("Major Problem!!"), 4);
    EXPECT_EQ(FreeRuns(manager), std::vector<int32_t>({5}));
    manager.mFreeByAddress(run);
    EXPECT_EQ(FreeRuns(manager), std::vector<int32_t>({8}));
    // Block index 65535 is far beyond the 8 blocks; this refusal adds the fifth message.
    EXPECT_EQ(manager.mLock(0x0000FFFFu), nullptr);
    EXPECT_EQ(Count("Major Problem!!"), 5);
    ExpectIntact(manager);
}

TEST_F(SoundMemoryBlocksTest, AChunkThatCannotBeHadFailsAsARefusal)
{
    {
        tSoundMemoryBlockManager zero(0, 16);
        EXPECT_TRUE(Printed("Huh?"));
        EXPECT_EQ(zero.mAllocate(1, nullptr, 0), 0u);
    }
    for (int32_t size : {0, -16, 0x7FFFFFFF}) {
        Clear();
        // 8 blocks of 0x7FFFFFFF bytes come to 17179869176, more than 32 bits can hold.
        tSoundMemoryBlockManager manager(8, size);
        EXPECT_TRUE(Printed("we failed to allocate enough sound sample memory!")) << size;
        EXPECT_EQ(manager.mAllocate(1, nullptr, 0), 0u);
        EXPECT_EQ(manager.mLock(0x10000u), nullptr);
        EXPECT_EQ(manager.mCheckIntegrity(), 0);
    }
    EXPECT_EQ(SoundMemoryBlockManager(), nullptr);
}

TEST_F(SoundMemoryBlocksTest, TheDumpsNameTheFields)
{
    tSoundMemoryBlockManager manager(4, 16);
    const uint32_t run = manager.mAllocate(20, nullptr, 0);
    manager.mDumpBlock(run);
    EXPECT_TRUE(Printed("tSoundMemoryBlock 0:\n"));
    // 20 bytes take 2 blocks, so the next run starts at block 2; the first use of block 0 has
    // generation 1.
    EXPECT_TRUE(Printed("  fPreviousBlock=-1, fNextBlock=2, fNumberOfBlocks=2, fBlockInUse=1, fTopHalfOfHandle=1, "
                        "fNumberOfLocks=0\n"));
    manager.mDumpBlock(9);
    EXPECT_TRUE(Printed("tSoundMemoryBlockManager: 9 is not a valid handle!\n"));
}

}  // namespace
