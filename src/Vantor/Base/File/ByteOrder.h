#pragma once
// The engine's byte-order probe: true only on a host that stores numbers most
// significant byte first.
#include <bit>

constexpr bool IsBigEndianHost()
{
    return std::endian::native == std::endian::big;
}
