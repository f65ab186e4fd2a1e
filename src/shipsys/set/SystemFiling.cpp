/*
 * Puts systems and mount weapons into a set's list, table and weapon view, which must agree on
 * each index. A ready system is filed as it comes, while a mount's weapon is first made by the
 * registered maker. The checks come before any filing, so a refused mount leaves all three
 * unchanged.
 */
#include "shipsys/set/SystemFiling.h"

#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemKind.h"

void FileSystem(const tSystemFiling& filing, int32_t index, tIndividualShipSystem* system)
{
    filing.fTable[index] = system;
    // A plain system has no weapon side, so an earlier weapon pointer must not remain: index 59
    // clears view entry 10.
    if (tShipSystems::IsWeaponIndex(index))
        filing.fWeapons[index - tShipSystems::kFirstWeaponIndex] = nullptr;
    system->SetOwner(&filing.fOwner);
    filing.fList.InsertByPriority(system);
}

tWeaponMaker::tMade FileMountWeapon(const tSystemFiling& filing, int32_t kind, int32_t elements, int32_t arcCode,
                                    int32_t index, uint8_t shots)
{
    tWeaponMaker* maker = GetWeaponMaker();
    if (!nSystemKind::IsWeapon(kind) || !tShipSystems::IsWeaponIndex(index) || maker == nullptr)
        return {};
    const tWeaponMaker::tMade made = maker->Make(&filing.fOwner, kind, elements, arcCode, index, shots);
    if (made.fSystem == nullptr || made.fWeapon == nullptr)
        return {};
    made.fSystem->SetOwner(&filing.fOwner);
    filing.fList.InsertByPriority(made.fSystem);
    made.fSystem->SetKind(kind);
    maker->SetSystemTableIndex(*made.fWeapon, index);
    filing.fTable[index] = made.fSystem;
    filing.fWeapons[index - tShipSystems::kFirstWeaponIndex] = made.fWeapon;
    return made;
}
