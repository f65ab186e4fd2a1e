/*
 * Manages one large chunk of sound memory as runs of equal-sized blocks, handed out by handle. The
 * first block of a run holds its length, its links to the neighbouring runs and its state; the
 * blocks inside it stay blank. Each run is in one of two lists, free runs ordered longest first
 * and used runs most recently used first. An allocation splits the longest free run, purging
 * unlocked used runs from the tail until one is long enough; freeing merges a run with its free
 * neighbours. Handles carry a count in their upper 16 bits, so one kept after a free is recognised
 * as stale.
 */
#include "engine/sound/SoundMemoryBlocks.h"

#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTrace.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr const char* kSoundMemoryBlocksSource = "tSndMemMgr";

// Null while the memory part is not available, so callers check before they allocate or delete.
tMemoryPart* Memory()
{
    return tMemoryPart::IsAvailable() ? tMemoryPart::Instance() : nullptr;
}

}  // namespace

// Turns the record into a blank one, as blocks inside a run must be. The top half of the handle is
// left alone; resetting it could make an old handle match again.
void tSoundMemoryBlock::mRelease()
{
    fNumberOfBlocks = 0;
    fPreviousBlock = -1;
    fNextBlock = -1;
    fNumberOfLocks = 0;
    fBlockInUse = 0;
    fPurgeFunction = nullptr;
    fPurgeData = 0;
}

// The list links live in the block records themselves, so a handle is turned into its member
// through the manager.
tSoundMemoryBlockList::tMember* tSoundMemoryBlockList::mGetMember(int32_t handle) const
{
    return handle == kNoHandle ? nullptr : fManager->mGetBlock(handle);
}

// Keeps the free list longest first by inserting before the first run that is no longer than this
// one. Into lengths 10, 6, 4 a new 6 goes ahead of the old 6; a run shorter than all others goes
// last.
void tSoundMemoryBlockList::mInsertByRunLength(int32_t index)
{
    tSoundMemoryBlock* block = fManager->mGetBlock(index);
    if (block == nullptr)
        return;
    const int32_t length = block->mGetNumberOfBlocks();
    for (int32_t at = mGetHead(); at != kNoHandle; at = mGetNext(at)) {
        const tSoundMemoryBlock* other = fManager->mGetBlock(at);
        if (other != nullptr && other->mGetNumberOfBlocks() <= length) {
            mInsertBefore(block, mGetMember(at));
            return;
        }
    }
    mAddLast(block);
}

tSoundMemoryBlockManager::tSoundMemoryBlockManager(int32_t numberOfBlocks, int32_t blockSize)
{
    mInit(numberOfBlocks, blockSize);
}

tSoundMemoryBlockManager::~tSoundMemoryBlockManager()
{
    mDestroy();
    // Another manager may have registered itself since; only this one's own registration is
    // withdrawn.
    if (SoundMemoryBlockManager() == this)
        SetSoundMemoryBlockManager(nullptr);
}

void tSoundMemoryBlockManager::mDestroy()
{
    // The lists are emptied first, while the records that hold their links still exist.
    fFreeList.mRemoveAll();
    fUsedList.mRemoveAll();
    tMemoryPart* memory = Memory();
    if (fBlocks != nullptr) {
        for (int32_t i = 0; i < fNumberOfBlocks; ++i)
            fBlocks[i].~tSoundMemoryBlock();
        // The storage pointer is deleted rather than fBlocks, which may point a few bytes further
        // in.
        if (memory != nullptr)
            memory->mDeletePtr(fRecordStorage);
    }
    if (fHugeChunkOfMemory != nullptr && memory != nullptr)
        memory->mDeletePtr(fHugeChunkOfMemory);
    fBlocks = nullptr;
    fRecordStorage = nullptr;
    fHugeChunkOfMemory = nullptr;
    fNumberOfBlocks = 0;
    fBlockSize = 0;
    fPurgeCursor = -1;
}

