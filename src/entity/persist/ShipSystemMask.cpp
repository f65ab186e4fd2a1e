/*
 * Moves a ship's state into the snapshot and back by running the damage, stores and officer steps
 * in that order. The forms that take an id or a class name find or build a ship and end in
 * CaptureShip or ApplyToShip, where the null and validity tests sit. Capturing is what marks the
 * snapshot valid, and applying requires that mark and a matching class name.
 */
#include "entity/persist/ShipSystemMask.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/TextCase.h"

#include <memory>

tShipSystemMask::tShipSystemMask() = default;

tShipSystemMask::tShipSystemMask(const tDamageState* damage, const tStoresState* stores, const tOfficerList* officers,
                                 int32_t race)
    : fRace(race)
{
    // fValid is still 0 afterwards, so ApplyToShip does nothing with this snapshot until a ship
    // has been captured.
    SetParts(damage, stores, officers);
}

void tShipSystemMask::SetParts(const tDamageState* damage, const tStoresState* stores, const tOfficerList* officers)
{
    // Each record is judged alone: a bad stores record leaves the old stores in place while good
    // damage is still taken.
    if (damage != nullptr && damage->IsValid())
        fDamage = *damage;
    if (stores != nullptr && stores->IsValid())
        fStores = *stores;
    if (officers != nullptr && officers->IsValid())
        fOfficers = *officers;
}

void tShipSystemMask::GetParts(tDamageState* damage, tStoresState* stores, tOfficerList* officers) const
{
    if (damage != nullptr)
        *damage = fDamage;
    if (stores != nullptr)
        *stores = fStores;
    if (officers != nullptr)
        *officers = fOfficers;
}

void tShipSystemMask::CaptureShip(tEntityShip* ship)
{
    if (ship == nullptr)
        return;
    fValid = 1;
    fClassName = ship->GetClassName();
    fRace = ship->GetRace();
    CaptureDamage(*ship);
    CaptureStores(*ship);
    CaptureOfficers(*ship);
}

void tShipSystemMask::CaptureShipByID(int32_t id)
{
    CaptureShipByID(EntityMgr(), id);
}

void tShipSystemMask::CaptureShipByID(const tEntityMgr& manager, int32_t id)
{
    CaptureShip(tEntityShip::Of(manager.GetShip(id)));
}

void tShipSystemMask::ApplyToShip(tEntityShip* ship)
{
    // The null test stands first because the class name is read from the ship.
    if (ship == nullptr || !IsValid() || !nPlatform::EqualNoCase(fClassName, ship->GetClassName()))
        return;
    ApplyDamage(*ship);
    ApplyStores(*ship);
    ApplyOfficers(*ship);
}

void tShipSystemMask::ApplyToShipByID(int32_t id)
{
    ApplyToShipByID(EntityMgr(), id);
}

void tShipSystemMask::ApplyToShipByID(const tEntityMgr& manager, int32_t id)
{
    ApplyToShip(tEntityShip::Of(manager.GetShip(id)));
}

void tShipSystemMask::CaptureClassDefaults(const char* className, const char* shipName)
{
    CaptureClassDefaults(EntityMgr(), ShipSpecManager(), className, shipName);
}

void tShipSystemMask::CaptureClassDefaults(tEntityMgr& manager, const tShipSpecManager& table, const char* className,
                                           const char* shipName)
{
    tShipSpecs spec;
    if (!table.FindSpec(className, spec))
        return;
    // kSnapshotShipID binds the ship to the machine-local generator before it is built.
    std::unique_ptr<tEntityShip> ship(CreateShipFromSpec(manager, spec, kSnapshotShipID, false, shipName, 0));
    // The snapshot copies what it needs, so the temporary ship can be deleted when the pointer
    // goes out of scope.
    CaptureShip(ship.get());
}
