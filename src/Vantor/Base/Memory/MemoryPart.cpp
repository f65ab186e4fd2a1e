/*
 * Serves memory blocks by pointer or by handle, offering requests for new blocks to the paging
 * mechanism first and falling back to a table of movable global blocks. Handles from
 * tPagingMechanism::kHandleBase upward are passed on to paging; lower ones index fMemoryBlocks.
 * The pointer calls are built on the handle calls: a table pointer is the data address of a block
 * that stays locked, so these calls first search the table for its handle. mStart has to set up
 * the table before table blocks can be had, and mStop closes the pages, reports and frees what was
 * left, then drops the table and the reserve.
 */
#include "Vantor/Base/Memory/MemoryPart.h"

#include "Vantor/Base/Debug/DebugPart.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

using namespace nPlatform;

void tMemoryPart::mReportf(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    mReport(text);
}

// The reference is handed over before the table fields are initialised, because they are declared
// after fPaging.
twMemoryPart::twMemoryPart() : fPaging(*this) {}

twMemoryPart::~twMemoryPart()
{
    // Destruction at exit reports nothing: the trace may be gone already.
    fQuiet = true;
    mReleaseAll();
}

void twMemoryPart::mReport(const char* text)
{
    // A report made while no debug part is available is dropped, not kept for later.
    if (fQuiet || !text || !tDebugPart::IsAvailable())
        return;
    std::string line(text);
    line += '\n';
    tDebugPart::Instance()->mPrint(line.c_str(), tDebugPart::kDebugger);
}

void twMemoryPart::mReportPlatformError()
{
    mReport(GlobalMemoryErrorText().c_str());
}

// Returns 65,536 bytes to the platform, which gives a failed allocation room for a second try.
// Clearing fReserve turns later calls into no-ops, so the reserve helps once per start.
void twMemoryPart::mGiveBackReserve()
{
    if (fReserve) {
        GlobalFreeBlock(fReserve);
        fReserve = nullptr;
    }
}

// Locks the table as soon as it is allocated, so that fMemoryBlocks can point into it. A start
// that fails here leaves fTable null, which mDeleteHandle tests for.
void twMemoryPart::mStart()
{
    fBlocksInUse = 0;
    fCursor = 0;
    fTable = GlobalAllocMovable(kTableStep * sizeof(tBlockRecord), true);
    if (!fTable) {
        mReportPlatformError();
        return;
    }
    fMemoryBlocks = static_cast<tBlockRecord*>(GlobalLockBlock(fTable));
    if (!fMemoryBlocks) {
        mReportPlatformError();
        GlobalFreeBlock(fTable);
        fTable = nullptr;
        return;
    }
    // The size is set only once the table is locked, because mInTable and the table loops rely on
    // it before they touch fMemoryBlocks.
    fTableSize = kTableStep;
    for (int32_t i = 0; i < fTableSize; ++i)
        fMemoryBlocks[i] = tBlockRecord{};
    // Running without a reserve is allowed: the failure is reported and the part still counts as
    // started.
    fReserve = GlobalAllocMovable(kReserveSize, false);
    if (!fReserve)
        mReportPlatformError();
}

void twMemoryPart::mStop()
{
    // Pages are table blocks themselves, so they are closed before the count is read; otherwise
    // they would be reported as leaks.
    fPaging.mCloseAllPages();
    if (fBlocksInUse > 0) {
        mReportf("You seem to have %ld memory blocks which were not properly deallocated!",
                 static_cast<long>(fBlocksInUse));
        if (!fMemoryBlocks) {
            mReport("fMemoryBlocks was NULL!");
            return;
        }
        for (int32_t i = 0; i < fTableSize; ++i) {
            if (fMemoryBlocks[i].fHandle) {
                // mFreeTableBlock leaves fBlocksInUse to its caller, here as in mDeleteHandle.
                mFreeTableBlock(i, true);
                --fBlocksInUse;
            }
        }
    }
    if (fTable) {
        if (!GlobalUnlockBlock(fTable) || !GlobalFreeBlock(fTable)) {
            mReportPlatformError();
            // Leaving early keeps fTable and the reserve, and the destructor's mReleaseAll then
            // frees them.
            return;
        }
        fTable = nullptr;
        fMemoryBlocks = nullptr;
        fTableSize = 0;
        fCursor = 0;
    }
    mGiveBackReserve();
}

