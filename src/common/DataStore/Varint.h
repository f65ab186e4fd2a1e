#pragma once
// The field stream's variable-length integers on plain bytes: the stream's own varint
// operations and the binary field cursors (BinaryFields.h) encode and decode through
// these. Inline: a row of integer fields is a run of them.
//   signed    six bits and the sign (0x40) in the first byte, seven bits in each
//             further one; 0x80 marks a byte that another follows;
//   unsigned  seven bits per byte, least significant group first.
// A decode takes at most kVarintBytes bytes and stops at the end of the bytes, so a
// varint cut off gives what its bytes hold.
#include <cstdint>

namespace nVarint {

inline constexpr uint32_t kVarintBytes = 5;

// Writes the value's bytes at out (room for kVarintBytes); answers how many.
inline uint32_t PutSigned(uint8_t* out, int32_t value)
{
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const uint8_t sign = value < 0 ? 0x40 : 0x00;
    if (magnitude < 64) {
        out[0] = static_cast<uint8_t>(magnitude | sign);
        return 1;
    }
    out[0] = static_cast<uint8_t>((magnitude & 63) | 0x80 | sign);
    uint32_t rest = magnitude >> 6;
    uint32_t count = 1;
    while (rest >= 128) {
        out[count++] = static_cast<uint8_t>((rest & 127) | 0x80);
        rest >>= 7;
    }
    out[count++] = static_cast<uint8_t>(rest);
    return count;
}

inline uint32_t PutUnsigned(uint8_t* out, uint32_t value)
{
    uint32_t count = 0;
    while (value >= 128) {
        out[count++] = static_cast<uint8_t>((value & 127) | 0x80);
        value >>= 7;
    }
    out[count++] = static_cast<uint8_t>(value);
    return count;
}

// Reads a varint from [in, end); answers how many bytes it took, 0 (value unchanged)
// when there are none.
inline uint32_t GetSigned(const uint8_t* in, const uint8_t* end, int32_t& value)
{
    if (in >= end)
        return 0;
    uint8_t byte = in[0];
    const bool negative = (byte & 0x40) != 0;
    uint32_t magnitude = byte & 63;
    uint32_t count = 1;
    for (uint32_t shift = 6; (byte & 0x80) != 0 && count < kVarintBytes && in + count < end; shift += 7) {
        byte = in[count++];
        magnitude += static_cast<uint32_t>(byte & 127) << shift;
    }
    value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return count;
}

inline uint32_t GetUnsigned(const uint8_t* in, const uint8_t* end, uint32_t& value)
{
    if (in >= end)
        return 0;
    uint8_t byte = in[0];
    uint32_t result = byte & 127;
    uint32_t count = 1;
    for (uint32_t shift = 7; (byte & 0x80) != 0 && count < kVarintBytes && in + count < end; shift += 7) {
        byte = in[count++];
        result += static_cast<uint32_t>(byte & 127) << shift;
    }
    value = result;
    return count;
}

}  // namespace nVarint
