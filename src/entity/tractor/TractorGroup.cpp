/*
 * Keeps two records of membership in step: the id list here and the clump number on each entity.
 * Add and Remove write both, and Clear resets the entities before it drops the list.
 * ComputeVelocity reads the list and stores one velocity for the group. Entities are looked up by
 * id at each use, so a member that has ended is passed over.
 */
#include "entity/tractor/TractorGroup.h"

#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"

#include <algorithm>

namespace {

tPhysicalEntity* PhysicalOf(tEntityMgr& manager, int32_t id)
{
    return tPhysicalEntity::Of(manager.GetEntity(id));
}

}  // namespace

void tTractorGroup::Add(int32_t id)
{
    tPhysicalEntity* entity = PhysicalOf(fManager, id);
    // An entity with another group's index is accepted and its index overwritten, so the caller
    // must clear that other group first.
    if (entity == nullptr || entity->GetTractorClump() == fIndex || Contains(id))
        return;
    if (fMembers.size() == fMembers.capacity())
        fMembers.reserve(fMembers.capacity() + kIdStep);
    fMembers.push_back(id);
    entity->SetTractorClump(fIndex);
}

void tTractorGroup::Remove(int32_t id)
{
    const auto last = std::find(fMembers.rbegin(), fMembers.rend(), id);
    if (last == fMembers.rend())
        return;
    // A reverse iterator's base lies one past its element, so one step further gives the element
    // itself.
    fMembers.erase(std::next(last).base());
    if (tPhysicalEntity* entity = PhysicalOf(fManager, id))
        entity->SetTractorClump(-1);
}

bool tTractorGroup::Contains(int32_t id) const
{
    return std::find(fMembers.begin(), fMembers.end(), id) != fMembers.end();
}

void tTractorGroup::Clear()
{
    for (auto member = fMembers.rbegin(); member != fMembers.rend(); ++member)
        if (tPhysicalEntity* entity = PhysicalOf(fManager, *member))
            entity->SetTractorClump(-1);
    std::vector<int32_t>().swap(fMembers);
}

void tTractorGroup::ComputeVelocity(float step)
{
    float total = 0.0f;
    tVector3 sum{0, 0, 0};
    bool fixed = false;
    for (auto member = fMembers.rbegin(); member != fMembers.rend(); ++member) {
        tEntity* entity = fManager.GetEntity(*member);
        if (tEntityShip* ship = tEntityShip::Of(entity)) {
            if (ship->GetTurnMode() == 7 || ship->GetTurnMode() == 8)
                fixed = true;
            tVector3 motion{0, 0, 0};
            ship->FlightStep(motion, step);
            const float mass = ship->GetMass();
            sum += motion * mass;
            total += mass;
        } else if (tPhysicalEntity* body = tPhysicalEntity::Of(entity)) {
            // A body adds mass but no motion: a ship of mass 40 moving 2 with a body of mass 40
            // gives 80 / 80 = 1.
            total += body->GetMass();
        }
    }
    // An empty group has no mass to divide by and stands still.
    if (total == 0.0f || fixed)
        fVelocity = {0, 0, 0};
    else
        fVelocity = sum * (1.0f / total);
}
