#pragma once
// Test and fuzz support: where the chunks of a .mod file lie, so that tests can damage
// a compiled model at a known field.
#include "fx/ModelFormat.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nModelBytes {

struct tChunkAt {
    uint32_t fTag = 0;
    size_t fHeader = 0;  // offset of the tag
    size_t fStart = 0;   // offset of the payload
    uint32_t fLength = 0;
};

inline uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at)
{
    return nPlatform::GetLittleEndian<uint32_t>(&bytes[at]);
}
inline void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    nPlatform::PutLittleEndian<uint32_t>(&bytes[at], value);
}
inline void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    nPlatform::PutLittleEndian<uint16_t>(&bytes[at], value);
}

// Every chunk of a well-formed file in file order: "MDLS" first, its children, and the
// children of each "MOD0" after it.
inline std::vector<tChunkAt> Walk(const std::vector<uint8_t>& bytes)
{
    std::vector<tChunkAt> chunks;
    auto walk = [&](auto& self, size_t at, size_t end) -> void {
        while (at + 8 <= end) {
            tChunkAt chunk{Get32(bytes, at), at, at + 8, Get32(bytes, at + 4)};
            chunks.push_back(chunk);
            if (chunk.fTag == nModelFormat::kTagModel)
                self(self, chunk.fStart + nModelFormat::kModelHeaderSize, chunk.fStart + chunk.fLength);
            else if (chunk.fTag == nModelFormat::kTagLevel)
                self(self, chunk.fStart + nModelFormat::kLevelHeaderSize, chunk.fStart + chunk.fLength);
            at = (chunk.fStart + chunk.fLength + 3) & ~size_t{3};
        }
    };
    walk(walk, 0, bytes.size());
    return chunks;
}

// The index-th chunk with the tag.
inline tChunkAt Find(const std::vector<uint8_t>& bytes, uint32_t tag, int index = 0)
{
    for (const tChunkAt& chunk : Walk(bytes))
        if (chunk.fTag == tag && index-- == 0)
            return chunk;
    return {};
}

}  // namespace nModelBytes
