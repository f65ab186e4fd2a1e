#pragma once
// The start of the fuzz targets of one system's stream: the bytes after the first (at
// most a block of them) read as the system's stream under the flags, its depth
// restored after; a read past what was written traps.
#include "common/DataStore/FieldStream.h"
#include "shipsys/set/IndividualShipSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nFuzz {

inline void ReadSystemInput(tIndividualShipSystem& system, const uint8_t* data, std::size_t size, uint32_t flags,
                            uint32_t blockSize)
{
    const uint32_t mode = (flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u;
    const auto length = static_cast<uint32_t>(std::min<std::size_t>(size - 1, blockSize));
    std::vector<uint8_t> block(blockSize, 0);
    std::copy(data + 1, data + 1 + length, block.begin());
    tFieldStream in(block.data(), blockSize);
    in.SetWriteLength(length);
    const int32_t depth = in.GetDepth();
    if (ReadSystemHeader(in, flags, mode) == system.GetUniqueID())
        system.ReadStream(in, flags);
    while (in.GetDepth() > depth)
        in.DecreaseDepth();
    if (in.GetReadPosition() > in.GetWritePosition())
        __builtin_trap();
}

}  // namespace nFuzz
