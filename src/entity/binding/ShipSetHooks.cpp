/*
 * Answers the entity core's tractor calls by looking up the ship's own tractor each time, so
 * nothing is cached between calls. Bind places this object in the manager's services and Unbind
 * takes it out again.
 */
#include "entity/binding/ShipSetHooks.h"

#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/TractorSystem.h"

namespace {

tTractorSystem* TractorOf(tPhysicalEntity& entity)
{
    const tEntityShip* ship = tEntityShip::Of(&entity);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetTractor() : nullptr;
}

}  // namespace

tShipSetHooks::~tShipSetHooks()
{
    Unbind();
}

void tShipSetHooks::Bind()
{
    fManager.Services().fShipSystems = this;
    fBound = true;
}

void tShipSetHooks::Unbind()
{
    if (!fBound)
        return;
    tEntityServices& services = fManager.Services();
    // Hooks that another object has bound since then stay in place.
    if (services.fShipSystems == this)
        services.fShipSystems = nullptr;
    fBound = false;
}

int32_t tShipSetHooks::TractorMode(tPhysicalEntity& ship)
{
    const tTractorSystem* tractor = TractorOf(ship);
    return tractor != nullptr ? tractor->GetTractorMode() : -1;
}

void tShipSetHooks::StopTractor(tPhysicalEntity& ship)
{
    tTractorSystem* tractor = TractorOf(ship);
    if (tractor == nullptr)
        return;
    // A lock on 3584 with 3584 gone from Tractored() takes the first branch; no lock, or 3584
    // still held, takes the second.
    if (tractor->IsLocked() && !ship.Tractored().Contains(tractor->GetLockTarget()))
        tractor->HoldReleased();
    else
        tractor->SetOffLine();
}

void tShipSetHooks::DecoyChanged(tPhysicalEntity&, int32_t) {}