void tSoundMemoryBlockManager::mInit(int32_t numberOfBlocks, int32_t blockSize)
{
    mDestroy();
    SetSoundMemoryBlockManager(this);
    // Only the low 16 bits of the count are used, so 65536 becomes 0 and leaves the manager
    // registered but without blocks.
    const int32_t count = numberOfBlocks & 0xFFFF;
    if (count == 0) {
        SoundTrace(kSoundMemoryBlocksSource, __LINE__, "Huh?");
        return;
    }
    tMemoryPart* memory = Memory();
    // Computed in 64 bits because the product can pass the 32-bit size that mNewPtr takes: 256
    // blocks of 16384 bytes are 4194304, but 65535 blocks of 65536 bytes are over 4 billion.
    const int64_t chunkBytes = static_cast<int64_t>(count) * blockSize;
    // The memory part hands out 4-byte aligned blocks; the records are placed at the
    // first address aligned for them inside a block that much larger.
    constexpr int64_t kRecordAlign = alignof(tSoundMemoryBlock);
    const int64_t recordBytes =
        static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(tSoundMemoryBlock)) + kRecordAlign - 1;
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    void* records = nullptr;
    if (memory != nullptr && blockSize > 0 && chunkBytes <= kLargest && recordBytes <= kLargest)
        records = memory->mNewPtr(static_cast<int32_t>(recordBytes), __LINE__, kSoundMemoryBlocksSource);
    if (records == nullptr) {
        SoundTrace(kSoundMemoryBlocksSource, __LINE__, "we failed to allocate enough sound sample memory!");
        return;
    }
    void* chunk = memory->mNewPtr(static_cast<int32_t>(chunkBytes), __LINE__, kSoundMemoryBlocksSource);
    if (chunk == nullptr) {
        SoundTrace(kSoundMemoryBlocksSource, __LINE__, "we failed to allocate enough sound sample memory!");
        // The members are not set yet, so mDestroy would not know of these records; they have to
        // be given back here.
        memory->mDeletePtr(records);
        return;
    }
    fRecordStorage = records;
    void* aligned = records;
    size_t space = static_cast<size_t>(recordBytes);
    std::align(alignof(tSoundMemoryBlock), sizeof(tSoundMemoryBlock) * static_cast<size_t>(count), aligned, space);
    fBlocks = static_cast<tSoundMemoryBlock*>(aligned);
    for (int32_t i = 0; i < count; ++i) {
        new (&fBlocks[i]) tSoundMemoryBlock();
        fBlocks[i].mSetHandle(i);
    }
    fNumberOfBlocks = count;
    fBlockSize = blockSize;
    fHugeChunkOfMemory = static_cast<uint8_t*>(chunk);
    // At the start the whole chunk is one free run beginning at block 0, and all other records are
    // blank.
    tSoundMemoryBlock& first = fBlocks[0];
    first.mSetPreviousBlock(-1);
    first.mSetNextBlock(-1);
    first.mSetNumberOfBlocks(count);
    first.mSetInUse(false);
    for (int32_t i = 1; i < count; ++i)
        fBlocks[i].mRelease();
    // The list can be filled only now, since it looks records up through mGetBlock, which needs
    // the chunk and the block count to be set.
    fFreeList.mInit();
    fFreeList.mInsertByRunLength(0);
    fUsedList.mInit();
}

// Rounds up to whole blocks: with 16384-byte blocks, 16384 bytes take 1 and 16385 take 2. The
// 64-bit sum keeps sizes near the 32-bit limit from overflowing.
int32_t tSoundMemoryBlockManager::mBytesToBlocks(int32_t size) const
{
    if (fBlockSize <= 0)
        return 0;
    return static_cast<int32_t>((static_cast<int64_t>(size) + fBlockSize - 1) / fBlockSize);
}

// Does no range check; mFreeByAddress passes fNumberOfBlocks to get the address just past the
// chunk.
uint8_t* tSoundMemoryBlockManager::mAddressOf(int32_t index) const
{
    return fHugeChunkOfMemory + static_cast<size_t>(index) * static_cast<size_t>(fBlockSize);
}

tSoundMemoryBlock* tSoundMemoryBlockManager::mGetBlock(int32_t index) const
{
    if (index < 0 || index >= fNumberOfBlocks || fHugeChunkOfMemory == nullptr)
        return nullptr;
    return &fBlocks[index];
}

