/*
 * Turns a zip archive's central directory into tZipEntry records and looks names up among them.
 * ReadDirectory opens the archive and passes it to ReadEntries, which finds the end record, loads
 * the whole directory into memory and has ReadEntry walk it header by header. ReadEntry also
 * visits the local header, because the name and the start of the data are taken from there. The
 * table comes back in directory order, so a caller must run Sort before Find. Names are folded
 * both when read and when looked up, so the two sides compare in one form.
 */
#include "Vantor/Base/File/ZipDirectory.h"

#include "Vantor/Base/File/BasicFile.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace nZipDirectory {

namespace {

uint32_t Get16(const uint8_t* p)
{
    return nPlatform::GetLittleEndian<uint16_t>(p);
}

uint32_t Get32(const uint8_t* p)
{
    return nPlatform::GetLittleEndian<uint32_t>(p);
}

bool IsSignature(const uint8_t* p, uint8_t third, uint8_t fourth)
{
    return p[0] == 'P' && p[1] == 'K' && p[2] == third && p[3] == fourth;
}

struct tEndRecord {
    uint32_t fPosition;  // of the record in the file
    uint32_t fCount;
    uint32_t fDirectorySize;
    uint32_t fDirectoryOffset;
};

// Scans the last 282 bytes forwards, which leaves room for an archive comment of up to 260 bytes
// behind the 22-byte record. In a 1000-byte file the window starts at 718; a file shorter than 282
// bytes is searched whole.
eZipError FindEndRecord(tBasicFile& file, tEndRecord& out)
{
    const uint32_t size = file.mSize();
    if (size < kEndRecordSize)
        return eZipError::kNoEndRecord;
    const uint32_t window = std::min(size, kEndRecordWindow);
    const uint32_t windowStart = size - window;
    uint8_t buffer[kEndRecordWindow];
    if (!file.mSeek(static_cast<int32_t>(windowStart)) || file.mRead(buffer, window) != window)
        return eZipError::kShortRead;

    uint32_t at = 0;
    while (at + 4 < window && !IsSignature(buffer + at, 5, 6))
        ++at;
    if (at + 4 >= window)
        return eZipError::kNoEndRecord;
    // The first match decides; no later one is tried.
    if (at + kEndRecordSize > window)
        return eZipError::kNoEndRecord;
    const uint8_t* record = buffer + at;
    const uint64_t position = windowStart + at;
    const uint32_t limit = size - kEndRecordSize;
    // Both disk numbers must be 0 and both entry counts equal, so an archive split over several
    // disks is refused. Bytes after the comment are accepted: record and comment only have to end
    // within the file.
    if (Get16(record + 4) != 0 || Get16(record + 6) != 0 || Get16(record + 8) != Get16(record + 10) ||
        Get32(record + 12) > limit || Get32(record + 16) > limit ||
        position + kEndRecordSize + Get16(record + 20) > size)
        return eZipError::kNoEndRecord;

    out.fPosition = static_cast<uint32_t>(position);
    out.fCount = Get16(record + 8);
    out.fDirectorySize = Get32(record + 12);
    out.fDirectoryOffset = Get32(record + 16);
    return eZipError::kNone;
}

// One entry from the central header at buffer[at]; at moves to the next header.
eZipError ReadEntry(tBasicFile& file, uint32_t fileSize, const std::vector<uint8_t>& directory, size_t& at,
                    tZipEntry& entry)
{
    // at starts at 0 and moves only to a next that was checked against the size, so this
    // subtraction cannot wrap.
    if (directory.size() - at < kCentralHeaderSize)
        return eZipError::kBadEntry;
    const uint8_t* header = directory.data() + at;
    if (!IsSignature(header, 1, 2))
        return eZipError::kBadEntry;
    const size_t next = at + kCentralHeaderSize + Get16(header + 28) + Get16(header + 30) + Get16(header + 32);
    if (next > directory.size())
        return eZipError::kBadEntry;
    at = next;

    const uint32_t localOffset = Get32(header + 42);
    if (static_cast<uint64_t>(localOffset) + kLocalHeaderSize > fileSize)
        return eZipError::kBadEntry;
    uint8_t local[kLocalHeaderSize];
    if (!file.mSeek(static_cast<int32_t>(localOffset)) || file.mRead(local, kLocalHeaderSize) != kLocalHeaderSize)
        return eZipError::kShortRead;
    const uint32_t nameLength = Get16(local + 26);
    // The data begins after the local header's own name and extra field, whose lengths can differ
    // from the central ones. A header at 0 with a 3-byte name and no extra field gives 33. The sum
    // is 64-bit so that it cannot wrap before the check against fileSize.
    const uint64_t dataOffset = static_cast<uint64_t>(localOffset) + kLocalHeaderSize + nameLength + Get16(local + 28);
    const uint32_t compressedSize = Get32(header + 20);
    if (dataOffset + compressedSize > fileSize)
        return eZipError::kBadEntry;

    // The read carries on where the local header ended, so there must be no seek in between.
    std::string name(nameLength, '\0');
    if (nameLength != 0 && file.mRead(name.data(), nameLength) != nameLength)
        return eZipError::kShortRead;
    // Cuts the name at its first zero byte; a name without one keeps its length.
    name.resize(std::strlen(name.c_str()));
    FoldName(name);

    entry.fName = std::move(name);
    entry.fDataOffset = static_cast<uint32_t>(dataOffset);
    entry.fCompressedSize = compressedSize;
    entry.fUncompressedSize = Get32(header + 24);
    entry.fMethod = Get16(header + 10);
    return eZipError::kNone;
}

eZipError ReadEntries(tBasicFile& file, std::vector<tZipEntry>& entries)
{
    if (!file.mIsOpen())
        return eZipError::kNoFile;
    tEndRecord end;
    if (eZipError error = FindEndRecord(file, end); error != eZipError::kNone)
        return error;
    // The directory has to end at or before the end record; the 64-bit sum keeps a huge offset
    // from wrapping past this check.
    if (static_cast<uint64_t>(end.fDirectoryOffset) + end.fDirectorySize > end.fPosition)
        return eZipError::kBadDirectory;

    std::vector<uint8_t> directory(end.fDirectorySize);
    if (!file.mSeek(static_cast<int32_t>(end.fDirectoryOffset)) ||
        file.mRead(directory.data(), end.fDirectorySize) != end.fDirectorySize)
        return eZipError::kShortRead;

    // fCount came from a 16-bit field, so at most 65535 entries are reserved whatever the archive
    // claims.
    entries.reserve(entries.size() + end.fCount);
    const uint32_t fileSize = file.mSize();
    size_t at = 0;
    for (uint32_t i = 0; i < end.fCount; ++i) {
        tZipEntry entry;
        if (eZipError error = ReadEntry(file, fileSize, directory, at, entry); error != eZipError::kNone)
            return error;
        entries.push_back(std::move(entry));
    }
    return eZipError::kNone;
}

}  // namespace

