#pragma once
// A zip archive's central directory, read once into a table sorted by name. Only stored
// entries can be read (tBasicFileZip); nothing here decompresses.
#include "Vantor/Base/File/ZipDirectory.h"

#include <cstdint>
#include <string>
#include <vector>

class tZipArchive {
public:
    enum : int32_t { kClosed = 0, kOpen = 1, kFailed = -1 };

    tZipArchive() = default;
    tZipArchive(const tZipArchive&) = delete;
    tZipArchive& operator=(const tZipArchive&) = delete;
    ~tZipArchive() { mClose(); }

    // Reads the directory of the named archive (relative to the C runtime file root).
    // Never throws; on failure the table is empty and the state kFailed.
    bool mOpen(const char* name);
    void mClose();
    // The entry of that name (case and '\' folded), or null.
    const tZipEntry* mFind(const char* name) const;
    int32_t mGetState() const { return fState; }

    uint32_t mGetCount() const { return fCount; }
    // Entries in name order, 0 to count - 1.
    const tZipEntry* mGetEntry(uint32_t index) const { return index < fCount ? &fEntries[index] : nullptr; }
    const char* mGetName() const { return fName.c_str(); }
    // Why the last open failed.
    nZipDirectory::eZipError mGetLastError() const { return fLastError; }

private:
    std::vector<tZipEntry> fEntries;
    uint32_t fCount = 0;
    std::string fName;
    int32_t fState = kClosed;
    nZipDirectory::eZipError fLastError = nZipDirectory::eZipError::kNone;
};
