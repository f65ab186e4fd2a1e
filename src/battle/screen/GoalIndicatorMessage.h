#pragma once
// The mission scripts' goal-indicator message (77) on the head-up display: every machine
// runs it, so each shows the same goal arrows. The ship's indicator is shown or hidden;
// when shown, its goal becomes the named ship's position now or, for the goal -1, the
// mission map's point in the battle frame. Presentation only. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <functional>
#include <optional>

class tEntityMgr;
struct tNetMsg_kSetGoalIndicator;

namespace tState_Namespace_Tactical {

class tHud3D;

// The battle frame's point of a mission map cell (column, row); none without a map.
using tMapPointToFrame = std::function<std::optional<tVector3>(int16_t column, int16_t row)>;

// An id that names no ship changes nothing; without a map point the goal point stays.
void HandleSetGoalIndicator(const tNetMsg_kSetGoalIndicator& message, tHud3D& hud, tEntityMgr& entities,
                            const tMapPointToFrame& mapPointToFrame);

}  // namespace tState_Namespace_Tactical
