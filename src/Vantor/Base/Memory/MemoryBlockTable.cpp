// The block table of twMemoryPart: one movable global block per record, laid out as a
// front guard, the data, a back guard and the file name with its NUL.
#include "Vantor/Base/Memory/MemoryPart.h"

#include <algorithm>
#include <cstring>

using namespace nPlatform;

namespace {

// A new block of blockSize bytes with its guards and file name written.
tGlobalHandle MakeGuardedBlock(int64_t blockSize, int64_t words, const char* file, bool clear)
{
    // blockSize must cover both guards, 4 * words bytes of data and the name with its NUL, as
    // nothing below checks it. Returns null on failure and leaves no block behind.
    tGlobalHandle block = GlobalAllocMovable(static_cast<size_t>(blockSize), clear);
    if (!block)
        return nullptr;
    auto* base = static_cast<unsigned char*>(GlobalLockBlock(block));
    if (!base) {
        GlobalFreeBlock(block);
        return nullptr;
    }
    unsigned char* back = base + twMemoryPart::kGuardSize + 4 * words;
    std::memset(base, twMemoryPart::kGuardByte, twMemoryPart::kGuardSize);
    std::memset(back, twMemoryPart::kGuardByte, twMemoryPart::kGuardSize);
    // A null file is stored as an empty name, so a reader of the block always finds a terminated
    // string there.
    const char* name = file ? file : "";
    std::memcpy(back + twMemoryPart::kGuardSize, name, std::strlen(name) + 1);
    GlobalUnlockBlock(block);
    return block;
}

// True when at least one byte of the guard differs from the fill byte.
bool Damaged(const unsigned char* guard)
{
    return std::any_of(guard, guard + twMemoryPart::kGuardSize,
                       [](unsigned char b) { return b != twMemoryPart::kGuardByte; });
}

}  // namespace

// Adds kTableStep empty records. The table may move, so pointers and references to records taken
// before the call must not be used after it.
bool twMemoryPart::mGrowTable()
{
    if (!fTable) {
        mReport("Trying to add memory to a Null Handle!");
        return false;
    }
    int32_t size = fTableSize + kTableStep;
    // Checked before anything changes, so a table at its limit stays usable.
    if (size > kMaxTableSize) {
        mReport("Could not add more memory blocks!");
        return false;
    }
    // The table is normally kept locked; it is unlocked so that the reallocation is free to move
    // it.
    GlobalUnlockBlock(fTable);
    tGlobalHandle grown = GlobalReAllocBlock(fTable, static_cast<size_t>(size) * sizeof(tBlockRecord), true);
    if (!grown) {
        mReportPlatformError();
        // A failed reallocation leaves the old block valid, so it is locked again and the old
        // records stay in reach.
        fMemoryBlocks = static_cast<tBlockRecord*>(GlobalLockBlock(fTable));
        mReport("Could not add more memory blocks!");
        return false;
    }
    fTable = grown;
    fMemoryBlocks = static_cast<tBlockRecord*>(GlobalLockBlock(fTable));
    for (int32_t i = fTableSize; i < size; ++i)
        fMemoryBlocks[i] = tBlockRecord{};
    // mMakeTableBlock grows the table only when all records are in use, so the first new record is
    // the nearest free one.
    fCursor = fTableSize;
    fTableSize = size;
    return true;
}

