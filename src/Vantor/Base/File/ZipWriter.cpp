/*
 * Builds a complete zip archive in a byte vector. Write first checks the limits and adds up the
 * final size, then appends local headers with their data, the central directory and the end record
 * in that order. The order matters because each later part stores offsets or sizes known only once
 * the earlier part is in the buffer. The offsets and checksums of the first pass are kept for the
 * second, and Put gives every number its little-endian form.
 */
#include "Vantor/Base/File/ZipWriter.h"

#include "platform/Crc32.h"
#include "platform/LittleEndian.h"

#include <limits>

namespace nZipWriter {
namespace {

// Stored little-endian, this becomes the bytes 50 4B 03 04, that is "PK" followed by 3 and 4. The
// other two signatures likewise give "PK" 1 2 and "PK" 5 6, which the directory reader looks for.
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint16_t kVersionNeeded = 10;
constexpr uint16_t kVersionMadeBy = 20;

template <class T>
void Put(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    nPlatform::PutLittleEndian(bytes, value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// A negative size means "not given" and falls back to the data's length, while 0 is a real size
// and is written as such. Write has already refused values too large for 32 bits.
uint32_t UnpackedSize(const tEntry& entry)
{
    return entry.fUncompressedSize < 0 ? static_cast<uint32_t>(entry.fData.size())
                                       : static_cast<uint32_t>(entry.fUncompressedSize);
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size)
{
    return nPlatform::Crc32Of(data, size);
}

// All refusals come before the first byte is appended, so a failure leaves out empty and layout
// untouched. Entries are written in the order given, with names unchanged; an empty list gives
// just the end record and comment.
bool Write(const std::vector<tEntry>& entries, const std::string& comment, std::vector<uint8_t>& out,
           std::string& error, tLayout* layout)
{
    out.clear();
    constexpr uint64_t kMax16 = std::numeric_limits<uint16_t>::max();
    constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
    if (entries.size() > kMax16) {
        error = "more than 65535 entries";
        return false;
    }
    if (comment.size() > kMax16) {
        error = "archive comment longer than 65535 bytes";
        return false;
    }
    // Counts the exact size in 64 bits: 22 for the end record, then 30 and 46 for the two headers
    // of an entry, whose name appears in both. One entry with a 3-byte name and 3 data bytes plus
    // a 1-byte comment makes 23 + 76 + 6 + 3 = 108.
    uint64_t total = 22 + comment.size();
    for (const tEntry& entry : entries) {
        if (entry.fName.size() > kMax16) {
            error = "entry name longer than 65535 bytes: " + entry.fName.substr(0, 64) + "...";
            return false;
        }
        if (entry.fUncompressedSize > static_cast<int64_t>(kMax32)) {
            error = "entry of 4 GiB or more: " + entry.fName;
            return false;
        }
        total += 30 + 46 + 2 * entry.fName.size() + entry.fData.size();
    }
    // This bound is what makes the later casts of offsets and data sizes to 32 bits lossless.
    if (total > kMax32) {
        error = "archive of 4 GiB or more";
        return false;
    }

    tLayout where;
    std::vector<uint32_t> crcs;
    out.reserve(static_cast<size_t>(total));
    for (const tEntry& entry : entries) {
        where.fLocalHeaders.push_back(static_cast<uint32_t>(out.size()));
        crcs.push_back(Crc32(entry.fData.data(), entry.fData.size()));
        Put<uint32_t>(out, kLocalSignature);
        Put<uint16_t>(out, kVersionNeeded);
        Put<uint16_t>(out, 0);  // flags
        Put<uint16_t>(out, entry.fMethod);
        Put<uint32_t>(out, 0);  // time and date
        Put<uint32_t>(out, crcs.back());
        Put<uint32_t>(out, static_cast<uint32_t>(entry.fData.size()));
        Put<uint32_t>(out, UnpackedSize(entry));
        Put<uint16_t>(out, static_cast<uint16_t>(entry.fName.size()));
        Put<uint16_t>(out, 0);  // extra field length
        PutText(out, entry.fName);
        out.insert(out.end(), entry.fData.begin(), entry.fData.end());
    }
    where.fDirectoryOffset = static_cast<uint32_t>(out.size());
    // Must follow the order of the first loop, since crcs[i] and fLocalHeaders[i] are matched to
    // entries by index.
    for (size_t i = 0; i < entries.size(); ++i) {
        const tEntry& entry = entries[i];
        where.fCentralHeaders.push_back(static_cast<uint32_t>(out.size()));
        Put<uint32_t>(out, kCentralSignature);
        Put<uint16_t>(out, kVersionMadeBy);
        Put<uint16_t>(out, kVersionNeeded);
        Put<uint16_t>(out, 0);  // flags
        Put<uint16_t>(out, entry.fMethod);
        Put<uint32_t>(out, 0);  // time and date
        Put<uint32_t>(out, crcs[i]);
        Put<uint32_t>(out, static_cast<uint32_t>(entry.fData.size()));
        Put<uint32_t>(out, UnpackedSize(entry));
        Put<uint16_t>(out, static_cast<uint16_t>(entry.fName.size()));
        Put<uint16_t>(out, 0);  // extra field length
        Put<uint16_t>(out, 0);  // comment length
        Put<uint16_t>(out, 0);  // disk
        Put<uint16_t>(out, 0);  // internal attributes
        Put<uint32_t>(out, 0);  // external attributes
        Put<uint32_t>(out, where.fLocalHeaders[i]);
        PutText(out, entry.fName);
    }
    // Taken before the end record is appended, so it covers the central headers alone.
    const uint32_t directorySize = static_cast<uint32_t>(out.size()) - where.fDirectoryOffset;
    where.fEndRecord = static_cast<uint32_t>(out.size());
    Put<uint32_t>(out, kEndSignature);
    Put<uint16_t>(out, 0);  // this disk
    Put<uint16_t>(out, 0);  // disk of the directory
    // The count is written twice, for this disk and for the whole archive; the directory reader
    // refuses a record where the two differ.
    Put<uint16_t>(out, static_cast<uint16_t>(entries.size()));
    Put<uint16_t>(out, static_cast<uint16_t>(entries.size()));
    Put<uint32_t>(out, directorySize);
    Put<uint32_t>(out, where.fDirectoryOffset);
    Put<uint16_t>(out, static_cast<uint16_t>(comment.size()));
    PutText(out, comment);
    if (layout)
        *layout = std::move(where);
    return true;
}

}  // namespace nZipWriter
