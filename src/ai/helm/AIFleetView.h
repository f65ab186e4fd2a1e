#pragma once
// What the helm reads of its captain's fleet group: the leader, whether a member is
// active, its stance and its formation slot. The fleet group implements it; the helm
// never owns it.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

namespace nAI {

class tAIFleetView {
public:
    virtual ~tAIFleetView() = default;
    // The leader's ship id; -1 none.
    virtual int32_t GetLeader() const = 0;
    virtual bool IsActive(int32_t ship) const = 0;
    // 0 to 3.
    virtual int32_t GetStance(int32_t ship) const = 0;
    // The member's slot for the leader standing at leaderPosition.
    virtual tVector3 GetFormationPosition(int32_t ship, const tVector3& leaderPosition) const = 0;
};

}  // namespace nAI
