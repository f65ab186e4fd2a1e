#pragma once
// A ship specification read from an input as a create-ship message carries it: the
// first byte picks text or binary, then up to 480 bytes of the named-field stream.
#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipSpecs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nFuzz {

inline constexpr uint32_t kSpecMessageBytes = 480;

// The stream form the first byte picks (the input is not empty).
inline uint32_t SpecMessageForm(const uint8_t* data)
{
    return (data[0] & 1) != 0 ? tFieldStream::kText : 0;
}

inline void ReadSpecMessage(const uint8_t* data, std::size_t size, tShipSpecs& spec)
{
    std::vector<uint8_t> block(data + 1, data + std::min<std::size_t>(size, kSpecMessageBytes + 1));
    tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
    stream.SetWriteLength(static_cast<uint32_t>(block.size()));
    spec.Stream(stream, SpecMessageForm(data));
}

}  // namespace nFuzz
