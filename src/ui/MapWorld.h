#pragma once
// What the tactical 2D map asks of the battle world: the player's ship, the entities in
// the world's list order, the two corners of the map edge, and three orders for the
// player's ship. src/entity binds it to a battle world (where the orders go as messages
// from the machine that drives the ship); unbound, the map shows nothing and orders
// nothing. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/specs/EntityBits.h"

#include <cstdint>
#include <span>

struct tMapEntity {
    int32_t fId = -1;
    // The entity's classification bits.
    tEntityClassification fClassification = 0;
    bool fShip = false;
    int32_t fHullType = -1;
    int32_t fRace = 0;
    int32_t fIntelligenceLevel = 0;
    // From the 16-bit heading.
    float fHeadingDegrees = 0.0f;
    tVector3 fPosition{};
};

class tMapWorld {
public:
    virtual ~tMapWorld() = default;
    // The local player's ship; false without one.
    virtual bool PlayerShip(int32_t& id, tVector3& position) const = 0;
    // Every entity of the world in list order; valid until the next call.
    virtual std::span<const tMapEntity> Entities() = 0;
    // The map edge's corners; (0, 0, 0) until set.
    virtual tVector3 EdgeCornerA() const = 0;
    virtual tVector3 EdgeCornerB() const = 0;
    // Orders for the player's ship.
    virtual void SelectTarget(int32_t target) = 0;
    virtual void MoveTo(const tVector3& point) = 0;
    virtual void MoveInDirection(int16_t heading) = 0;
};

// The bound world; null when none is.
tMapWorld* MapWorld();
void SetMapWorld(tMapWorld* world);