// Returns a handle to zeroed memory, or 0 on failure. The purge function is called if the run is
// later taken back to make room; a run must be locked to be spared from that.
uint32_t tSoundMemoryBlockManager::mAllocate(int32_t size, tSoundPurgeFunction purge, intptr_t purgeData)
{
    if (size <= 0) {
        SoundTrace(kSoundMemoryBlocksSource, __LINE__, "trying to allocate too small of a block!\n");
        return 0;
    }
    const int32_t n = mBytesToBlocks(size);
    // A manager without blocks also ends here, since its block count is 0.
    if (n >= fNumberOfBlocks) {
        SoundTrace(kSoundMemoryBlocksSource, __LINE__, "trying to allocate too large of a block!");
        return 0;
    }
    if (fFreeList.mIsEmpty()) {
        fPurgeCursor = -1;
        if (!mPurgeOne()) {
            SoundTrace(kSoundMemoryBlocksSource, __LINE__, "Nothing we can remove!");
            return 0;
        }
    }
    int32_t index = fFreeList.mGetHead();
    fPurgeCursor = -1;
    // The head is the longest free run, so if it is too short no other fits either. Each purge may
    // merge runs, so the head is fetched again.
    while (index == tSoundMemoryBlockList::kNoHandle || fBlocks[index].mGetNumberOfBlocks() < n) {
        if (!mPurgeOne()) {
            SoundTrace(kSoundMemoryBlocksSource, __LINE__, "Nothing left we can remove!");
            return 0;
        }
        index = fFreeList.mGetHead();
    }
    // The run leaves the free list before mUse changes its length, which the order of that list
    // depends on.
    fFreeList.mRemove(index);
    const int32_t remainder = mUse(index, n);
    if (remainder != -1)
        fFreeList.mInsertByRunLength(remainder);
    tSoundMemoryBlock& block = fBlocks[index];
    fUsedList.mAddFirst(index);
    block.mSetPurgeCallback(purge, purgeData);
    // Whole blocks are cleared, not just the bytes asked for: a request of 16385 bytes clears
    // 32768 with 16384-byte blocks.
    std::memset(mAddressOf(index), 0, static_cast<size_t>(n) * static_cast<size_t>(fBlockSize));
    return block.mGetBlockHandle();
}

// Marks the first n blocks of a free run as used and returns the index of the free run split off
// behind them, or -1 on an exact fit. Taking 3 from a run of 10 at block 0 leaves a run of 7 at
// block 3. The caller has to put the remainder into the free list.
int32_t tSoundMemoryBlockManager::mUse(int32_t index, int32_t n)
{
    tSoundMemoryBlock& block = fBlocks[index];
    int32_t remainder = -1;
    if (n < block.mGetNumberOfBlocks()) {
        remainder = index + n;
        tSoundMemoryBlock& rest = fBlocks[remainder];
        rest.mSetPreviousBlock(index);
        // The remainder takes over the old next link before that link is pointed at the remainder
        // itself.
        rest.mSetNextBlock(block.mGetNextBlock());
        if (block.mGetNextBlock() != -1)
            fBlocks[block.mGetNextBlock()].mSetPreviousBlock(remainder);
        rest.mSetNumberOfBlocks(block.mGetNumberOfBlocks() - n);
        rest.mSetInUse(false);
        rest.mSetNumberOfLocks(0);
        block.mSetNextBlock(remainder);
    }
    // The count skips 0, so a handle in use is never 0, the value mAllocate returns on failure.
    if (block.mGetTopHalfOfHandle() == 0)
        block.mSetTopHalfOfHandle(1);
    block.mSetNumberOfBlocks(n);
    block.mSetInUse(true);
    block.mSetNumberOfLocks(0);
    return remainder;
}

