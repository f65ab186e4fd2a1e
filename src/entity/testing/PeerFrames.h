#pragma once
// Test support for two-peer battles: counting the frames a peer ran or dropped. Not used
// by the programs.
#include <cstdint>
#include <utility>
#include <vector>

namespace nEntityTest {

// How many of (id, sender) the list of a peer's frames holds.
inline int32_t CountFrames(const std::vector<std::pair<int32_t, int32_t>>& frames, int32_t id, int32_t sender)
{
    int32_t count = 0;
    for (const auto& [frameID, frameSender] : frames)
        count += frameID == id && frameSender == sender ? 1 : 0;
    return count;
}

}  // namespace nEntityTest