// Frees straight through the platform, without guard checks, lock reports or results. The blocks
// go before the table, because their handles are stored in it.
void twMemoryPart::mReleaseAll()
{
    fPaging.mCloseAllPages();
    if (fMemoryBlocks)
        for (int32_t i = 0; i < fTableSize; ++i)
            if (fMemoryBlocks[i].fHandle)
                GlobalFreeBlock(fMemoryBlocks[i].fHandle);
    if (fTable)
        GlobalFreeBlock(fTable);
    fTable = nullptr;
    fMemoryBlocks = nullptr;
    fTableSize = 0;
    fBlocksInUse = 0;
    mGiveBackReserve();
}

uint64_t twMemoryPart::mGetFreeMemory()
{
    return AvailablePhysicalMemory();
}

const twMemoryPart::tBlockRecord* twMemoryPart::mGetRecord(int32_t handle) const
{
    // A free record is returned as well, so callers have to test fHandle before they rely on the
    // rest.
    return fMemoryBlocks && mInTable(handle) ? &fMemoryBlocks[handle - 1] : nullptr;
}

// Pointer operations.

void* twMemoryPart::mNewPtr(int32_t size, int32_t line, const char* file)
{
    // Null means that paging did not supply the block, either for its size (2000 bytes is too
    // large for a page) or after a failure; the table is tried next.
    if (void* paged = fPaging.mNewPtr(size, line, file))
        return paged;
    int32_t handle = mNewClearHandle(size, line, file);
    if (!handle) {
        mReport("Couldn't Allocate a New Handle!");
        return nullptr;
    }
    void* data = mLockOrReport(handle);
    // The caller never learns the handle, so a block without a data address could not be freed
    // later; it is deleted here.
    if (!data)
        mDeleteHandle(handle);
    return data;
}

void* twMemoryPart::mResizePtr(void* pointer, int32_t size)
{
    if (fPaging.mOwnsPointer(pointer))
        return fPaging.mResizePtr(pointer, size);
    int32_t handle = mLookUpPointer(pointer);
    if (!handle)
        return nullptr;
    // A locked block refuses to be resized. Only the pointer's own lock is dropped, so a block
    // locked again through its handle still fails below.
    if (!mUnlockHandle(handle)) {
        mReport("Trouble Unlocking a Handle!");
        return nullptr;
    }
    int32_t resized = mResizeClearHandle(handle, size);
    if (!resized) {
        mReport("Couldn't Resize the Handle!");
        mLockHandle(handle);  // the caller keeps its locked block
        return nullptr;
    }
    // The block may have moved, so the old pointer must not be used after this.
    return mLockOrReport(resized);
}

void* twMemoryPart::mDuplicatePtr(void* pointer)
{
    if (fPaging.mOwnsPointer(pointer))
        return fPaging.mDuplicatePtr(pointer);
    int32_t handle = mLookUpPointer(pointer);
    if (!handle)
        return nullptr;
    int32_t copy = mDuplicateHandle(handle);
    if (!copy) {
        mReport("Couldn't Duplicate the Handle!");
        return nullptr;
    }
    // mDuplicateHandle returns the copy unlocked and the source's count unchanged; this lock gives
    // the new pointer the one lock that pointer blocks carry.
    return mLockOrReport(copy);
}