// Marks a run free, merges it with free neighbours and returns where the resulting run starts.
// Freeing 2 blocks at 3, between free runs of 3 at 0 and 5 at 5, gives one run of 10 at 0. The
// lists are not touched; mFreeRun sees to them.
int32_t tSoundMemoryBlockManager::mRelease(int32_t index)
{
    tSoundMemoryBlock& block = fBlocks[index];
    block.mSetInUse(false);
    // Raising the count makes handles given out for this run invalid. It wraps from 65535 to 0,
    // which mUse then turns into 1.
    block.mSetTopHalfOfHandle(static_cast<uint16_t>(block.mGetTopHalfOfHandle() + 1));
    block.mSetPurgeCallback(nullptr, 0);
    int32_t merged = index;
    const int32_t previous = block.mGetPreviousBlock();
    if (previous != -1 && !fBlocks[previous].mIsInUse()) {
        tSoundMemoryBlock& before = fBlocks[previous];
        // Link and length are copied over before the absorbed record is blanked.
        before.mSetNextBlock(block.mGetNextBlock());
        before.mSetNumberOfBlocks(before.mGetNumberOfBlocks() + block.mGetNumberOfBlocks());
        block.mRelease();
        merged = previous;
    }
    tSoundMemoryBlock& run = fBlocks[merged];
    const int32_t next = run.mGetNextBlock();
    if (next != -1 && !fBlocks[next].mIsInUse()) {
        tSoundMemoryBlock& after = fBlocks[next];
        run.mSetNextBlock(after.mGetNextBlock());
        run.mSetNumberOfBlocks(run.mGetNumberOfBlocks() + after.mGetNumberOfBlocks());
        after.mRelease();
        if (run.mGetNextBlock() != -1)
            fBlocks[run.mGetNextBlock()].mSetPreviousBlock(merged);
    } else if (next != -1) {
        // The next run is in use and stays, but its back link may still name a block just merged
        // away.
        fBlocks[next].mSetPreviousBlock(merged);
    }
    return merged;
}

// Free neighbours leave the free list before the merge, as it changes their length or blanks their
// record. The merged run is then inserted once, at the place its new length calls for.
void tSoundMemoryBlockManager::mFreeRun(int32_t index)
{
    tSoundMemoryBlock& block = fBlocks[index];
    fUsedList.mRemove(index);
    const int32_t previous = block.mGetPreviousBlock();
    if (previous != -1 && !fBlocks[previous].mIsInUse())
        fFreeList.mRemove(previous);
    const int32_t next = block.mGetNextBlock();
    if (next != -1 && !fBlocks[next].mIsInUse())
        fFreeList.mRemove(next);
    fFreeList.mInsertByRunLength(mRelease(index));
}

// A stale or unknown handle is ignored. The lock count is not looked at: locks hold off purging,
// not an explicit free.
void tSoundMemoryBlockManager::mFree(uint32_t handle)
{
    if (mIsValidHandle(handle))
        mFreeRun(mGetBlockIndex(handle));
}

// Counterpart to mAllocateAndLock, whose caller gets an address and no handle. An address that
// does not start a used run is only traced.
void tSoundMemoryBlockManager::mFreeByAddress(const void* address)
{
    const auto* byte = static_cast<const uint8_t*>(address);
    const bool inChunk =
        fHugeChunkOfMemory != nullptr && byte >= fHugeChunkOfMemory && byte < mAddressOf(fNumberOfBlocks);
    if (inChunk) {
        const size_t offset = static_cast<size_t>(byte - fHugeChunkOfMemory);
        // With 16384-byte blocks, offset 32768 is the start of block 2, while 32769 leaves a
        // remainder of 1 and is refused below.
        const auto index = static_cast<int32_t>(offset / static_cast<size_t>(fBlockSize));
        tSoundMemoryBlock& block = fBlocks[index];
        // Only the start of a run in use names something that can be freed.
        if (offset % static_cast<size_t>(fBlockSize) == 0 && block.mGetNumberOfBlocks() > 0 && block.mIsInUse()) {
            block.mRemoveLock();
            mFreeRun(index);
            return;
        }
    }
    SoundTrace(kSoundMemoryBlocksSource, __LINE__, "Major Problem!!");
}

void* tSoundMemoryBlockManager::mLock(uint32_t handle)
{
    const int32_t index = mGetBlockIndex(handle);
    if (index >= fNumberOfBlocks) {
        SoundTrace(kSoundMemoryBlocksSource, __LINE__, "Major Problem!!");
        return nullptr;
    }
    if (!mIsValidHandle(handle))
        return nullptr;
    // While the count is above 0, mPurgeOne passes this run over.
    fBlocks[index].mAddLock();
    // The most recently used run goes to the head; one already there stays.
    if (fUsedList.mGetHead() != index) {
        fUsedList.mRemove(index);
        fUsedList.mAddFirst(index);
    }
    return mAddressOf(index);
}

