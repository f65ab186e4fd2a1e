#pragma once
// Test and benchmark support: whole-file writes and a builder of stored zip archives,
// beside the temporary folder and whole-file read of platform/testing. Not used by the
// engine itself.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/testing/FolderTestSupport.h"

namespace nTestFiles {

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One entry of a built archive. The sizes written are the data's length unless the
// uncompressed size is given; the method is written as given (the data is not packed).
struct tZipItem {
    std::string fName;
    std::vector<uint8_t> fData;
    uint16_t fMethod = 0;
    int64_t fUncompressedSize = -1;
};

// Where the builder put things, for tests that damage archives.
struct tZipLayout {
    std::vector<uint32_t> fLocalHeaders;
    std::vector<uint32_t> fCentralHeaders;
    uint32_t fDirectoryOffset = 0;
    uint32_t fEndRecord = 0;
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A zip archive with local headers, data, central directory and end record.
inline std::vector<uint8_t> BuildZip(const std::vector<tZipItem>& items, const std::string& comment = {},
                                     tZipLayout* layout = nullptr)
{
    std::vector<uint8_t> out;
    tZipLayout where;
    for (const tZipItem& item : items) {
        where.fLocalHeaders.push_back(static_cast<uint32_t>(out.size()));
        const uint32_t size = static_cast<uint32_t>(item.fData.size());
        const uint32_t unpacked = item.fUncompressedSize < 0 ? size : static_cast<uint32_t>(item.fUncompressedSize);
        Put32(out, 0x04034B50);
        Put16(out, 10);  // version needed
        Put16(out, 0);   // flags
        Put16(out, item.fMethod);
        Put32(out, 0);   // time and date
        Put32(out, 0);   // crc, not checked by the reader
        Put32(out, size);
        Put32(out, unpacked);
        Put16(out, static_cast<uint32_t>(item.fName.size()));
        Put16(out, 0);   // extra length
        out.insert(out.end(), item.fName.begin(), item.fName.end());
        out.insert(out.end(), item.fData.begin(), item.fData.end());
    }
    where.fDirectoryOffset = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const tZipItem& item = items[i];
        where.fCentralHeaders.push_back(static_cast<uint32_t>(out.size()));
        const uint32_t size = static_cast<uint32_t>(item.fData.size());
        const uint32_t unpacked = item.fUncompressedSize < 0 ? size : static_cast<uint32_t>(item.fUncompressedSize);
        Put32(out, 0x02014B50);
        Put16(out, 20);  // version made by
        Put16(out, 10);  // version needed
        Put16(out, 0);   // flags
        Put16(out, item.fMethod);
        Put32(out, 0);   // time and date
        Put32(out, 0);   // crc
        Put32(out, size);
        Put32(out, unpacked);
        Put16(out, static_cast<uint32_t>(item.fName.size()));
        Put16(out, 0);  // extra
        Put16(out, 0);  // comment
        Put16(out, 0);  // disk
        Put16(out, 0);  // internal attributes
        Put32(out, 0);  // external attributes
        Put32(out, where.fLocalHeaders[i]);
        out.insert(out.end(), item.fName.begin(), item.fName.end());
    }
    const uint32_t directorySize = static_cast<uint32_t>(out.size()) - where.fDirectoryOffset;
    where.fEndRecord = static_cast<uint32_t>(out.size());
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(items.size()));
    Put16(out, static_cast<uint32_t>(items.size()));
    Put32(out, directorySize);
    Put32(out, where.fDirectoryOffset);
    Put16(out, static_cast<uint32_t>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    if (layout)
        *layout = where;
    return out;
}

}  // namespace nTestFiles