bool twMemoryPart::mDeletePtr(void* pointer)
{
    if (fPaging.mOwnsPointer(pointer))
        return fPaging.mDeletePtr(pointer);
    // A null pointer is let through, because mLookUpPointer has its own report for it.
    if (pointer && !fMemoryBlocks) {
        mReport("Trying to Delete a Block when the MemoryPart is not Valid!");
        return false;
    }
    int32_t handle = mLookUpPointer(pointer);
    if (!handle)
        return false;
    // With the pointer's own lock gone, mDeleteHandle complains only about locks taken in
    // addition.
    if (!mUnlockHandle(handle)) {
        mReport("Trouble Unlocking a Handle!");
        return false;
    }
    if (!mDeleteHandle(handle)) {
        mReport("Couldn't Delete the Handle!");
        return false;
    }
    return true;
}

int32_t twMemoryPart::mLookUpPointer(const void* pointer)
{
    if (!pointer) {
        mReport("Oops -- we were passed a Null pointer!");
        return 0;
    }
    int32_t handle = mFindHandle(pointer);
    if (!handle)
        mReport("Couldn't find the Handle for the pointer!");
    return handle;
}

void* twMemoryPart::mLockOrReport(int32_t handle)
{
    void* data = mLockHandle(handle);
    if (!data)
        mReport("Failed to Lock a Handle!");
    return data;
}

// Searches the table from the start for an exact match with a data address. Unlocked blocks have a
// null fData and are not found, nor is an address inside a block. Before the start the size is 0,
// so the null table is not read.
int32_t twMemoryPart::mFindHandle(const void* pointer) const
{
    for (int32_t i = 0; i < fTableSize; ++i)
        if (fMemoryBlocks[i].fHandle && fMemoryBlocks[i].fData == pointer)
            return i + 1;
    return 0;
}

// Handle operations.

int32_t twMemoryPart::mNewHandle(int32_t size, int32_t line, const char* file)
{
    int32_t handle = fPaging.mNewHandle(size, line, file);
    return handle >= 1 ? handle : mMakeTableBlock(size, line, file, false);
}

int32_t twMemoryPart::mNewClearHandle(int32_t size, int32_t line, const char* file)
{
    int32_t handle = fPaging.mNewClearHandle(size, line, file);
    return handle >= 1 ? handle : mMakeTableBlock(size, line, file, true);
}

int32_t twMemoryPart::mResizeHandle(int32_t handle, int32_t size)
{
    return mResizeTableBlock(handle, size, false);
}

int32_t twMemoryPart::mResizeClearHandle(int32_t handle, int32_t size)
{
    return mResizeTableBlock(handle, size, true);
}

int32_t twMemoryPart::mDuplicateHandle(int32_t handle)
{
    if (handle >= tPagingMechanism::kHandleBase)
        return fPaging.mDuplicateHandle(handle);
    if (!fMemoryBlocks) {
        mReport("fMemoryBlocks was NULL!");
        return 0;
    }
    if (!mInTable(handle) || !fMemoryBlocks[handle - 1].fHandle) {
        mReport("Trying to Duplicate an invalid Handle!");
        return 0;
    }
    // The size comes from whole words, so padding is copied too: a block of 5001 bytes has 1251
    // words and gives 5004.
    int32_t dataSize = 4 * fMemoryBlocks[handle - 1].fWords;
    int32_t copy = mNewHandle(dataSize, kDuplicateLine, kDuplicateName);
    if (!copy) {
        mReportf("Could not Duplicate to %ld bytes!", static_cast<long>(dataSize));
        return 0;
    }
    // Movable blocks have a fixed address only while locked, so both are locked for the copy. A
    // lock is given back only if it was obtained.
    void* from = mLockHandle(handle);
    void* to = mLockHandle(copy);
    if (from && to)
        std::memcpy(to, from, static_cast<size_t>(dataSize));
    if (from)
        mUnlockHandle(handle);
    if (to)
        mUnlockHandle(copy);
    return copy;
}

