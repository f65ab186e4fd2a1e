/*
 * Computes a CRC-32 over memory or a file, eight bytes per step, through tables built at compile
 * time. Update keeps no state: what one call returns is the start value for the next. FileCRC
 * relies on that to run a file through it piece by piece.
 */
#include "common/DataStore/CRC32.h"

#include "platform/FileAccess.h"

#include <array>

namespace {

constexpr int kSlices = 8;
using tTables = std::array<std::array<uint32_t, 256>, kSlices>;

// Table 0 is the byte-wise table; table k advances a byte through k more zero bytes,
// so eight bytes are folded in per step with the same result as byte by byte.
constexpr tTables MakeTables()
{
    tTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) != 0 ? (c << 1) ^ tCRC32::kPolynomial : c << 1;
        tables[0][i] = c;
    }
    // With i = 1: tables[0][1] is 0x04C11DB7, so tables[1][1] is 0xC11DB700 ^ tables[0][4]
    // (0x130476DC) = 0xD219C1DC.
    for (int k = 1; k < kSlices; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] << 8) ^ tables[0][tables[k - 1][i] >> 24];
    return tables;
}

constexpr tTables kTables = MakeTables();

constexpr std::size_t kFileBlock = 32768;

}  // namespace

uint32_t tCRC32::Update(uint32_t start, const void* data, int32_t count) const
{
    if (count <= 0)
        return start;
    const auto* p = static_cast<const uint8_t*>(data);
    std::size_t n = static_cast<std::size_t>(count);
    uint32_t crc = start;
    const auto& t = kTables;
    while (n >= 8) {
        // The register overlaps only the first four bytes, so just those are mixed with it. p[0]
        // still has seven bytes behind it and takes table 7; p[7] has none and takes table 0.
        const uint32_t high = crc ^ (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        crc = t[7][high >> 24] ^ t[6][(high >> 16) & 0xFF] ^ t[5][(high >> 8) & 0xFF] ^ t[4][high & 0xFF] ^ t[3][p[4]] ^
              t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        n -= 8;
    }
    // The last 0 to 7 bytes, one at a time.
    while (n-- > 0)
        crc = (crc << 8) ^ t[0][((crc >> 24) ^ *p++) & 0xFF];
    return crc;
}

uint32_t tCRC32::FileCRC(const std::string& path, uint32_t start) const
{
    if (path.empty())
        return 0;
    uint32_t crc = start;
    const nPlatform::tReadResult read =
        nPlatform::ReadFilePieces(path, kFileBlock, [&](const uint8_t* piece, size_t size) {
            crc = Update(crc, piece, static_cast<int32_t>(size));
        });
    return read && read.fBytesRead == read.fSizeAtOpen ? crc : 0;
}
