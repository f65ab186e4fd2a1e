#pragma once
// tAIContact: the AI's record of a target: the entity, its team, the priority it is
// pursued with and whether a designation assigned it to a captain. Shared by the
// admiral, the captains and their officers.
#include <cstdint>

namespace nAI {

struct tAIContact {
    int32_t fTargetID = -1;
    int32_t fTeam = -1;
    int32_t fPriority = 0;
    uint8_t fAssigned = 0;

    bool IsEmpty() const { return fTargetID == -1; }
    bool operator==(const tAIContact&) const = default;
};

}  // namespace nAI
