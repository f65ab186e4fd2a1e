#pragma once
// The systems, weapons and officers of a system set by the ship snapshot's entries: the
// 25 fixed systems of the damage state (by the set's role getters), the 25 weapon
// mounts (the set's weapon table) and the seven officer posts. Null for an entry the set
// has nothing for, or outside the entries.
#include <cstdint>

class tBaseWeapon;
class tIndividualShipSystem;
class tOfficerSystem;
class tShipSystems;

namespace nSnapshotEntries {

// Weapon types 0 to 24 keep an arc; 25 to 34 are the drone racks.
constexpr bool KeepsArc(int32_t weaponType)
{
    return weaponType >= 0 && weaponType <= 24;
}
constexpr bool IsDroneRackType(int32_t weaponType)
{
    return weaponType >= 25 && weaponType <= 34;
}

tIndividualShipSystem* SystemEntry(tShipSystems& set, int32_t entry);
tIndividualShipSystem* WeaponEntry(tShipSystems& set, int32_t mount);
// The mount's system as a weapon.
tBaseWeapon* WeaponAt(tShipSystems& set, int32_t mount);
tOfficerSystem* OfficerEntry(tShipSystems& set, int32_t post);

}  // namespace nSnapshotEntries
