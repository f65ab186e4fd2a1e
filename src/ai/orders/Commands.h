#pragma once
// The seventeen concrete orders. Entity ids are the entity manager's, -1 for none;
// fAlertRange is in tens of world units.
#include "CORE/vxr3d/math/Vector3.h"
#include "ai/orders/ShipCommand.h"

#include <array>
#include <cstdint>

class tSequencePart;

namespace nAI {

// An order about one entity, given as (entity id, priority).
template <class tDerived, uint32_t kCode>
class tTargetedCommand : public tClonedAs<tDerived, tShipCommand> {
public:
    tTargetedCommand(int32_t targetId, int32_t priority)
        : tClonedAs<tDerived, tShipCommand>(kCode, priority, false),
          fTargetID(targetId)
    {
    }
    bool operator==(const tTargetedCommand&) const = default;

    int32_t fTargetID;
};

// An action without fields of its own, given its priority.
template <class tDerived, uint32_t kCode>
class tPlainAction : public tClonedAs<tDerived, tShipAction> {
public:
    explicit tPlainAction(int32_t priority) : tClonedAs<tDerived, tShipAction>(kCode, priority) {}
    bool operator==(const tPlainAction&) const = default;
};

class tCommandHelmPatrol final : public tClonedAs<tCommandHelmPatrol, tShipCommand> {
public:
    static constexpr uint8_t kMaxWaypoints = 10;

    // Keeps at most kMaxWaypoints of the points (none for a negative count or no array).
    tCommandHelmPatrol(int32_t priority, float alertRange, int32_t waypointCount, const tVector3* waypoints);
    bool operator==(const tCommandHelmPatrol&) const = default;

    float fAlertRange;
    uint8_t fWaypointCount;
    // The slots past the count hold (0, 0, 0).
    std::array<tVector3, kMaxWaypoints> fWaypoints{};
};

class tCommandHalt final : public tClonedAs<tCommandHalt, tShipCommand> {
public:
    explicit tCommandHalt(int32_t priority) : tClonedAs(kCommandHalt, priority, false) {}
    bool operator==(const tCommandHalt&) const = default;
};

class tCommandDestination final : public tClonedAs<tCommandDestination, tShipCommand> {
public:
    tCommandDestination(const tVector3& destination, uint8_t flag, int32_t priority)
        : tClonedAs(kCommandDestination, priority, false),
          fDestination(destination),
          fDestinationFlag(flag)
    {
    }
    bool operator==(const tCommandDestination&) const = default;

    tVector3 fDestination;
    // Kept and copied; no receiver reads it.
    uint8_t fDestinationFlag;
};

class tCommandDisengage final : public tClonedAs<tCommandDisengage, tShipCommand> {
public:
    tCommandDisengage(uint32_t selector, int32_t priority)
        : tClonedAs(kCommandDisengage, priority, false),
          fSelector(selector)
    {
    }
    bool operator==(const tCommandDisengage&) const = default;

    // 0 from the craft controls, 1 for a captain's own withdrawal, a script's value;
    // every value is handled alike.
    uint32_t fSelector;
};

class tCommandSetSpeed final : public tClonedAs<tCommandSetSpeed, tShipAction> {
public:
    tCommandSetSpeed(uint32_t speed, int32_t priority) : tClonedAs(kCommandSetSpeed, priority), fSpeed(speed) {}
    bool operator==(const tCommandSetSpeed&) const = default;

    // Carried as a word; no receiver reads it.
    uint32_t fSpeed;
};

class tCommandHelmFollowEntity final : public tClonedAs<tCommandHelmFollowEntity, tShipCommand> {
public:
    tCommandHelmFollowEntity(int32_t entityId, int32_t priority)
        : tClonedAs(kCommandHelmFollowEntity, priority, false),
          fEntityID(entityId)
    {
    }
    bool operator==(const tCommandHelmFollowEntity&) const = default;

