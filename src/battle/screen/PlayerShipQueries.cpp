/*
 * Answers questions about the player's ship, fetching it from the entity manager on each call and
 * keeping no pointer. The system queries go through mSystems, which folds a missing entity, an
 * entity that is no ship and a ship without systems into one null.
 */
#include "battle/screen/PlayerShipQueries.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/TransporterSystem.h"

bool tPlayerShipQueries::HasPlayerShip() const
{
    return fManager.GetPlayerShip() != nullptr;
}

float tPlayerShipQueries::SurfaceDistanceToPoint(const tVector3& point) const
{
    return fManager.SurfaceDistanceToPoint(fManager.GetPlayerShip(), point);
}

tShipSystems* tPlayerShipQueries::mSystems() const
{
    tEntity* entity = fManager.GetPlayerShip();
    tEntityShip* ship = entity != nullptr ? entity->AsShipObject() : nullptr;
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

bool tPlayerShipQueries::IsTransporterReady() const
{
    tShipSystems* systems = mSystems();
    const tTransporterSystem* transporters = systems != nullptr ? systems->GetTransporters() : nullptr;
    return transporters != nullptr && transporters->AnyTransporterReady();
}

std::optional<int32_t> tPlayerShipQueries::WeaponsOfficerItemCount() const
{
    tShipSystems* systems = mSystems();
    tWeaponsOfficerSystem* officer = systems != nullptr ? systems->GetWeaponsOfficer() : nullptr;
    // An empty result means that there is no weapons officer to ask, which a caller can tell apart
    // from an officer with a count of 0.
    if (officer == nullptr)
        return std::nullopt;
    return officer->GetTransporterBombs();
}