void tSoundMemoryBlockManager::mUnlock(uint32_t handle)
{
    if (mIsValidHandle(handle))
        fBlocks[mGetBlockIndex(handle)].mRemoveLock();
}

void* tSoundMemoryBlockManager::mAllocateAndLock(int32_t size, tSoundPurgeFunction purge, intptr_t purgeData)
{
    const uint32_t handle = mAllocate(size, purge, purgeData);
    return handle == 0 ? nullptr : mLock(handle);
}

// The upper half must equal the block's present count and the block must be in use, so a handle
// stays invalid after its run is freed and allocated again.
bool tSoundMemoryBlockManager::mIsValidHandle(uint32_t handle) const
{
    const int32_t index = mGetBlockIndex(handle);
    if (index >= fNumberOfBlocks || fHugeChunkOfMemory == nullptr)
        return false;
    const tSoundMemoryBlock& block = fBlocks[index];
    return (handle >> 16) == block.mGetTopHalfOfHandle() && block.mIsInUse();
}

// Purges the least recently used run that is not locked, and returns false if there is none. The
// cursor lets repeated calls within one allocation go on from where the last one stopped.
bool tSoundMemoryBlockManager::mPurgeOne()
{
    int32_t at = fPurgeCursor;
    // A cursor left on a run that has gone meanwhile (a purge function may free runs)
    // starts the walk afresh.
    if (at != -1 && (at >= fNumberOfBlocks || !fBlocks[at].mIsInUse()))
        at = -1;
    if (at == -1)
        at = fUsedList.mGetTail();
    for (; at != tSoundMemoryBlockList::kNoHandle; at = fUsedList.mGetPrev(at)) {
        tSoundMemoryBlock& block = fBlocks[at];
        if (block.mGetNumberOfLocks() > 0)
            continue;
        // The next run to try is noted now, because freeing this one takes it out of the list.
        fPurgeCursor = fUsedList.mGetPrev(at);
        // The purge function may free the run itself. The saved handle is then stale and the mFree
        // below does nothing, instead of freeing the run twice.
        const uint32_t handle = block.mGetBlockHandle();
        block.mPurge();
        mFree(handle);
        return true;
    }
    return false;
}

