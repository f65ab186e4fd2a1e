#pragma once
// The world-state hash: what every machine of a battle keeps alike, folded into one
// number per frame, so that peers fed the same messages can be compared. Per live entity
// in list order: its kind code, classification and property bits, team, health (not a
// ship's: its set's, which the driving machine alone repairs between the set's state
// broadcasts) and its maximum and tractor links, for a ship its identity and target and
// a squadron's strength (HashShip); then the relations between the teams that exist.
// With kMotion also each entity's position, angles and velocity, bit for bit, a ship's
// flight-model state and a seeker's direction and velocity (it steers at its target as
// each machine holds it; tEntity::HashState adds them among the seeker's other fields).
//
// Left out: entity ids (a machine's fresh ids for what it alone makes differ), dead
// entities (one machine moved them to a contact point before they died) and what only
// draws (tEntity::OnlyDraws). Session peers hash without kMotion, as ship copies follow
// corrections timed on each machine's wall clock; peers on one test clock with it.
#include "entity/core/WorldHasher.h"

#include <cstdint>
#include <vector>

class tEntityMgr;
class tPhysicalIdList;

enum : uint32_t {
    kWorldHashState = 0,
    kWorldHashMotion = 0x1,
};

uint64_t WorldStateHash(const tEntityMgr& manager, uint32_t parts);

// The hash's parts, to find where two machines differ: each hashed entity's share on a
// hash of its own (its id and kind beside it), in list order, then the world's (the
// tractor clumps and the teams' relations) with the id kWorldPart.
struct tWorldHashPart {
    static constexpr int32_t kWorldPart = -1;
    int32_t fID = 0;
    int32_t fKind = 0;
    uint64_t fHash = 0;
};
std::vector<tWorldHashPart> WorldStateHashParts(const tEntityMgr& manager, uint32_t parts);

// An entity id that an entity holds (a target, a mine's layer, a tractor link) as the
// hash counts it: -1 when the entity has ended, dead or no longer in the world. The
// machine that drives an entity ends it at once, the others when its kill message runs
// after their step; each takes it out of its world at the end of a step, not of the
// same one, so what lets go of an entity once it is out of the world lets go in
// different steps on different machines. By the time a frame is hashed every machine
// knows of the end, so the ended id counts alike everywhere.
int32_t HashedEntityID(const tEntityMgr& manager, int32_t id);
// A list of count held ids, the i-th idAt(i): how many of them have not ended, then those
// in list order.
template <class tIdAt>
void AddHeldEntityIDs(tWorldHasher& hash, const tEntityMgr& manager, int32_t count, tIdAt idAt)
{
    int32_t held = 0;
    for (int32_t i = 0; i < count; ++i)
        held += HashedEntityID(manager, idAt(i)) >= 0 ? 1 : 0;
    hash.Add(held);
    for (int32_t i = 0; i < count; ++i)
        if (const int32_t id = HashedEntityID(manager, idAt(i)); id >= 0)
            hash.Add(id);
}
// The same over a physical entity's id list.
void AddHeldEntityIDs(tWorldHasher& hash, const tEntityMgr& manager, const tPhysicalIdList& ids);
