#pragma once
// Reading a zip archive's central directory into a table of entries, shared by the zip
// archive and the sound archive directory. Only the fields the readers use are taken;
// every offset and length is checked against the file, so a damaged archive is refused.
#include <cstdint>
#include <string>
#include <vector>

struct tZipEntry {
    std::string fName;  // lower case, '/' separators
    uint32_t fDataOffset = 0;
    uint32_t fCompressedSize = 0;
    uint32_t fUncompressedSize = 0;
    uint32_t fMethod = 0;
};

namespace nZipDirectory {

// Why a directory read stopped.
enum class eZipError {
    kNone,
    kNoFile,        // no basic file or the archive does not open
    kNoEndRecord,   // too short, no signature in the window, or a bad end record
    kBadDirectory,  // the central directory lies outside the file
    kBadEntry,      // a wrong signature, or a header, name or data outside its bounds
    kShortRead,     // a seek or read fell short
    kNoMemory,
};

const char* ErrorText(eZipError error);

// The end record is searched in this many bytes at the end of the file.
constexpr uint32_t kEndRecordWindow = 282;
constexpr uint32_t kEndRecordSize = 22;
constexpr uint32_t kCentralHeaderSize = 46;
constexpr uint32_t kLocalHeaderSize = 30;

// Appends the archive's entries to entries, in directory order, and stops at the first
// failure, leaving the entries read so far.
eZipError ReadDirectory(const char* archiveName, std::vector<tZipEntry>& entries);

// A-Z to a-z and '\' to '/', in place.
void FoldName(std::string& name);

// Sorts by folded name; Find binary-searches a sorted table with the folded name.
void Sort(std::vector<tZipEntry>& entries);
const tZipEntry* Find(const std::vector<tZipEntry>& entries, const char* name);

}  // namespace nZipDirectory