// Returns the number of inconsistencies found, 0 for a sound state or a manager without blocks. It
// walks the runs by their links first and then compares both lists with them.
int32_t tSoundMemoryBlockManager::mCheckIntegrity()
{
    int32_t problems = 0;
    const auto problem = [&problems]() {
        SoundTrace(kSoundMemoryBlocksSource, __LINE__, "Integrity Problem\n");
        ++problems;
    };
    if (fBlocks == nullptr)
        return 0;
    std::vector<uint8_t> runStart(static_cast<size_t>(fNumberOfBlocks), 0);
    int32_t expectedPrevious = -1;
    for (int32_t at = 0; at != -1;) {
        const tSoundMemoryBlock& run = fBlocks[at];
        runStart[static_cast<size_t>(at)] = 1;
        if (run.mGetPreviousBlock() != expectedPrevious)
            problem();
        const int32_t next = run.mGetNextBlock();
        // A run must reach exactly to the next one, and the last run to the end of the chunk.
        const int32_t end = next == -1 ? fNumberOfBlocks : next;
        if (run.mGetNumberOfBlocks() != end - at)
            problem();
        for (int32_t inner = at + 1; inner < end && inner < fNumberOfBlocks; ++inner) {
            const tSoundMemoryBlock& block = fBlocks[inner];
            if (block.mGetNumberOfBlocks() > 0 || block.mGetPreviousBlock() != -1 || block.mGetNextBlock() != -1 ||
                block.mIsInUse() || block.mGetNumberOfLocks() != 0)
                problem();
        }
        // Next links must lead forward and stay in range; this also guarantees that the walk ends.
        if (next != -1 && (next <= at || next >= fNumberOfBlocks)) {
            problem();
            break;
        }
        expectedPrevious = at;
        at = next;
    }
    // Each list holds exactly its runs: the used list the runs in use, the free list the
    // free runs, longest first.
    std::vector<uint8_t> inUsed(static_cast<size_t>(fNumberOfBlocks), 0);
    // The step limit ends the walk even if damaged links form a circle.
    int32_t steps = 0;
    for (int32_t at = fUsedList.mGetHead(); at != -1 && steps <= fNumberOfBlocks;
         at = fUsedList.mGetNext(at), ++steps) {
        if (at < 0 || at >= fNumberOfBlocks) {
            problem();
            break;
        }
        inUsed[static_cast<size_t>(at)] = 1;
    }
    for (int32_t i = 0; i < fNumberOfBlocks; ++i) {
        if ((inUsed[static_cast<size_t>(i)] != 0) != fBlocks[i].mIsInUse())
            problem();
    }
    steps = 0;
    // Starts at the largest value so that the first run always passes; after that no run may be
    // longer than the one before it.
    int32_t longest = std::numeric_limits<int32_t>::max();
    int32_t freeRuns = 0;
    for (int32_t at = fFreeList.mGetHead(); at != -1 && steps <= fNumberOfBlocks;
         at = fFreeList.mGetNext(at), ++steps) {
        if (at < 0 || at >= fNumberOfBlocks || runStart[static_cast<size_t>(at)] == 0 || fBlocks[at].mIsInUse() ||
            fBlocks[at].mGetNumberOfBlocks() > longest) {
            problem();
            break;
        }
        longest = fBlocks[at].mGetNumberOfBlocks();
        ++freeRuns;
    }
    // The walk above finds only wrong entries; comparing the counts also shows free runs missing
    // from the list.
    int32_t freeStarts = 0;
    for (int32_t i = 0; i < fNumberOfBlocks; ++i)
        freeStarts += runStart[static_cast<size_t>(i)] != 0 && !fBlocks[i].mIsInUse() ? 1 : 0;
    if (freeRuns != freeStarts)
        problem();
    return problems;
}

void tSoundMemoryBlockManager::mDump()
{
    SoundTrace(kSoundMemoryBlocksSource, __LINE__, "tSoundMemoryBlockManager at address %ld:\n",
               static_cast<long>(reinterpret_cast<intptr_t>(this)));
    SoundTrace(kSoundMemoryBlocksSource, __LINE__,
               "\tfHugeChunkOfMemory=%ld,fNumberOfBlocks=%ld, fBlockSize=%ld, fBlocks=%ld\n",
               static_cast<long>(reinterpret_cast<intptr_t>(fHugeChunkOfMemory)), static_cast<long>(fNumberOfBlocks),
               static_cast<long>(fBlockSize), static_cast<long>(reinterpret_cast<intptr_t>(fBlocks)));
}

// Only the index part of the handle is used, so the block behind a stale handle can still be
// dumped.
void tSoundMemoryBlockManager::mDumpBlock(uint32_t handle)
{
    const int32_t index = mGetBlockIndex(handle);
    const tSoundMemoryBlock* block = mGetBlock(index);
    if (block == nullptr) {
        SoundTrace(kSoundMemoryBlocksSource, __LINE__, "tSoundMemoryBlockManager: %ld is not a valid handle!\n",
                   static_cast<long>(index));
        return;
    }
    SoundTrace(kSoundMemoryBlocksSource, __LINE__, "tSoundMemoryBlock %ld:\n", static_cast<long>(index));
    SoundTrace(kSoundMemoryBlocksSource, __LINE__,
               "  fPreviousBlock=%ld, fNextBlock=%ld, fNumberOfBlocks=%ld, fBlockInUse=%ld, fTopHalfOfHandle=%ld, "
               "fNumberOfLocks=%ld\n",
               static_cast<long>(block->mGetPreviousBlock()), static_cast<long>(block->mGetNextBlock()),
               static_cast<long>(block->mGetNumberOfBlocks()), block->mIsInUse() ? 1L : 0L,
               static_cast<long>(block->mGetTopHalfOfHandle()), static_cast<long>(block->mGetNumberOfLocks()));
}
