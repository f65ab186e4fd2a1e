#pragma once
// The table of contents of one zip archive of sound files: read once, sorted by name,
// searched by name. A failed open throws false and keeps the entries read before the
// failure, sorted, so that mFind stays safe on it.
#include "Vantor/Base/File/ZipDirectory.h"
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <string>
#include <vector>

class tSoundZipDirectory {
public:
    static constexpr int32_t kMaxSearchNames = 8;
    // The archive opened when mOpen is given no name.
    static constexpr const char* kDefaultArchive = "assets/sounds.zip";

    tSoundZipDirectory() = default;
    tSoundZipDirectory(const tSoundZipDirectory&) = delete;
    tSoundZipDirectory& operator=(const tSoundZipDirectory&) = delete;
    ~tSoundZipDirectory() { mClose(); }

    // Reads the archive's directory (null: the default archive); throws false on failure.
    void mOpen(const char* name);
    void mClose();
    bool mAddSearchName(const tString& name);
    // The entry of that name (case and '\' folded), or null.
    const tZipEntry* mFind(const char* name) const;

    bool mIsOpen() const { return fOpened != 0; }
    uint32_t mGetCount() const { return fCount; }
    const tZipEntry* mGetEntry(uint32_t index) const { return index < fCount ? &fEntries[index] : nullptr; }
    int32_t mGetSearchNameCount() const { return fSearchNameCount; }
    const tString& mGetSearchName(int32_t index) const { return fSearchNames[index]; }
    const char* mGetName() const { return fName.c_str(); }

private:
    std::vector<tZipEntry> fEntries;
    uint32_t fCount = 0;
    std::string fName;
    int32_t fOpened = 0;
    tString fSearchNames[kMaxSearchNames];
    int32_t fSearchNameCount = 0;
};
