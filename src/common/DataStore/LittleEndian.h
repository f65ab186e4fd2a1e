#pragma once
// Unsigned integers to and from their little-endian bytes, whatever the host's order.
#include <cstddef>
#include <cstdint>

namespace nDataStore {

template <class T>
void PutLittleEndian(uint8_t* bytes, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <class T>
T GetLittleEndian(const uint8_t* bytes)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | static_cast<T>(static_cast<T>(bytes[i]) << (8 * i)));
    return value;
}

}  // namespace nDataStore
