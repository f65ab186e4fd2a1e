/*
 * Decides by its command code whether an order is well formed. OrderFault compares the action flag
 * with the real class, then switches on the code; each case casts the order to the class that code
 * belongs to and, where it has points, ranges or entity ids, checks those. The first failing check
 * returns a constant string that is passed straight up, so the caller has nothing to free, and
 * null means no fault.
 */
#include "ai/orders/OrderChecks.h"

#include "ai/orders/Commands.h"
#include "network/msg/NetEntityIds.h"

#include <cmath>

namespace nAI {

namespace {

constexpr const char* kBadId = "an entity id outside the entity table";
constexpr const char* kBadPoint = "a point that is not finite";
constexpr const char* kBadRange = "a range that is not finite";

bool IsIdOrNone(int32_t id)
{
    // The "none" id is tested apart from the table's ids, so -1 passes while -2 and 16384 are
    // refused.
    return id == nEntityIds::kNoEntity || nEntityIds::IsEntityId(id);
}

const char* IdFault(int32_t id)
{
    return IsIdOrNone(id) ? nullptr : kBadId;
}

const char* PatrolFault(const tCommandHelmPatrol& order)
{
    if (!std::isfinite(order.fAlertRange))
        return kBadRange;
    // The count is a plain field of the order, so the second bound keeps the index below
    // kMaxWaypoints whatever the count says. Points past the count are not looked at, and a count
    // of 0 checks none.
    for (uint8_t i = 0; i < order.fWaypointCount && i < tCommandHelmPatrol::kMaxWaypoints; ++i)
        if (!order.fWaypoints[i].mIsFinite())
            return kBadPoint;
    return nullptr;
}

const char* DefendFault(const tCommandHelmDefendEntity& order)
{
    // Only finiteness is asked: a range of -1 passes here and is replaced by ChooseRanges when the
    // order becomes current.
    if (!std::isfinite(order.fAlertRange) || !std::isfinite(order.fLeashRange))
        return kBadRange;
    return IdFault(order.fEntityID);
}

const char* MoveObjectFault(const tCommandHelmMoveObject& order)
{
    if (!order.fDestination.mIsFinite())
        return kBadPoint;
    return IdFault(order.fObjectID);
}

// The order as its code's class, checked by fault; a code on another class is refused.
template <class tOrder, class tFault>
const char* AsClass(const tShipCommand& order, tFault fault)
{
    // fCommand can be written by anyone, so the code alone does not prove the class. The checked
    // cast must come before fault reads fields that another class would not have.
    const auto* typed = dynamic_cast<const tOrder*>(&order);
    if (typed == nullptr)
        return "a command code of another order class";
    return fault(*typed);
}

template <class tOrder>
const char* AsClass(const tShipCommand& order)
{
    return AsClass<tOrder>(order, [](const tOrder&) -> const char* { return nullptr; });
}

template <class tOrder>
const char* TargetOf(const tShipCommand& order)
{
    return AsClass<tOrder>(order, [](const tOrder& typed) { return IdFault(typed.fTargetID); });
}

}  // namespace

const char* OrderFault(const tShipCommand& order)
{
    // Both sides are reduced to bool, so any nonzero flag counts as set.
    if ((order.fIsAction != 0) != (dynamic_cast<const tShipAction*>(&order) != nullptr))
        return "an action flag its class does not have";
    switch (order.fCommand) {
    case kCommandHelmPatrol:
        return AsClass<tCommandHelmPatrol>(order, PatrolFault);
    case kCommandHalt:
        return AsClass<tCommandHalt>(order);
    case kCommandDestination:
        return AsClass<tCommandDestination>(order, [](const tCommandDestination& typed) {
            return typed.fDestination.mIsFinite() ? nullptr : kBadPoint;
        });
    case kCommandDisengage:
        return AsClass<tCommandDisengage>(order);
    case kCommandSetSpeed:
        return AsClass<tCommandSetSpeed>(order);
    case kCommandHelmFollowEntity:
        return AsClass<tCommandHelmFollowEntity>(
            order, [](const tCommandHelmFollowEntity& typed) { return IdFault(typed.fEntityID); });
    case kCommandHelmDefendEntity:
        return AsClass<tCommandHelmDefendEntity>(order, DefendFault);
    case kCommandHelmMoveObject:
        return AsClass<tCommandHelmMoveObject>(order, MoveObjectFault);
    case kCommandClearCurrentOrders:
        return AsClass<tCommandClearCurrentOrders>(order);
    case kCommandHelmFireProbe:
        return TargetOf<tCommandHelmFireProbe>(order);
    case kCommandWeaponsFireAtTarget:
        return TargetOf<tCommandWeaponsFireAtTarget>(order);
    case kCommandCombatStyleKill:
        return AsClass<tCommandCombatStyleKill>(order);
    case kCommandCombatStyleCapture:
        return AsClass<tCommandCombatStyleCapture>(order);
    case kCommandCombatStyleDisable:
        return AsClass<tCommandCombatStyleDisable>(order);
    case kCommandTacticOverrun:
        return TargetOf<tCommandTacticOverrun>(order);
    case kCommandTacticSnipe:
        return TargetOf<tCommandTacticSnipe>(order);
    case kCommandAttackTillDead:
        return TargetOf<tCommandAttackTillDead>(order);
    default:
        return "a command code outside the order table";
    }
}

}  // namespace nAI
