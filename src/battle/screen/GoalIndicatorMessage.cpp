/*
 * Applies one goal-indicator message to the ship it names: first the shown flag, then the goal
 * point, taken either from another ship or from a map cell.
 */
#include "battle/screen/GoalIndicatorMessage.h"

#include "battle/screen/Hud3D.h"
#include "entity/core/EntityMgr.h"
#include "network/msg/NetMsgScript.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tState_Namespace_Tactical {
namespace nGoalIndicatorMessage {

constexpr int32_t kMapPointGoal = -1;

// Saturates instead of wrapping: column 40000 becomes 32767, where a bare cast would give -25536.
int16_t MapCoordinate(int32_t value)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace nGoalIndicatorMessage

void HandleSetGoalIndicator(const tNetMsg_kSetGoalIndicator& message, tHud3D& hud, tEntityMgr& entities,
                            const tMapPointToFrame& mapPointToFrame)
{
    using namespace nGoalIndicatorMessage;
    tEntity* ship = entities.GetShip(message.fShipId);
    if (ship == nullptr)
        return;
    const bool shown = message.fShow != 0;
    hud.SetGoalIndicatorShown(shown, ship);
    // Hiding leaves the ship's old goal point in place.
    if (!shown)
        return;
    if (message.fTarget != kMapPointGoal) {
        hud.SetGoalEntity(message.fTarget, ship);
        return;
    }
    // An empty std::function would throw when called.
    if (!mapPointToFrame)
        return;
    if (const std::optional<tVector3> point =
            mapPointToFrame(MapCoordinate(message.fColumn), MapCoordinate(message.fRow)))
        hud.SetGoalPoint(*point, ship);
}

}  // namespace tState_Namespace_Tactical
