#pragma once
// Sound sample memory: one chunk reserved once and cut into blocks of equal size, handed
// out in runs of consecutive blocks under 32-bit handles (generation << 16 | first
// block). Runs are zero-filled when allocated, locked for their address and freed;
// neighbouring free runs merge. When no free run is long enough, the run locked (or
// allocated) least recently that is not locked now is taken away, after its purge
// function has been told. Every release moves a run's generation on, so a stale handle
// is simply not valid; the handle 0 never names a run. Failures are trace messages and
// null results; nothing is thrown.
//
// The manager has no lock of its own: its callers serialise (the sound part's control
// lock). It publishes itself as the process's manager (SoundMemoryBlockManager()) when
// it sets itself up and withdraws when it goes. The records and the chunk come from
// the memory part; a block size of 0 or less, or a chunk beyond what the memory part can
// hand out in one piece, fails like a refused chunk.
#include "Vantor/Base/List/ListMemberWithHandle.h"

#include <cstdint>

class tSoundMemoryBlockManager;

// Told that its run is being taken away, with the data given at allocation.
using tSoundPurgeFunction = void (*)(intptr_t data);

class tSoundMemoryBlock : public tListMemberWithHandle {
public:
    tSoundMemoryBlock() = default;
    ~tSoundMemoryBlock() override = default;

    void mDump() override {}
    // Back to the record of a block inside a run: no length, no links, no locks, free.
    void mRelease();
    void mSetNumberOfBlocks(int32_t n) { fNumberOfBlocks = n; }
    void mSetNumberOfLocks(int32_t n) { fNumberOfLocks = n; }
    void mSetPurgeCallback(tSoundPurgeFunction function, intptr_t data)
    {
        fPurgeFunction = function;
        fPurgeData = data;
    }
    int32_t mGetNumberOfBlocks() const { return fNumberOfBlocks; }
    uint16_t mGetTopHalfOfHandle() const { return fTopHalfOfHandle; }
    void mSetTopHalfOfHandle(uint16_t generation) { fTopHalfOfHandle = generation; }
    int32_t mGetPreviousBlock() const { return fPreviousBlock; }
    int32_t mGetNextBlock() const { return fNextBlock; }
    void mSetPreviousBlock(int32_t index) { fPreviousBlock = index; }
    void mSetNextBlock(int32_t index) { fNextBlock = index; }
    int32_t mGetNumberOfLocks() const { return fNumberOfLocks; }
    bool mIsInUse() const { return fBlockInUse != 0; }
    void mSetInUse(bool inUse) { fBlockInUse = inUse ? 1 : 0; }
    void mAddLock() { ++fNumberOfLocks; }
    void mRemoveLock()
    {
        if (fNumberOfLocks > 0)
            --fNumberOfLocks;
    }
    uint32_t mGetBlockHandle() const
    {
        return static_cast<uint32_t>(fTopHalfOfHandle) << 16 | static_cast<uint32_t>(mGetHandle() & 0xFFFF);
    }
    void mPurge()
    {
        if (fPurgeFunction != nullptr)
            fPurgeFunction(fPurgeData);
    }

private:
    int32_t fPreviousBlock = -1;
    int32_t fNextBlock = -1;
    int32_t fNumberOfBlocks = -1;
    int32_t fNumberOfLocks = 0;
    tSoundPurgeFunction fPurgeFunction = nullptr;
    intptr_t fPurgeData = 0;
    uint16_t fTopHalfOfHandle = 0;
    uint8_t fBlockInUse = 0;
};

// A handle list of blocks (handles are block indexes) of one manager.
class tSoundMemoryBlockList : public tDynamicMemoryFreeListViaHandles {
public:
    explicit tSoundMemoryBlockList(tSoundMemoryBlockManager* manager) : fManager(manager) {}
    ~tSoundMemoryBlockList() override { mRemoveAll(); }
    tMember* mGetMember(int32_t handle) const override;
    // Before the first run not longer than this one's: longest first, newest first
    // among equals.
    void mInsertByRunLength(int32_t index);

private:
    tSoundMemoryBlockManager* fManager;
};

class tSoundMemoryBlockManager {
public:
    tSoundMemoryBlockManager(int32_t numberOfBlocks, int32_t blockSize);
    tSoundMemoryBlockManager(const tSoundMemoryBlockManager&) = delete;
    tSoundMemoryBlockManager& operator=(const tSoundMemoryBlockManager&) = delete;
    virtual ~tSoundMemoryBlockManager();

    // Sets up numberOfBlocks (its low 16 bits) blocks of blockSize bytes.
    virtual void mInit(int32_t numberOfBlocks, int32_t blockSize);
    virtual uint32_t mAllocate(int32_t size, tSoundPurgeFunction purge, intptr_t purgeData);
    virtual void mFree(uint32_t handle);
    virtual void* mLock(uint32_t handle);
    virtual void mUnlock(uint32_t handle);
    virtual void* mAllocateAndLock(int32_t size, tSoundPurgeFunction purge, intptr_t purgeData);
    // Frees the run that starts at address; anything else is ignored with a message.
    virtual void mFreeByAddress(const void* address);
    virtual bool mIsValidHandle(uint32_t handle) const;
    virtual int32_t mGetBlockSize() const { return fBlockSize; }
    // Prints "Integrity Problem" for each fault of the run chain and the two lists;
    // answers how many it printed.
    virtual int32_t mCheckIntegrity();
    virtual void mDump();
    virtual void mDumpBlock(uint32_t handle);
    static int32_t mGetBlockIndex(uint32_t handle) { return static_cast<int32_t>(handle & 0xFFFFu); }
    virtual tSoundMemoryBlock* mGetBlock(int32_t index) const;
    virtual bool mPurgeOne();
    virtual int32_t mBytesToBlocks(int32_t size) const;

    int32_t mGetNumberOfBlocks() const { return fNumberOfBlocks; }
    const tSoundMemoryBlockList& mGetFreeList() const { return fFreeList; }
    const tSoundMemoryBlockList& mGetUsedList() const { return fUsedList; }

private:
    void mFreeRun(int32_t index);
    // Uses the first n blocks of the run at index; the split-off remainder's index, or -1.
    int32_t mUse(int32_t index, int32_t n);
    // Marks the run free and merges it with free neighbours; the merged run's index.
    int32_t mRelease(int32_t index);
    void mDestroy();
    uint8_t* mAddressOf(int32_t index) const;

    tSoundMemoryBlock* fBlocks = nullptr;  // inside fRecordStorage, aligned
    void* fRecordStorage = nullptr;
    int32_t fNumberOfBlocks = 0;
    int32_t fBlockSize = 0;
    uint8_t* fHugeChunkOfMemory = nullptr;
    tSoundMemoryBlockList fFreeList{this};
    tSoundMemoryBlockList fUsedList{this};
    int32_t fPurgeCursor = -1;
};
