#pragma once
// Test support: the reflected CRC-32 worked bit by bit from its polynomial, to check the
// accumulator and the checksums built on it against.
#include <cstdint>
#include <vector>

namespace nPlatform {

inline uint32_t BitwiseCrc32(const std::vector<uint8_t>& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

}  // namespace nPlatform
