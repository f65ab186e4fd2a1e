#pragma once
// The engine's texture handle table: 4096 reusable BMP/PCX image entries, handle h
// serving entry h - 1 (0 means none). A load by file name shares an entry already
// holding that name (ASCII letter case ignored) and counts one more holder; otherwise it
// reads the file into the lowest free entry. The last release closes the image and frees
// the entry for the next new name.
//
// Tables link themselves at the head of one process-wide list (newest first); the game
// texture manager works on the first table of that list (First()). The program's one
// table has id 0 and is built before the entry point (GameTable()), empty until mInit.
//
// Failures are results: a load answers 0 for a null or empty name, an unreadable or
// unsupported image (the reader's located error is caught here), a table without
// entries and a table whose 4096 entries are all in use; releases of other handles than
// the valid in-use ones change nothing.
#include "CORE/vxr3d/common/TexBmpZip.h"

#include <array>
#include <cstdint>
#include <memory>

class tZipArchive;

class tTexMgrBmpTable {
public:
    static constexpr int32_t kEntryCount = 4096;

    explicit tTexMgrBmpTable(int32_t id);
    ~tTexMgrBmpTable();
    tTexMgrBmpTable(const tTexMgrBmpTable&) = delete;
    tTexMgrBmpTable& operator=(const tTexMgrBmpTable&) = delete;

    // Empties the table, then makes the 4096 entries, reading from source when it is set
    // (a plain file of the name comes first). False, with no entries left, when one
    // cannot be made.
    bool mInit(tZipArchive* source = nullptr);
    // Deletes every entry; every handle becomes invalid.
    void mReleaseAll();

    uint32_t mLoad(const char* name);
    void mRelease(uint32_t handle);

    // Told after mLoad read a texture into a free entry (not for a name already held).
    using tLoadedHook = void (*)(const tTexMgrBmp& texture);
    static void SetLoadedHook(tLoadedHook hook);

    // The entry of a valid handle whose count is not 0, else null.
    tTexMgrBmp* mGetTexture(uint32_t handle) const;
    // Holders of a valid handle; 0 for any other.
    int32_t mGetRefCount(uint32_t handle) const;
    bool mHasEntries() const { return fEntries[0] != nullptr; }

    int32_t mGetId() const { return fId; }
    tTexMgrBmpTable* mGetNext() const { return fNext; }

    // The first table of the list, or null.
    static tTexMgrBmpTable* First();
    // The program's table (id 0).
    static tTexMgrBmpTable& GameTable();

    // Test support: makes entry index fail to be made on the next mInit (-1: none).
    static void FailEntryForTesting(int32_t index);

private:
    bool mIsValid(uint32_t handle) const;

    std::array<std::unique_ptr<tTexMgrBmp>, kEntryCount> fEntries;
    std::array<int32_t, kEntryCount> fRefCounts{};
    tTexMgrBmpTable* fNext = nullptr;
    int32_t fId = 0;
    tZipArchive* fSource = nullptr;
};
