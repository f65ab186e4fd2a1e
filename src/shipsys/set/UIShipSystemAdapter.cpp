/*
 * Copies kind, health, maximum and weapon flag out of a ship system and hands them to the panel
 * view together, at construction and each refresh.
 */
#include "shipsys/set/UIShipSystemAdapter.h"

#include "shipsys/set/IndividualShipSystem.h"

namespace {

tShipSystemReadings ReadSystem(const tIndividualShipSystem& system)
{
    return tShipSystemReadings{system.GetKind(), system.GetHealth(), system.GetMaxHealth(), system.IsWeapon()};
}

}  // namespace

tUIShipSystemAdapter::tUIShipSystemAdapter(const tIndividualShipSystem& system) : fSystem(system)
{
    mSetReadings(ReadSystem(system));
}

void tUIShipSystemAdapter::mRefresh()
{
    mSetReadings(ReadSystem(fSystem));
}
