#pragma once
// Integers to and from their little-endian bytes, whatever the host's order and
// whatever the alignment of the bytes. Every file and wire format is read and written
// through these, field by field. Inline and by memcpy, so that a field is one load or
// store on a little-endian host.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace nPlatform {

template <class T>
inline void PutLittleEndian(uint8_t* bytes, T value)
{
    static_assert(std::is_integral_v<T>);
    using tUnsigned = std::make_unsigned_t<T>;
    const auto bits = static_cast<tUnsigned>(value);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &bits, sizeof bits);
    } else {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

template <class T>
inline T GetLittleEndian(const uint8_t* bytes)
{
    static_assert(std::is_integral_v<T>);
    using tUnsigned = std::make_unsigned_t<T>;
    tUnsigned bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, bytes, sizeof bits);
    } else {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits = static_cast<tUnsigned>(bits | static_cast<tUnsigned>(static_cast<tUnsigned>(bytes[i]) << (8 * i)));
    }
    return static_cast<T>(bits);
}

}  // namespace nPlatform
