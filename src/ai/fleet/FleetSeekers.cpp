// The guided seekers of a fleet group: the capacity of the members' sensors, the
// lock-on rolls that keep each seeker guided, and the seekers lost.
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/SensorGroupSystem.h"

#include <algorithm>

namespace nAI {

namespace {

// Gives null when the entity is no ship, has no systems or has no sensor group, so callers test a
// single pointer.
tSensorGroupSystem* SensorsOf(tEntity* entity)
{
    const tEntityShip* ship = tEntityShip::Of(entity);
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    return systems != nullptr ? systems->GetSensorGroup() : nullptr;
}

}  // namespace

// True means that the id named a physical entity, not that it is still listed: with a capacity of
// 0 the new seeker is dropped before the return.
bool tFleetGroup::AddSeeker(int32_t id)
{
    const bool added = id != -1 && tPhysicalEntity::Of(fAI.Entities().GetEntity(id)) != nullptr;
    if (added)
        fSeekers.push_back(id);
    DropOverCapacity();
    return added;
}

uint16_t tFleetGroup::GetFreeSeekerCapacity() const
{
    // Signed, so that 3 seekers against a capacity of 2 give -1 and then 0 instead of wrapping to
    // a huge count.
    const int32_t free = static_cast<int32_t>(fSeekerCapacity) - static_cast<int32_t>(fSeekers.size());
    return free > 0 ? static_cast<uint16_t>(free) : 0;
}

// Only the machine that controls the seeker deals the damage; the callers take the id off the list
// either way.
void tFleetGroup::DamageSeeker(int32_t id)
{
    tEntityMgr& entities = fAI.Entities();
    tPhysicalEntity* seeker = tPhysicalEntity::Of(entities.GetEntity(id));
    if (seeker != nullptr && entities.IsControlledLocally(id))
        seeker->DealDamage(fLeaderID, 0, kSeekerDamage, 0, 0);
}

void tFleetGroup::DropOverCapacity()
{
    while (fSeekers.size() > fSeekerCapacity) {
        const int32_t oldest = fSeekers.front();
        fSeekers.erase(fSeekers.begin());
        if (fPresentation != nullptr) {
            fPresentation->PlaySound("MissileLost", kLostVolume);
            fPresentation->SubmitVoice(kLostVoiceEvent);
        }
        DamageSeeker(oldest);
    }
}

// The controller is asked first, then the others in fleet order, and the first yes ends the
// search. They share one draw sequence, so another order can change later results.
bool tFleetGroup::SomeSensorHolds(int32_t seekerID, int32_t controller)
{
    tEntityMgr& entities = fAI.Entities();
    const tEntity* seeker = entities.GetEntity(seekerID);
    const int32_t target = seeker != nullptr ? seeker->GetTargetID() : -1;
    tSequencePart& draws = fAI.Random().Sequence();
    if (tSensorGroupSystem* sensors = SensorsOf(entities.GetEntity(controller));
        sensors != nullptr && sensors->CanHoldLockOn(target, draws))
        return true;
    for (const tShipEntry& entry : fShips) {
        if (entry.fShipID == controller)
            continue;
        tSensorGroupSystem* sensors = SensorsOf(entities.GetEntity(entry.fShipID));
        if (sensors != nullptr && sensors->CanHoldLockOn(target, draws))
            return true;
    }
    return false;
}

void tFleetGroup::UpdateSeekers()
{
    tEntityMgr& entities = fAI.Entities();
    int32_t capacity = 0;
    int32_t controller = -1;
    int32_t bestRating = 0;
    for (const tShipEntry& entry : fShips) {
        const tSensorGroupSystem* sensors = SensorsOf(entities.GetEntity(entry.fShipID));
        if (sensors == nullptr)
            continue;
        capacity += sensors->GetDroneControl();
        const int32_t rating = sensors->GetSensorRating();
        // The test for -1 lets the first ship with sensors win even at a rating of 0; on equal
        // ratings the earlier ship stays.
        if (controller == -1 || rating > bestRating) {
            controller = entry.fShipID;
            bestRating = rating;
        }
    }
    // Clamped before the narrowing to 16 bits: a sum of 70000 would otherwise wrap to 4464.
    fSeekerCapacity = static_cast<uint16_t>(std::clamp(capacity, 0, 65535));
    bool dropped = false;
    for (auto it = fSeekers.begin(); it != fSeekers.end();) {
        if (entities.GetEntity(*it) == nullptr) {
            it = fSeekers.erase(it);
            continue;
        }
        // After one loss the remaining seekers stay without a roll, so an update loses at most one
        // this way.
        if (dropped || SomeSensorHolds(*it, controller) || fAI.Random().NextFraction() > kDropChance) {
            ++it;
            continue;
        }
        DamageSeeker(*it);
        it = fSeekers.erase(it);
        dropped = true;
    }
    // Comes last, so that seekers erased above have freed their places before the oldest are
    // pushed out.
    DropOverCapacity();
}

}  // namespace nAI
