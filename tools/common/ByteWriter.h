#pragma once
// Appending a number's little-endian bytes to a growing file image, the way every tool
// writes its formats: field by field.
#include "platform/LittleEndian.h"

#include <cstdint>
#include <vector>

namespace nTools {

template <class T>
void Append(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    nPlatform::PutLittleEndian(bytes, value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace nTools
