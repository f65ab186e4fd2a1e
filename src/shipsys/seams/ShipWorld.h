#pragma once
// The entities around a ship as its systems and weapons ask them: one facts record per
// entity (ShipEntityFacts.h), the geometry between entities, and what a decision does
// to them. Each operation says what its answer is (alike / driven / local as in
// ShipClocks.h). Every operation is pure: a binding that forgets one does not compile.
// The craft orders are the AI hub's, which binds them in the game; until then the
// game's binding drops them and says so.
#include "CORE/vxr3d/math/Vector3.h"
#include "shipsys/seams/ShipEntityFacts.h"

#include <cstdint>
#include <string>
#include <vector>

class tShipWorld {
public:
    virtual ~tShipWorld() = default;

    // alike (but fControlledHere, fSystems): what is known of the entity of that id.
    virtual tShipEntityFacts Facts(int32_t id) const = 0;
    // alike: the same record without a ship's health (fHealth 0 for a ship: it is the sum
    // over all the ship's systems), for the questions that never read it.
    virtual tShipEntityFacts BriefFacts(int32_t id) const = 0;
    // alike: the class name of the ship of that id (empty for none).
    virtual std::string GetEntityClassName(int32_t id) const = 0;

    // alike: strict line of sight between two entities: no blocking entity on the line.
    virtual bool HasStrictLineOfSight(int32_t fromID, int32_t toID) const = 0;
    // alike: the distance between the hulls of two entities (-1.0 when either is missing).
    virtual float GetSurfaceDistance(int32_t a, int32_t b) const = 0;
    // alike: the bearing of one entity from another (8192 units to the turn, from the
    // first entity's heading).
    virtual uint16_t GetRelativeBearing(int32_t from, int32_t to) const = 0;
    // alike: some live fired entity of that weapon type has the entity as its target.
    virtual bool IsEntityChasedByWeaponType(int32_t id, int32_t weaponType) const = 0;
    // alike: the entities the spatial grid finds within radius of a position, in its order.
    virtual void QueryNeighbours(const tVector3& position, float radius, std::vector<int32_t>& found) const = 0;

    // driven: a fresh entity ID from the sender's block (-1 for none).
    virtual int32_t NextFreeID() = 0;
    // driven: damage sent to any entity (its driver sends it to every machine): the
    // target, the attacker, the direction it comes from (8192 units to the turn), the
    // points, the seed the deciding machine drew and the damage kind.
    virtual void SendDamageToEntity(int32_t targetID, int32_t attackerID, uint16_t direction, int32_t amount,
                                    uint32_t seed, uint8_t kind) = 0;
    // driven: ends an entity on every machine in the same frame: its kill goes out, and the
    // entity ends where the kill runs, here as on the other machines.
    virtual void DestroyEntity(int32_t id) = 0;
    // driven: an order of a carrier to one of its craft: 0 overrun, 1 defend the target,
    // 2 defend the ship, 3 snipe, 4 come back; the target is the entity the order names
    // (-1 none).
    struct tCraftOrder {
        int32_t fOrder = 0;
        int32_t fCraftID = -1;
        int32_t fTargetID = -1;
        bool operator==(const tCraftOrder&) const = default;
    };
    virtual void OrderCraft(const tCraftOrder& order) = 0;
    // driven: the craft leaves the battle through its ship's death (quiet: no explosion);
    // only its driving machine ends it, the others learn it from the kill.
    virtual void EndCraft(int32_t id, bool quiet) = 0;
};
