#pragma once
// Short sounds kept in memory: a store of entries by sound id, each a chain of 512-byte
// blocks, read and written through tBasicFileCache; and tBasicFileMirror, which copies
// everything read from a source file into a second file (the entry being filled).
//
// An entry is being written from CreateForWrite until its writer closes; only then can
// readers open it, several at once. Free drops an entry that no file uses. A cache file
// holds its entry alive, so a file that outlives a forced drop (the store's end) still
// reads its own bytes. Ids outside 0 .. capacity - 1 find nothing.
//
// A writer's mIsEOF ends the entry at its position (the blocks after are freed); a
// reader's only answers whether it stands at the end, so one reader never cuts a shared
// sound for the next. Null buffers and a corrupt chain throw GenericException; running
// out of memory gives a null file or a short count.
#include "Vantor/Base/File/BasicFile.h"

#include <cstdint>
#include <memory>
#include <vector>

struct tCacheBlock {
    static constexpr uint32_t kCapacity = 512;
    uint32_t fUsed = 0;
    uint8_t fData[kCapacity];
};

struct tCacheEntry {
    std::vector<std::unique_ptr<tCacheBlock>> fBlocks;
    uint32_t fTag = 0;
    bool fBeingWritten = false;
    uint32_t fReaders = 0;

    uint32_t mSize() const;
};

class tBasicFileCache : public tBasicFile {
public:
    tBasicFileCache(std::shared_ptr<tCacheEntry> entry, bool writer);
    ~tBasicFileCache() override;

    bool mOpenRead(const char*) override { return false; }
    bool mOpenWrite(const char*) override { return false; }
    bool mIsOpen() override { return fOpen; }
    bool mClose() override;
    bool mIsEOF() override;
    uint32_t mRead(void* buffer, uint32_t count) override;
    uint32_t mWrite(const void* buffer, uint32_t count) override;
    uint32_t mTell() override { return fPosition; }
    uint32_t mSize() override { return fEntry ? fEntry->mSize() : 0; }
    bool mSeek(int32_t offset) override;
    bool mSeekRelative(int32_t offset) override;
    bool mSeekFromEnd(int32_t offset) override;

    // For tests: the block and the offset in it that the position stands at.
    size_t mCurrentBlock() const { return fBlock; }
    uint32_t mCurrentOffset() const { return fOffset; }

private:
    std::shared_ptr<tCacheEntry> fEntry;
    size_t fBlock = 0;
    uint32_t fOffset = 0;
    uint32_t fPosition = 0;
    bool fOpen = false;
    bool fReader = false;
    bool fWriter = false;
};

class tBasicFileCacheStore {
public:
    tBasicFileCacheStore() = default;
    tBasicFileCacheStore(const tBasicFileCacheStore&) = delete;
    tBasicFileCacheStore& operator=(const tBasicFileCacheStore&) = delete;
    // Drops every entry, in use or not (open files keep their own bytes).
    ~tBasicFileCacheStore() { fEntries.clear(); }

    // A reader at the entry's start, or null (out of range, empty, being written).
    std::unique_ptr<tBasicFileCache> OpenForRead(int32_t index);
    // A writer of a new one-block entry, dropping an unused one there first; null when
    // the one there is in use or memory runs out. The table grows to 100 slots, or to
    // twice the index from 50 on.
    std::unique_ptr<tBasicFileCache> CreateForWrite(int32_t index, uint32_t tag);
    uint32_t GetTag(int32_t index) const;
    uint32_t GetEntrySize(int32_t index) const;
    // False when empty, out of range or in use.
    bool Free(int32_t index);
    // Drops every entry that no file uses.
    void FreeAll();
    size_t GetCapacity() const { return fEntries.size(); }

    // The table is never grown past this many slots.
    static constexpr int32_t kMaxIndex = 1 << 22;

private:
    const tCacheEntry* mAt(int32_t index) const;

    std::vector<std::shared_ptr<tCacheEntry>> fEntries;
};

class tBasicFileMirror : public tBasicFile {
public:
    // Both files are borrowed.
    tBasicFileMirror(tBasicFile* source, tBasicFile* copy) : fSource(source), fCopy(copy) {}

    bool mOpenRead(const char*) override { return false; }
    bool mOpenWrite(const char*) override { return false; }
    bool mIsOpen() override { return fSource->mIsOpen() && fCopy->mIsOpen(); }
    bool mClose() override { return fSource->mClose() && fCopy->mClose(); }
    bool mIsEOF() override { return fSource->mIsEOF() && fCopy->mIsEOF(); }
    // Reads from the source and writes exactly the bytes obtained to the copy.
    uint32_t mRead(void* buffer, uint32_t count) override;
    // Not allowed: throws GenericException.
    uint32_t mWrite(const void* buffer, uint32_t count) override;
    uint32_t mTell() override { return fSource->mTell(); }
    uint32_t mSize() override { return fSource->mSize(); }
    // A seek forward reads through the skipped bytes, copying them, so that the copy
    // keeps every byte of the source from where the mirror began (a sound's header skips
    // the chunks it does not play); false when the source ends first. A seek back is the
    // source's alone.
    bool mSeek(int32_t offset) override;
    bool mSeekRelative(int32_t offset) override;
    bool mSeekFromEnd(int32_t offset) override { return fSource->mSeekFromEnd(offset); }

private:
    tBasicFile* fSource;
    tBasicFile* fCopy;
};