const char* ErrorText(eZipError error)
{
    switch (error) {
    case eZipError::kNone:
        return "no error";
    case eZipError::kNoFile:
        return "the archive does not open";
    case eZipError::kNoEndRecord:
        return "no valid end-of-central-directory record";
    case eZipError::kBadDirectory:
        return "the central directory lies outside the archive";
    case eZipError::kBadEntry:
        return "a damaged central directory entry";
    case eZipError::kShortRead:
        return "a seek or read fell short";
    case eZipError::kNoMemory:
        return "out of memory";
    }
    return "unknown error";
}

// The file object is owned here and destroyed on every return. Only a failed allocation is turned
// into an error code; other exceptions pass to the caller.
eZipError ReadDirectory(const char* archiveName, std::vector<tZipEntry>& entries)
{
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || !archiveName || !file->mOpenRead(archiveName))
        return eZipError::kNoFile;
    try {
        return ReadEntries(*file, entries);
    } catch (const std::bad_alloc&) {
        return eZipError::kNoMemory;
    }
}

// Bytes other than A-Z and the backslash stay as they are: "Fonts\Sans8.fnt" becomes
// "fonts/sans8.fnt".
void FoldName(std::string& name)
{
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
}

// The sort is stable, so entries with equal names keep their order and Find returns the earliest
// of them.
void Sort(std::vector<tZipEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const tZipEntry& a, const tZipEntry& b) { return a.fName < b.fName; });
}

// The result points into entries and is valid only until that vector is changed or destroyed. An
// empty table, a null name and an unknown name give null.
const tZipEntry* Find(const std::vector<tZipEntry>& entries, const char* name)
{
    if (entries.empty() || !name)
        return nullptr;
    std::string key(name);
    FoldName(key);
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const tZipEntry& e, const std::string& k) { return e.fName < k; });
    return it != entries.end() && it->fName == key ? &*it : nullptr;
}

}  // namespace nZipDirectory