// Returns a handle, which is the record's index plus one, or 0 on failure.
int32_t twMemoryPart::mMakeTableBlock(int32_t size, int32_t line, const char* file, bool clear)
{
    if (fBlocksInUse == fTableSize && !mGrowTable())
        return 0;
    if (size < 0) {
        mReportf("You are trying to allocate a block of %ld size!", static_cast<long>(size));
        return 0;
    }
    if (!fMemoryBlocks) {
        mReport("fMemoryBlocks was NULL!");
        return 0;
    }
    // Searches round the table from the cursor. Coming back to the start means that no record is
    // free although fBlocksInUse said otherwise.
    int32_t start = fCursor;
    while (fMemoryBlocks[fCursor].fHandle) {
        fCursor = (fCursor + 1) % fTableSize;
        if (fCursor == start) {
            mReport("Internal Error finding available block!");
            return 0;
        }
    }
    // Data is rounded up to whole 4-byte words: size 10 gives (10 + 3) / 4 = 3 words, and with a
    // 5-character file name the block takes 12 + 5 + 17 = 34 bytes. Size 0 gives no words but
    // still a block. The 64-bit type keeps the sum from overflowing near the largest size.
    int64_t words = (static_cast<int64_t>(size) + 3) / 4;
    int64_t blockSize = 4 * words + (file ? static_cast<int64_t>(std::strlen(file)) : 0) + 17;
    tGlobalHandle block = MakeGuardedBlock(blockSize, words, file, clear);
    if (!block) {
        mReportPlatformError();
        if (fReserve) {
            mGiveBackReserve();
            mReport("Running Out Of Memory!");
        }
        // The second attempt leaves out the file name to need less. blockSize is computed again
        // because the record keeps it and a later resize derives the new size from it.
        blockSize = 4 * words + 17;
        block = MakeGuardedBlock(blockSize, words, nullptr, clear);
        if (!block) {
            mReportPlatformError();
            mReportf("Could not allocate %ld bytes!", static_cast<long>(size));
            return 0;
        }
    }
    tBlockRecord& record = fMemoryBlocks[fCursor];
    record = tBlockRecord{};
    record.fWords = static_cast<int32_t>(words);
    record.fBlockSize = blockSize;
    record.fLine = line;
    record.fHandle = block;
    ++fBlocksInUse;
    int32_t index = fCursor;
    fCursor = (fCursor + 1) % fTableSize;
    return index + 1;
}

// Returns the same handle on success, since only the block behind the record is replaced, and 0 on
// failure.
int32_t twMemoryPart::mResizeTableBlock(int32_t handle, int32_t size, bool clear)
{
    if (size < 0) {
        mReportf("You are trying to ReAllocate a block to %ld size!", static_cast<long>(size));
        return 0;
    }
    // Handles from kHandleBase up belong to the paging mechanism and have no record in this table.
    if (handle >= tPagingMechanism::kHandleBase)
        return clear ? fPaging.mResizeClearHandle(handle, size) : fPaging.mResizeHandle(handle, size);
    if (!fMemoryBlocks) {
        mReport("fMemoryBlocks was NULL!");
        return 0;
    }
    if (!mInTable(handle) || !fMemoryBlocks[handle - 1].fHandle) {
        mReport("You have an Invalid Handle!");
        return 0;
    }
    // A failed attempt returns before the record is changed, so the resize can be tried once more
    // after the reserve is given back.
    if (!mTryResizeTableBlock(handle - 1, size, clear)) {
        mGiveBackReserve();
        mReport("Running Out Of Memory!");
        if (!mTryResizeTableBlock(handle - 1, size, clear)) {
            mReportf("Could not Reallocate to %ld bytes!", static_cast<long>(size));
            return 0;
        }
    }
    return handle;
}

bool twMemoryPart::mTryResizeTableBlock(int32_t index, int32_t size, bool clear)
{
    // Only reports damage, without stopping the resize; it has to run while the guards are still
    // where the record says.
    mCheckTableBlock(index);
    tBlockRecord& record = fMemoryBlocks[index];
    // A locked block's data pointer may be in use, and resizing could move the block from under
    // it.
    if (record.fLockCount > 0) {
        mReport("Trying to ReAllocate a Locked Handle!");
        return false;
    }
    int64_t words = record.fWords;
    int64_t newWords = (static_cast<int64_t>(size) + 3) / 4;
    // Only the data part changes: 34 bytes with 3 words become 34 - 12 + 20 = 42 with 5 words. The
    // tail is all that follows the data, meaning the back guard and the name.
    int64_t newBlockSize = record.fBlockSize - 4 * words + 4 * newWords;
    size_t tail = static_cast<size_t>(record.fBlockSize - kGuardSize - 4 * words);
    tGlobalHandle block = record.fHandle;
    if (newWords < words) {
        auto* base = static_cast<unsigned char*>(GlobalLockBlock(block));
        if (!base) {
            mReportPlatformError();
            return false;
        }
        // When shrinking, the tail moves down first, because the reallocation cuts off the end of
        // the block. Old and new place can overlap, hence memmove.
        std::memmove(base + kGuardSize + 4 * newWords, base + kGuardSize + 4 * words, tail);
        GlobalUnlockBlock(block);
        // The layout is the new one from here on; a block that cannot shrink stays larger.
        if (tGlobalHandle shrunk = GlobalReAllocBlock(block, static_cast<size_t>(newBlockSize), clear))
            block = shrunk;
    } else if (newWords > words) {
        // When growing, the order is reversed: there is no room for the tail until the block is
        // larger.
        tGlobalHandle grown = GlobalReAllocBlock(block, static_cast<size_t>(newBlockSize), clear);
        if (!grown) {
            mReportPlatformError();
            return false;
        }
        block = grown;
        auto* base = static_cast<unsigned char*>(GlobalLockBlock(block));
        if (base) {
            std::memmove(base + kGuardSize + 4 * newWords, base + kGuardSize + 4 * words, tail);
            // The old tail's bytes still lie where the new data begins, so they must be zeroed
            // after the move. From 3 to 5 words this clears data bytes 12 to 19.
            if (clear)
                std::memset(base + kGuardSize + 4 * words, 0, static_cast<size_t>(4 * (newWords - words)));
            GlobalUnlockBlock(block);
        }
    }
    record.fWords = static_cast<int32_t>(newWords);
    record.fBlockSize = newBlockSize;
    record.fHandle = block;
    return true;
}