    int32_t fEntityID;
};

class tCommandHelmDefendEntity final : public tClonedAs<tCommandHelmDefendEntity, tShipCommand> {
public:
    // An alert range of exactly -1.0 leaves both ranges to the captain (fRangesUnset 1).
    tCommandHelmDefendEntity(int32_t priority, int32_t entityId, float alertRange, float leashRange);
    bool operator==(const tCommandHelmDefendEntity&) const = default;

    // With fRangesUnset, draws the alert range 150 + 50 r and the leash range by the
    // captain's aggression: above 0 50 + 50 r, below 0 150 + 150 r, 0 100 + 100 r (a
    // fresh r in [0, 1) for each, from the caller's machine-local generator).
    void ChooseRanges(int32_t aggression, tSequencePart& random);

    int32_t fEntityID;
    float fAlertRange;
    // The distance from the defended entity beyond which a chase is given up.
    float fLeashRange;
    uint8_t fRangesUnset;
};

class tCommandHelmMoveObject final : public tClonedAs<tCommandHelmMoveObject, tShipCommand> {
public:
    tCommandHelmMoveObject(int32_t priority, int32_t objectId, const tVector3& destination)
        : tClonedAs(kCommandHelmMoveObject, priority, false),
          fObjectID(objectId),
          fDestination(destination)
    {
    }
    bool operator==(const tCommandHelmMoveObject&) const = default;

    int32_t fObjectID;
    tVector3 fDestination;
};

class tCommandClearCurrentOrders final : public tClonedAs<tCommandClearCurrentOrders, tShipCommand> {
public:
    static constexpr int32_t kPriority = 10;

    explicit tCommandClearCurrentOrders(uint8_t clearContacts)
        : tClonedAs(kCommandClearCurrentOrders, kPriority, false),
          fClearContacts(clearContacts)
    {
    }
    bool operator==(const tCommandClearCurrentOrders&) const = default;

    uint8_t fClearContacts;
};

class tCommandHelmFireProbe final : public tClonedAs<tCommandHelmFireProbe, tShipAction> {
public:
    tCommandHelmFireProbe(int32_t priority, int32_t targetId)
        : tClonedAs(kCommandHelmFireProbe, priority),
          fTargetID(targetId)
    {
    }
    bool operator==(const tCommandHelmFireProbe&) const = default;

    int32_t fTargetID;
};

class tCommandWeaponsFireAtTarget final
    : public tTargetedCommand<tCommandWeaponsFireAtTarget, kCommandWeaponsFireAtTarget> {
public:
    using tTargetedCommand::tTargetedCommand;
    bool operator==(const tCommandWeaponsFireAtTarget&) const = default;
};

class tCommandCombatStyleKill final : public tPlainAction<tCommandCombatStyleKill, kCommandCombatStyleKill> {
public:
    using tPlainAction::tPlainAction;
    bool operator==(const tCommandCombatStyleKill&) const = default;
};

class tCommandCombatStyleCapture final : public tPlainAction<tCommandCombatStyleCapture, kCommandCombatStyleCapture> {
public:
    using tPlainAction::tPlainAction;
    bool operator==(const tCommandCombatStyleCapture&) const = default;
};

class tCommandCombatStyleDisable final : public tPlainAction<tCommandCombatStyleDisable, kCommandCombatStyleDisable> {
public:
    using tPlainAction::tPlainAction;
    bool operator==(const tCommandCombatStyleDisable&) const = default;
};

class tCommandTacticOverrun final : public tTargetedCommand<tCommandTacticOverrun, kCommandTacticOverrun> {
public:
    using tTargetedCommand::tTargetedCommand;
    bool operator==(const tCommandTacticOverrun&) const = default;
};

class tCommandTacticSnipe final : public tTargetedCommand<tCommandTacticSnipe, kCommandTacticSnipe> {
public:
    using tTargetedCommand::tTargetedCommand;
    bool operator==(const tCommandTacticSnipe&) const = default;
};

class tCommandAttackTillDead final : public tTargetedCommand<tCommandAttackTillDead, kCommandAttackTillDead> {
public:
    using tTargetedCommand::tTargetedCommand;
    bool operator==(const tCommandAttackTillDead&) const = default;
};

}  // namespace nAI