bool twMemoryPart::mDeleteHandle(int32_t handle)
{
    if (handle >= tPagingMechanism::kHandleBase)
        return fPaging.mDeleteHandle(handle);
    if (!fTable) {
        mReport("Trying to Delete -- MemoryManager is not Active");
        return false;
    }
    if (!mInTable(handle)) {
        mReport("You have an Invalid Handle!");
        return false;
    }
    if (!fMemoryBlocks) {
        mReport("fMemoryBlocks was NULL!");
        return false;
    }
    // The second delete is answered with true, and returning here keeps fBlocksInUse from being
    // lowered twice.
    if (!fMemoryBlocks[handle - 1].fHandle) {
        mReport("You are trying to delete a Handle that was already deleted!");
        return true;
    }
    // Removes the locks one at a time with a report for each, so a block locked three times gives
    // three reports before it is freed.
    while (fMemoryBlocks[handle - 1].fLockCount > 0) {
        if (!mUnlockHandle(handle))
            return false;
        mReport("You are attempting to Delete A Locked Handle -- I'm removing 1 Lock!");
    }
    mFreeTableBlock(handle - 1, false);
    --fBlocksInUse;
    return true;
}

void* twMemoryPart::mLockHandle(int32_t handle)
{
    if (handle >= tPagingMechanism::kHandleBase)
        return fPaging.mLockHandle(handle);
    if (!mInTable(handle)) {
        mReport("You are trying to lock a Handle that is out of range!");
        return nullptr;
    }
    tBlockRecord& record = fMemoryBlocks[handle - 1];
    if (!record.fHandle) {
        mReport("You are trying to lock a handle that doesn't exist.");
        return nullptr;
    }
    // Only the first lock goes to the platform; nested ones raise the count and return the same
    // address.
    if (record.fLockCount == 0) {
        auto* base = static_cast<unsigned char*>(GlobalLockBlock(record.fHandle));
        if (!base) {
            mReportPlatformError();
            return nullptr;
        }
        // The addresses are worked out anew, since the block may have moved while unlocked. For
        // 2000 bytes (500 words) the data starts at base + 8, the back guard at base + 2008 and
        // the name at base + 2016.
        record.fData = base + kGuardSize;
        record.fBackGuard = record.fData + 4 * static_cast<int64_t>(record.fWords);
        record.fName = reinterpret_cast<char*>(record.fBackGuard + kGuardSize);
    }
    ++record.fLockCount;
    return record.fData;
}

bool twMemoryPart::mUnlockHandle(int32_t handle)
{
    if (handle >= tPagingMechanism::kHandleBase)
        return fPaging.mUnlockHandle(handle);
    if (!mInTable(handle)) {
        mReport("You are trying to unlock a Handle that is out of range!");
        return false;
    }
    tBlockRecord& record = fMemoryBlocks[handle - 1];
    if (!record.fHandle) {
        mReport("You are trying to unlock a handle that doesn't exist.");
        return false;
    }
    if (record.fLockCount < 1) {
        mReport("You are trying to unlock a handle that isn't locked.");
        return false;
    }
    // The last unlock lets the block move, so the stored addresses are cleared; a stale fData
    // could otherwise match in mFindHandle.
    if (record.fLockCount == 1) {
        GlobalUnlockBlock(record.fHandle);
        record.fLockCount = 0;
        record.fData = nullptr;
        record.fBackGuard = nullptr;
        record.fName = nullptr;
    } else {
        --record.fLockCount;
    }
    return true;
}

bool twMemoryPart::mUnlockHandleFully(int32_t handle)
{
    if (handle >= tPagingMechanism::kHandleBase)
        return fPaging.mUnlockHandleFully(handle);
    if (!mInTable(handle)) {
        mReport("You are trying to unlock a Handle that is out of range!");
        return false;
    }
    // A block without locks skips the loop and gives true without a report, unlike in
    // mUnlockHandle.
    while (fMemoryBlocks[handle - 1].fLockCount >= 1)
        if (!mUnlockHandle(handle))
            return false;
    return true;
}

bool twMemoryPart::mCheckAllBlocks()
{
    // The results are joined with |=, which does not short-circuit, so checking goes on after the
    // first damaged block and further damage is reported too.
    bool damage = false;
    for (int32_t i = 0; i < fTableSize; ++i)
        if (fMemoryBlocks[i].fHandle)
            damage |= mCheckTableBlock(i);
    damage |= fPaging.mCheckAllBlocks();
    return damage;
}