// With sweep set, the block and any outstanding locks are reported before it is freed; if it
// cannot be locked for that, it is kept and its record stays in use.
void twMemoryPart::mFreeTableBlock(int32_t index, bool sweep)
{
    tBlockRecord& record = fMemoryBlocks[index];
    if (sweep) {
        auto* base = static_cast<unsigned char*>(GlobalLockBlock(record.fHandle));
        if (!base) {
            mReportPlatformError();
            return;
        }
        const char* name =
            reinterpret_cast<const char*>(base + 2 * kGuardSize + 4 * static_cast<int64_t>(record.fWords));
        long dataSize = 4L * record.fWords;
        mReportf("Attempting to Free a block of memory of size %ld. %s %ld", dataSize, name,
                 static_cast<long>(record.fLine));
        if (record.fLockCount > 0) {
            mReportf(
                "While freeing a block of memory of size %ld, we encountered %ld outstanding locks. Allocated:%s %ld.",
                dataSize, static_cast<long>(record.fLockCount), name, static_cast<long>(record.fLine));
            // Undoes the locks still held by callers; the unlock after this block undoes the one
            // taken above to read the name.
            for (int32_t i = 0; i < record.fLockCount; ++i)
                GlobalUnlockBlock(record.fHandle);
        }
        GlobalUnlockBlock(record.fHandle);
    }
    GlobalFreeBlock(record.fHandle);
    // The empty handle marks the record as free for the search in mMakeTableBlock.
    record = tBlockRecord{};
}

// Returns true when a guard is damaged. False means either that both are intact or that the block
// could not be locked.
bool twMemoryPart::mCheckTableBlock(int32_t index)
{
    tBlockRecord& record = fMemoryBlocks[index];
    // A locked block stays in place, so its stored data pointer can be used; an unlocked one is
    // locked just for the check.
    bool locked = record.fLockCount > 0;
    unsigned char* data = record.fData;
    if (!locked) {
        auto* base = static_cast<unsigned char*>(GlobalLockBlock(record.fHandle));
        if (!base) {
            mReportPlatformError();
            return false;
        }
        data = base + kGuardSize;
    }
    unsigned char* back = data + 4 * static_cast<int64_t>(record.fWords);
    const char* name = reinterpret_cast<const char*>(back + kGuardSize);
    bool front = Damaged(data - kGuardSize);
    bool far = Damaged(back);
    const char* text = nullptr;
    if (front && far)
        text = "Bounds error -- front and back -- noticed while Freeing a block of size %ld Allocated:%s %ld.";
    else if (front)
        text = "Bounds error -- Front overwritten -- noticed while Freeing a block of size %ld. Allocated:%s %ld.";
    else if (far)
        text = "Bounds error -- Far end overwritten -- noticed while Freeing a block of size %ld. Allocated:%s %ld.";
    if (text)
        mReportf(text, 4L * record.fWords, name, static_cast<long>(record.fLine));
    // Releases only the lock taken here, and only after the report, because the name is read from
    // inside the block.
    if (!locked)
        GlobalUnlockBlock(record.fHandle);
    return text != nullptr;
}
