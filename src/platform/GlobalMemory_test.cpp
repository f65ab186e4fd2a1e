/*
 * Checks the movable blocks through their public calls: lock counting, re-allocation, injected
 * failures and null handles. Each block is held by a tFreeOnExit, so it is released even when a
 * failed ASSERT leaves the test early. The injected failure count is shared by the whole process,
 * so the test that sets it also puts it back to 0.
 */
#include "platform/GlobalMemory.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace nPlatform;

namespace {

// Frees its block at the end of the scope. A null handle is skipped, and a block that is still
// locked is freed as well, which lets a test end without unlocking.
struct tFreeOnExit {
    tGlobalHandle fBlock;
    ~tFreeOnExit()
    {
        if (fBlock)
            GlobalFreeBlock(fBlock);
    }
};

}  // namespace

TEST(GlobalMemory, ZeroFilledBlockLocksAndCountsLocks)
{
    tFreeOnExit block{GlobalAllocMovable(100, true)};
    ASSERT_NE(block.fBlock, nullptr);
    EXPECT_EQ(GlobalBlockSize(block.fBlock), 100u);
    EXPECT_EQ(GlobalBlockLockCount(block.fBlock), 0u);

    auto* data = static_cast<unsigned char*>(GlobalLockBlock(block.fBlock));
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(data[i], 0) << i;
    // A second lock gives the same address and raises the count to 2, so two unlocks are needed
    // and the third one fails.
    EXPECT_EQ(GlobalLockBlock(block.fBlock), data);
    EXPECT_EQ(GlobalBlockLockCount(block.fBlock), 2u);

    EXPECT_TRUE(GlobalUnlockBlock(block.fBlock));
    EXPECT_TRUE(GlobalUnlockBlock(block.fBlock));
    EXPECT_EQ(GlobalBlockLockCount(block.fBlock), 0u);
    EXPECT_FALSE(GlobalUnlockBlock(block.fBlock));
    EXPECT_FALSE(GlobalMemoryErrorText().empty());
}

TEST(GlobalMemory, ReAllocKeepsDataZeroesGrowthAndRefusesLockedBlocks)
{
    tFreeOnExit block{GlobalAllocMovable(8, false)};
    ASSERT_NE(block.fBlock, nullptr);
    // The lock taken here is left in place on purpose, as the next call must be refused because of
    // it.
    std::memcpy(GlobalLockBlock(block.fBlock), "abcdefgh", 8);

    EXPECT_EQ(GlobalReAllocBlock(block.fBlock, 64, true), nullptr);  // locked
    ASSERT_TRUE(GlobalUnlockBlock(block.fBlock));

    // The eight bytes must survive the growth, and bytes 8 to 3999 must read as zero although the
    // block was first allocated without zero filling.
    ASSERT_EQ(GlobalReAllocBlock(block.fBlock, 4000, true), block.fBlock);
    EXPECT_EQ(GlobalBlockSize(block.fBlock), 4000u);
    auto* data = static_cast<unsigned char*>(GlobalLockBlock(block.fBlock));
    EXPECT_EQ(std::memcmp(data, "abcdefgh", 8), 0);
    for (int i = 8; i < 4000; ++i)
        ASSERT_EQ(data[i], 0) << i;
    ASSERT_TRUE(GlobalUnlockBlock(block.fBlock));

    ASSERT_EQ(GlobalReAllocBlock(block.fBlock, 4, false), block.fBlock);
    EXPECT_EQ(GlobalBlockSize(block.fBlock), 4u);
    EXPECT_EQ(std::memcmp(GlobalLockBlock(block.fBlock), "abcd", 4), 0);
}

TEST(GlobalMemory, InjectedFailuresHitAllocationAndGrowthButNotShrinking)
{
    tFreeOnExit block{GlobalAllocMovable(64, true)};
    ASSERT_NE(block.fBlock, nullptr);

    // Of the three failures, the allocation takes one and the first growth another. Shrinking to
    // 32 takes none, so the last one hits the second growth, and the allocation after it succeeds.
    FailNextGlobalAllocations(3);
    EXPECT_EQ(GlobalAllocMovable(16, false), nullptr);
    EXPECT_FALSE(GlobalMemoryErrorText().empty());
    EXPECT_EQ(GlobalReAllocBlock(block.fBlock, 128, true), nullptr);
    EXPECT_EQ(GlobalBlockSize(block.fBlock), 64u);
    EXPECT_EQ(GlobalReAllocBlock(block.fBlock, 32, true), block.fBlock);  // shrinking
    EXPECT_EQ(GlobalReAllocBlock(block.fBlock, 128, true), nullptr);
    tFreeOnExit after{GlobalAllocMovable(16, false)};
    EXPECT_NE(after.fBlock, nullptr);
    FailNextGlobalAllocations(0);
}

TEST(GlobalMemory, NullHandleIsRefused)
{
    EXPECT_EQ(GlobalLockBlock(nullptr), nullptr);
    EXPECT_FALSE(GlobalUnlockBlock(nullptr));
    EXPECT_EQ(GlobalReAllocBlock(nullptr, 10, false), nullptr);
    EXPECT_FALSE(GlobalFreeBlock(nullptr));
    EXPECT_LE(GlobalMemoryErrorText().size(), 256u);
}

TEST(GlobalMemory, AvailablePhysicalMemoryIsReported)
{
    uint64_t available = AvailablePhysicalMemory();
    // The bound of one MiB is only a plausibility check, as the real figure changes from run to
    // run.
    EXPECT_GT(available, 1024u * 1024u);
}
