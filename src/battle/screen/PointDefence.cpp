/*
 * Switches a ship's beam weapons in and out of point defence by one walk over the weapon places,
 * and answers the current state from the ship's flag instead of asking the weapons.
 */
#include "battle/screen/PointDefence.h"

#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>

namespace tState_Namespace_Tactical {
namespace {

bool LeavesPointDefence(const tBaseWeapon& weapon)
{
    return std::ranges::find(kPointDefenceOffTypes, weapon.GetKind()) != kPointDefenceOffTypes.end();
}

template <class tVisit>
void ForEachBeam(tShipSystems& systems, tVisit visit)
{
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
        if (tBaseWeapon* weapon = systems.GetWeapon(index); weapon != nullptr && weapon->IsLumenarKind())
            visit(*weapon);
}

}  // namespace

void SetPointDefence(tEntityShip& ship, bool on)
{
    // The flag goes first, so a ship without a system set still keeps the choice.
    ship.SetPointDefenceFlag(on);
    tShipSystems* systems = ship.GetSystems();
    if (systems == nullptr)
        return;
    // Switching off gives a beam of kind 33 mode 13, while a beam of kind 35 keeps the mode it
    // has.
    ForEachBeam(*systems, [on](tBaseWeapon& weapon) {
        if (on)
            weapon.SetFiringMode(kPointDefenceMode);
        else if (LeavesPointDefence(weapon))
            weapon.SetFiringMode(kPointDefenceOffMode);
    });
}

bool IsPointDefenceOn(const tEntityShip& ship)
{
    return ship.GetPointDefenceFlag();
}

}  // namespace tState_Namespace_Tactical
