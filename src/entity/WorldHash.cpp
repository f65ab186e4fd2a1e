/*
 * Makes one pass over the manager's entity list, feeding a single tWorldHasher, then adds the
 * tractor clumps and the team relations. The parts argument decides how much of each entity goes
 * in, so two results compare only when both calls were given the same parts.
 */
#include "entity/WorldHash.h"

#include "entity/Entity.h"
#include "entity/EntityMgr.h"
#include "entity/EntityNeighbours.h"
#include "entity/EntityServices.h"
#include "entity/EntityShip.h"
#include "entity/EntityShipHash.h"
#include "entity/PhysicalEntity.h"
#include "entity/WorldHasher.h"

uint64_t WorldStateHash(const tEntityMgr& manager, uint32_t parts)
{
    tWorldHasher hash;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        if (!entity->fIsAlive || entity->OnlyDraws())
            continue;
        hash.Add(entity->GetClassType());
        hash.Add(entity->fClassification);
        hash.Add(entity->fProperties);
        hash.Add(entity->GetTeam());
        const tPhysicalEntity* physical = tPhysicalEntity::Of(entity);
        const tEntityShip* ship = tEntityShip::Of(entity);
        if (physical != nullptr) {
            // A ship's health is its set's total, which the driving machine's repairs
            // raise between the health broadcasts: the other machines see it only then.
            if (ship == nullptr)
                hash.Add(physical->GetHealth());
            hash.Add(physical->GetMaxHealth());
            hash.Add(physical->GetTractoredByID());
            // The count goes in ahead of the ids, so that lists of different length feed different
            // values.
            hash.Add(physical->Tractored().Count());
            for (int32_t i = 0; i < physical->Tractored().Count(); ++i)
                hash.Add(physical->Tractored()[i]);
            hash.Add(physical->GetTractorClump());
        }
        if (ship != nullptr)
            HashShip(hash, *ship, parts);
        entity->HashState(hash);
        // Skips only this entity's motion; the clumps and teams after the loop are hashed either
        // way.
        if ((parts & kWorldHashMotion) == 0)
            continue;
        hash.Add(entity->GetPosition());
        if (physical != nullptr) {
            // X fills the low 16 bits and Y the high ones: 0x1234 and 0x0001 give 0x00011234.
            hash.Add(static_cast<uint32_t>(physical->GetRotX()) | static_cast<uint32_t>(physical->GetRotY()) << 16);
            hash.Add(static_cast<uint32_t>(physical->GetRotZ()));
            hash.Add(physical->GetVelocity());
        }
    }
    if (const tEntityTractorClumps* clumps = manager.Services().fTractorClumps)
        clumps->AddToHash(hash);
    const tEntityTeams* teams = manager.Services().fTeams;
    for (int32_t a = 0; teams != nullptr && a < kTeamCount; ++a) {
        if (!teams->Exists(a))
            continue;
        hash.Add(a);
        // Both directions count, since a relation need not be mutual; b is not tested for
        // existence.
        for (int32_t b = 0; b < kTeamCount; ++b)
            hash.Add(teams->Relation(a, b));
    }
    return hash.Value();
}
