/*
 * Keeps sounds in chains of fixed-size blocks and moves a file position through them. The store
 * hands out a writer or readers for an entry, and the entry's writing flag and reader count decide
 * who may open or free it. Closing a file gives that claim back, so a writer must close before its
 * entry can be read. The mirror fills an entry as a side effect of reading a source.
 */
#include "sound/FileCache.h"

#include "Vantor/Base/Part/GenericException.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

uint32_t tCacheEntry::mSize() const
{
    uint32_t size = 0;
    for (const auto& block : fBlocks)
        size += block->fUsed;
    return size;
}

tBasicFileCache::tBasicFileCache(std::shared_ptr<tCacheEntry> entry, bool writer)
    : fEntry(std::move(entry)),
      fOpen(true),
      fReader(!writer),
      fWriter(writer)
{
}

tBasicFileCache::~tBasicFileCache()
{
    mClose();
}

// Gives back the claim on the entry just once: a second call, or the destructor after an explicit
// close, finds fEntry null and changes no count.
bool tBasicFileCache::mClose()
{
    if (fEntry) {
        if (fWriter)
            fEntry->fBeingWritten = false;
        else if (fReader && fEntry->fReaders > 0)
            --fEntry->fReaders;
    }
    fEntry.reset();
    fBlock = 0;
    fOffset = 0;
    fPosition = 0;
    fOpen = false;
    fReader = false;
    fWriter = false;
    return true;
}

bool tBasicFileCache::mIsEOF()
{
    if (!fEntry || fBlock >= fEntry->fBlocks.size())
        return false;
    if (!fWriter)
        return fPosition >= fEntry->mSize();
    // For a writer this call cuts: the current block ends at the offset and later blocks are
    // freed. After seeking back to 100 in a 600-byte entry, it leaves 100 bytes.
    fEntry->fBlocks[fBlock]->fUsed = fOffset;
    fEntry->fBlocks.resize(fBlock + 1);
    return true;
}

uint32_t tBasicFileCache::mRead(void* buffer, uint32_t count)
{
    if (!buffer)
        throw GenericException();
    if (!fEntry || fBlock >= fEntry->fBlocks.size())
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        tCacheBlock& block = *fEntry->fBlocks[fBlock];
        if (fOffset > block.fUsed)
            throw GenericException();
        // A used-up block is left only when a next one exists. At the end of the chain the loop
        // stops, and the count is short.
        if (fOffset == block.fUsed) {
            if (fBlock + 1 >= fEntry->fBlocks.size())
                break;
            ++fBlock;
            fOffset = 0;
            continue;
        }
        uint32_t take = std::min(count - done, block.fUsed - fOffset);
        std::memcpy(out + done, block.fData + fOffset, take);
        done += take;
        fOffset += take;
        fPosition += take;
    }
    return done;
}

uint32_t tBasicFileCache::mWrite(const void* buffer, uint32_t count)
{
    if (!buffer)
        throw GenericException();
    if (!fEntry || !fWriter || fBlock >= fEntry->fBlocks.size())
        return 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        // A new block is made only when another byte needs it. Writing 600 bytes into a new entry
        // puts 512 in the first block and 88 in the second; writing exactly 512 adds none.
        if (fOffset == tCacheBlock::kCapacity) {
            if (fBlock + 1 >= fEntry->fBlocks.size()) {
                auto* fresh = new (std::nothrow) tCacheBlock;
                if (!fresh)
                    break;
                // Growing the vector can throw before it takes ownership, so the block is deleted
                // here and the bytes written so far are reported.
                try {
                    fEntry->fBlocks.emplace_back(fresh);
                } catch (const std::bad_alloc&) {
                    delete fresh;
                    break;
                }
            }
            ++fBlock;
            fOffset = 0;
        }
        tCacheBlock& block = *fEntry->fBlocks[fBlock];
        uint32_t take = std::min(count - done, tCacheBlock::kCapacity - fOffset);
        std::memcpy(block.fData + fOffset, in + done, take);
        done += take;
        fOffset += take;
        fPosition += take;
        // Written over from the middle, a block keeps its length.
        if (fOffset > block.fUsed)
            block.fUsed = fOffset;
    }
    return done;
}

bool tBasicFileCache::mSeek(int32_t offset)
{
    if (!fEntry || offset < 0 || fEntry->fBlocks.empty())
        return false;
    uint32_t left = static_cast<uint32_t>(offset);
    for (size_t i = 0; i < fEntry->fBlocks.size(); ++i) {
        uint32_t used = fEntry->fBlocks[i]->fUsed;
        // A place on a block boundary stays at the end of the earlier block. With blocks of 512
        // and 88, offset 512 gives block 0, offset 512; 600 is the end, and 601 fails without
        // moving the position.
        if (left <= used) {
            fBlock = i;
            fOffset = left;
            fPosition = static_cast<uint32_t>(offset);
            return true;
        }
        left -= used;
    }
    return false;
}

