#pragma once
// The engine's byte-order helpers: the probe is true only on a host that stores numbers
// most significant byte first; the swaps reverse a value's bytes in place.
#include <bit>
#include <cstdint>

constexpr bool IsBigEndianHost()
{
    return std::endian::native == std::endian::big;
}

constexpr void SwapBytes16(uint16_t& value)
{
    value = static_cast<uint16_t>((value >> 8) | (value << 8));
}

constexpr void SwapBytes32(uint32_t& value)
{
    value = (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}
