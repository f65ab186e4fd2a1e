/*
 * Folds the live entities that do more than draw, and then the world's shared relations, into one
 * 64-bit number, or into one number per entity and one for the world. Both entry points walk the
 * manager's list in its own order and share IsHashed, HashEntity and HashWorld, so the separate
 * parts cover the same fields as the whole. The accumulator depends on order: moving an Add call,
 * or adding one, changes the result, so compared machines must run the same sequence.
 */
#include "entity/core/WorldHash.h"

#include "entity/binding/EntityNeighbours.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/core/PhysicalIdList.h"
#include "entity/core/WorldHasher.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/EntityShipHash.h"
#include "network/msg/NetEntityIds.h"

int32_t HashedEntityID(const tEntityMgr& manager, int32_t id)
{
    // A machine-local or drawn entity has this machine's own id: no held id names it.
    if (nEntityIds::IsMadeHereID(id))
        return -1;
    const tEntity* entity = manager.GetEntity(id);
    return entity != nullptr && entity->fIsAlive ? id : -1;
}

void AddHeldEntityIDs(tWorldHasher& hash, const tEntityMgr& manager, const tPhysicalIdList& ids)
{
    AddHeldEntityIDs(hash, manager, ids.Count(), [&ids](int32_t i) { return ids[i]; });
}

namespace {

// What the hash holds of one live entity that is not only drawn.
void HashEntity(tWorldHasher& hash, const tEntityMgr& manager, tEntity* entity, uint32_t parts)
{
    hash.Add(entity->GetClassType());
    hash.Add(entity->fClassification);
    hash.Add(entity->fProperties);
    hash.Add(entity->GetTeam());
    // A null from either cast leaves that group of fields out, so entities of different kinds add
    // different numbers of words.
    const tPhysicalEntity* physical = tPhysicalEntity::Of(entity);
    const tEntityShip* ship = tEntityShip::Of(entity);
    if (physical != nullptr) {
        // A ship's health is its set's, which the driving machine alone repairs.
        if (ship == nullptr)
            hash.Add(physical->GetHealth());
        hash.Add(physical->GetMaxHealth());
        hash.Add(HashedEntityID(manager, physical->GetTractoredByID()));
        AddHeldEntityIDs(hash, manager, physical->Tractored());
        hash.Add(physical->GetTractorClump());
    }
    if (ship != nullptr)
        HashShip(hash, *ship, parts);
    // The parts go on to HashShip and HashState as well, so the motion bit reaches further than
    // the early return below.
    entity->HashState(hash, parts);
    if ((parts & kWorldHashMotion) == 0)
        return;
    hash.Add(entity->GetPosition());
    if (physical != nullptr) {
        // Each angle is cast before the shift, so Y moves up by 16 as unsigned bits and shares a
        // word with X; Z gets its own.
        hash.Add(static_cast<uint32_t>(physical->GetRotX()) | static_cast<uint32_t>(physical->GetRotY()) << 16);
        hash.Add(static_cast<uint32_t>(physical->GetRotZ()));
        hash.Add(physical->GetVelocity());
    }
}

bool IsHashed(const tEntity* entity)
{
    return entity->fIsAlive && !entity->OnlyDraws();
}

// The tractor clumps and the relations between the teams that exist.
void HashWorld(tWorldHasher& hash, const tEntityMgr& manager)
{
    if (const tEntityTractorClumps* clumps = manager.Services().fTractorClumps)
        clumps->AddToHash(hash);
    const tEntityTeams* teams = manager.Services().fTeams;
    for (int32_t a = 0; teams != nullptr && a < kTeamCount; ++a) {
        if (!teams->Exists(a))
            continue;
        // The team's number goes in ahead of its relations, so the same relations held by another
        // team hash differently. The inner loop does not ask whether b exists: each existing team
        // adds its number and kTeamCount relations.
        hash.Add(a);
        for (int32_t b = 0; b < kTeamCount; ++b)
            hash.Add(teams->Relation(a, b));
    }
}

}  // namespace

uint64_t WorldStateHash(const tEntityMgr& manager, uint32_t parts)
{
    tWorldHasher hash;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (IsHashed(entity))
            HashEntity(hash, manager, entity, parts);
    HashWorld(hash, manager);
    return hash.Value();
}

std::vector<tWorldHashPart> WorldStateHashParts(const tEntityMgr& manager, uint32_t parts)
{
    std::vector<tWorldHashPart> list;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        if (!IsHashed(entity))
            continue;
        // A fresh hasher for each entity keeps a difference in one from spreading to those after
        // it, as it would in the single running hash.
        tWorldHasher hash;
        HashEntity(hash, manager, entity, parts);
        list.push_back({entity->fID, entity->GetClassType(), hash.Value()});
    }
    tWorldHasher world;
    HashWorld(world, manager);
    // Added even when no entity was hashed, so the list has at least this entry and it is the
    // last.
    list.push_back({tWorldHashPart::kWorldPart, 0, world.Value()});
    return list;
}
