/*
 * Turns a specification code into a weapon fitted to its mount: the creator found for the code
 * builds it from its row, then the mount's own values are laid over it.
 */
#include "weapons/WeaponFactory.h"

#include "weapons/BaseWeapon.h"
#include "weapons/WeaponCreator.h"

tBaseWeapon* tWeaponMgr::CreateWeapon(tShipSystems* owner, std::string_view code, int32_t elements, int32_t arcCode,
                                      int32_t mountSlot, int32_t shots)
{
    const tWeaponCreator* creator = tWeaponCreator::Find(code);
    if (creator == nullptr)
        return nullptr;
    tBaseWeapon* weapon = creator->Create(owner, shots);
    if (weapon == nullptr)
        return nullptr;
    // The index counts from zero: two elements give 1.
    weapon->SetLastElementIndex(elements - 1);
    // The arcs replace the damage priority that the offset then adds to.
    weapon->SetArcCode(arcCode);
    weapon->AddKindOffset();
    weapon->SetMountID(mountSlot);
    weapon->SetReadyCount(0);
    return weapon;
}
