#pragma once
// Writing a zip archive in memory: local headers with the data as given, the central
// directory and the end record, with the real CRC-32 of each entry's bytes and time and
// date 0, so that the same entries always give the same bytes. The data is never packed:
// the method is written as given, so entries other than stored ones (method 0) carry
// the caller's packed bytes. This is the one writer of the zip layout that tZipArchive
// reads; the data tools and the tests both build their archives with it.
#include <cstdint>
#include <string>
#include <vector>

namespace nZipWriter {

// One entry. The sizes written are the data's length unless the uncompressed size is
// given.
struct tEntry {
    std::string fName;
    std::vector<uint8_t> fData;
    uint16_t fMethod = 0;
    int64_t fUncompressedSize = -1;
};

// Where the writer put things, for tests that damage archives.
struct tLayout {
    std::vector<uint32_t> fLocalHeaders;
    std::vector<uint32_t> fCentralHeaders;
    uint32_t fDirectoryOffset = 0;
    uint32_t fEndRecord = 0;
};

// The archive's bytes in out (replaced). False, with out empty and why in error, when
// the entries do not fit the format: more than 65,535 entries, a name or the comment
// longer than 65,535 bytes, or an archive of 4 GiB or more.
bool Write(const std::vector<tEntry>& entries, const std::string& comment, std::vector<uint8_t>& out,
           std::string& error, tLayout* layout = nullptr);

// The reflected CRC-32 (polynomial 0xEDB88320) that zip headers carry.
uint32_t Crc32(const uint8_t* data, size_t size);

}  // namespace nZipWriter
