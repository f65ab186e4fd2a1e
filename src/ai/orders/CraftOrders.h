#pragma once
// The orders a carrier gives one of its launched fighters or shuttles, all of priority
// 10, handed to give one by one in the order they are to be taken: 0 overrun the target,
// then combat style kill; 1 defend the target and 2 defend the carrier's ship (alert
// range 10, leash range 25; the target names the ship to defend); 3 snipe the target,
// then combat style kill; 4 disengage (selector 0). Any other order gives none.
#include "ai/orders/Commands.h"

#include <cstdint>

namespace nAI {

inline constexpr int32_t kCraftOrderPriority = 10;
inline constexpr float kCraftDefendAlertRange = 10.0f;
inline constexpr float kCraftDefendLeashRange = 25.0f;

// give(const tShipCommand&) for each order; answers how many it gave.
template <class tGive>
int32_t GiveCraftOrders(int32_t order, int32_t targetId, tGive&& give)
{
    switch (order) {
    case 0:
        give(tCommandTacticOverrun(targetId, kCraftOrderPriority));
        give(tCommandCombatStyleKill(kCraftOrderPriority));
        return 2;
    case 1:
    case 2:
        give(tCommandHelmDefendEntity(kCraftOrderPriority, targetId, kCraftDefendAlertRange, kCraftDefendLeashRange));
        return 1;
    case 3:
        give(tCommandTacticSnipe(targetId, kCraftOrderPriority));
        give(tCommandCombatStyleKill(kCraftOrderPriority));
        return 2;
    case 4:
        give(tCommandDisengage(0, kCraftOrderPriority));
        return 1;
    default:
        return 0;
    }
}

}  // namespace nAI
