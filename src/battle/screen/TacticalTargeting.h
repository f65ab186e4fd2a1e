#pragma once
// What the targeting and ship selection commands read: the entity list in its own
// order, what each entity is to the player's ship and the held keys. The commands change no target themselves: every
// change is a select-target message to the player's ship that every machine runs. Main thread only.
#include "entity/specs/TeamRelation.h"

#include <cstdint>

class tEntityMgr;

namespace tState_Namespace_Tactical {

class tTargetingWorld {
public:
    static constexpr int32_t kHiddenVisibility = 13;

    virtual ~tTargetingWorld() = default;
    // -1 without a player's ship.
    virtual int32_t PlayerShipId() const = 0;
    // The entity list: its first and last IDs and the neighbours of an entity; -1 past
    // either end or for an ID that names no entity.
    virtual int32_t FirstId() const = 0;
    virtual int32_t LastId() const = 0;
    virtual int32_t NextId(int32_t id) const = 0;
    virtual int32_t PreviousId(int32_t id) const = 0;
    virtual bool Exists(int32_t id) const = 0;
    virtual bool IsShip(int32_t id) const = 0;
    // Classification bit 8.
    virtual bool IsPlanet(int32_t id) const = 0;
    virtual bool IsWeapon(int32_t id) const = 0;
    // Entity property bit 2.
    virtual bool IsTargetable(int32_t id) const = 0;
    virtual bool HasWarpedOut(int32_t id) const = 0;
    virtual int32_t TargetOf(int32_t id) const = 0;
    // How well the player's ship perceives the ship (13: hidden).
    virtual int32_t VisibilityToPlayer(int32_t id) const = 0;
    // The relation of the entity's team to the player's ship's team.
    virtual int32_t RelationToPlayer(int32_t id) const = 0;
    virtual float SurfaceDistanceToPlayer(int32_t id) const = 0;
    // A ship the player may jump to: one of the player's ship's team, with a bridge
    // group that has not been captured, and no fighter or shuttle.
    virtual bool IsJumpableTeamShip(int32_t id) const = 0;
    virtual bool IsShiftDown() const = 0;
    virtual bool IsKeyDown(int32_t key) const = 0;
    // The first entity the cycling of the kind accepts, from start (inclusive) towards
    // the list's end in the direction (1 or more: forwards); -1 when none.
    virtual int32_t FindCandidate(int32_t start, int32_t direction, int32_t kind) const;
};

// The targeting world of an entity manager, its teams and the state manager's keys.
class tEntityTargetingWorld final : public tTargetingWorld {
public:
    explicit tEntityTargetingWorld(const tEntityMgr& manager) : fManager(manager) {}
    int32_t PlayerShipId() const override;
    int32_t FirstId() const override;
    int32_t LastId() const override;
    int32_t NextId(int32_t id) const override;
    int32_t PreviousId(int32_t id) const override;
    bool Exists(int32_t id) const override;
    bool IsShip(int32_t id) const override;
    bool IsPlanet(int32_t id) const override;
    bool IsWeapon(int32_t id) const override;
    bool IsTargetable(int32_t id) const override;
    bool HasWarpedOut(int32_t id) const override;
    int32_t TargetOf(int32_t id) const override;
    int32_t VisibilityToPlayer(int32_t id) const override;
    int32_t RelationToPlayer(int32_t id) const override;
    float SurfaceDistanceToPlayer(int32_t id) const override;
    bool IsJumpableTeamShip(int32_t id) const override;
    bool IsShiftDown() const override;
    bool IsKeyDown(int32_t key) const override;
    // The same walk on the entities themselves.
    int32_t FindCandidate(int32_t start, int32_t direction, int32_t kind) const override;

private:
    const tEntityMgr& fManager;
};

// Relations 1 to 3 count as friendly; the hostile ones are IsHostile's
// (entity/specs/TeamRelation.h).
constexpr bool IsFriendlyRelation(int32_t relation)
{
    return relation >= kRelationSameTeam && relation <= kRelationFriendly;
}

// The kinds of the cycling and nearest searches.
enum : int32_t {
    kTargetAnyKind = 0,
    kTargetAnyShip = 1,
    kTargetFriendlyShip = 2,
    kTargetHostileShip = 3,
    kTargetSeekingWeapon = 4,
    kTargetSeekingWeaponNoSelect = 5
};

// The cycling's test of a candidate that is not the player's ship: targetable, and by
// kind any entity that is no ship or a visible ship (0), a visible ship (1), a visible
// friendly (2) or hostile (3) ship; other kinds accept nothing. The visibility and the
// relation are asked only when needed.
template <class tVisibility, class tRelation>
bool AcceptsCycleCandidate(int32_t kind, bool targetable, bool ship, tVisibility visibility, tRelation relation)
{
    if (!targetable)
        return false;
    const bool visible = ship && visibility() < tTargetingWorld::kHiddenVisibility;
    switch (kind) {
    case kTargetAnyKind:
        return !ship || visible;
    case kTargetAnyShip:
        return visible;
    case kTargetFriendlyShip:
        return visible && IsFriendlyRelation(relation());
    case kTargetHostileShip:
        return visible && IsHostile(relation());
    default:
        return false;
    }
}

}  // namespace tState_Namespace_Tactical
