#pragma once
// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, nothing
// reflected and no final xor; the caller supplies the start value (0xFFFFFFFF for
// class names and data files, which makes it CRC-32/MPEG-2).
#include <cstdint>
#include <string>

class tCRC32 {
public:
    static constexpr uint32_t kPolynomial = 0x04C11DB7u;

    tCRC32() = default;
    virtual ~tCRC32() = default;

    // A count of 0 or less returns start.
    uint32_t Update(uint32_t start, const void* data, int32_t count) const;

    // The CRC of the whole file, or 0 when the path is empty, the file does not
    // open or fewer bytes could be read than its size.
    uint32_t FileCRC(const std::string& path, uint32_t start) const;
};