bool tBasicFileCache::mSeekRelative(int32_t offset)
{
    int64_t target = int64_t{fPosition} + offset;
    if (target < 0 || target > INT32_MAX)
        return false;
    return mSeek(static_cast<int32_t>(target));
}

bool tBasicFileCache::mSeekFromEnd(int32_t offset)
{
    // The offset counts backwards: size 600 and offset 100 lead to 500. The sum is done in 64 bits
    // so that it cannot wrap before the check.
    int64_t target = int64_t{mSize()} - offset;
    if (target < 0 || target > INT32_MAX)
        return false;
    return mSeek(static_cast<int32_t>(target));
}

const tCacheEntry* tBasicFileCacheStore::mAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= fEntries.size())
        return nullptr;
    return fEntries[static_cast<size_t>(index)].get();
}

std::unique_ptr<tBasicFileCache> tBasicFileCacheStore::OpenForRead(int32_t index)
{
    const tCacheEntry* found = mAt(index);
    if (!found || found->fBeingWritten)
        return nullptr;
    std::shared_ptr<tCacheEntry>& entry = fEntries[static_cast<size_t>(index)];
    auto* file = new (std::nothrow) tBasicFileCache(entry, false);
    if (!file)
        return nullptr;
    // Counted only once the file exists, so a failed allocation leaves no reader behind to block
    // Free.
    ++entry->fReaders;
    return std::unique_ptr<tBasicFileCache>(file);
}

std::unique_ptr<tBasicFileCache> tBasicFileCacheStore::CreateForWrite(int32_t index, uint32_t tag)
{
    if (index < 0 || index >= kMaxIndex)
        return nullptr;
    auto slot = static_cast<size_t>(index);
    try {
        // Index 10 gives 100 slots and index 200, if beyond the table, gives 400. The fixed size
        // serves low indices, where doubling 0 would make no room.
        if (slot >= fEntries.size())
            fEntries.resize(index >= 50 ? slot * 2 : 100);
        if (fEntries[slot] && !Free(index))
            return nullptr;
        auto entry = std::make_shared<tCacheEntry>();
        entry->fBlocks.emplace_back(new tCacheBlock);
        entry->fTag = tag;
        entry->fBeingWritten = true;
        auto file = std::make_unique<tBasicFileCache>(entry, true);
        // Stored last, so a failed allocation leaves the slot empty instead of holding an entry
        // marked as being written. An old entry is already gone by then.
        fEntries[slot] = std::move(entry);
        return file;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint32_t tBasicFileCacheStore::GetTag(int32_t index) const
{
    const tCacheEntry* entry = mAt(index);
    return entry ? entry->fTag : 0;
}

uint32_t tBasicFileCacheStore::GetEntrySize(int32_t index) const
{
    const tCacheEntry* entry = mAt(index);
    return entry ? entry->mSize() : 0;
}

bool tBasicFileCacheStore::Free(int32_t index)
{
    const tCacheEntry* entry = mAt(index);
    if (!entry || entry->fBeingWritten || entry->fReaders > 0)
        return false;
    fEntries[static_cast<size_t>(index)].reset();
    return true;
}

void tBasicFileCacheStore::FreeAll()
{
    // Entries in use are refused by Free and stay; the number of slots does not shrink.
    for (size_t i = 0; i < fEntries.size(); ++i)
        Free(static_cast<int32_t>(i));
}

uint32_t tBasicFileMirror::mRead(void* buffer, uint32_t count)
{
    uint32_t got = fSource->mRead(buffer, count);
    if (got > 0)
        fCopy->mWrite(buffer, got);
    return got;
}

bool tBasicFileMirror::mSeek(int32_t offset)
{
    const uint32_t at = fSource->mTell();
    if (offset < 0 || static_cast<uint32_t>(offset) < at)
        return fSource->mSeek(offset);
    // Only the distance ahead is read. From 100 to 700 that is 600 bytes, taken as 512 and 88.
    return mSeekRelative(static_cast<int32_t>(static_cast<uint32_t>(offset) - at));
}

bool tBasicFileMirror::mSeekRelative(int32_t offset)
{
    if (offset < 0)
        return fSource->mSeekRelative(offset);
    uint8_t buffer[512];
    for (uint32_t left = static_cast<uint32_t>(offset); left > 0;) {
        const uint32_t step = std::min<uint32_t>(left, sizeof buffer);
        if (mRead(buffer, step) != step)
            return false;
        left -= step;
    }
    return true;
}

uint32_t tBasicFileMirror::mWrite(const void*, uint32_t)
{
    throw GenericException();
}
