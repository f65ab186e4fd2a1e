#include "weapons/FactoryWeaponMaker.h"

#include "entity/specs/SpecCodes.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"
#include "weapons/WeaponFactory.h"

namespace {

tFactoryWeaponMaker gMaker;
// Registered while the program's static objects are made; the set's slot is
// constant-initialised, so the order of the libraries does not matter.
[[maybe_unused]] const bool gRegistered = (SetWeaponMaker(&gMaker), true);

}  // namespace

tWeaponMaker::tMade tFactoryWeaponMaker::Make(tShipSystems* owner, int32_t kind, int32_t elements, int32_t arcCode,
                                              int32_t index, uint8_t shots)
{
    const char* code = WeaponCodeName(kind);
    if (code == nullptr)
        return {};
    tBaseWeapon* weapon = tWeaponMgr::CreateWeapon(owner, code, elements, arcCode, index, shots);
    return {weapon, weapon};
}

void tFactoryWeaponMaker::SetSystemTableIndex(tBaseWeapon& weapon, int32_t index)
{
    weapon.SetSystemTableIndex(index);
}

int32_t tFactoryWeaponMaker::GetArcCode(const tBaseWeapon& weapon)
{
    return weapon.GetArcCode();
}

bool tFactoryWeaponMaker::IsReady(const tBaseWeapon& weapon)
{
    return weapon.IsReady();
}

int32_t tFactoryWeaponMaker::GetDamagePriority(const tBaseWeapon& weapon)
{
    return weapon.GetDamagePriority();
}

bool tFactoryWeaponMaker::IsBearingInArc(const tBaseWeapon& weapon, int16_t bearing)
{
    return weapon.IsBearingInArc(bearing);
}

void tFactoryWeaponMaker::SetNumberOfRacks(tBaseWeapon& weapon, int32_t racks)
{
    if (auto* rack = dynamic_cast<tDroneRack*>(&weapon))
        rack->SetNumberOfRacks(racks);
}

void tFactoryWeaponMaker::SetReloadMultiple(tBaseWeapon& weapon, int32_t multiple)
{
    if (auto* rack = dynamic_cast<tDroneRack*>(&weapon); rack != nullptr && multiple >= 0 && multiple <= 255)
        rack->SetReloadMultiple(static_cast<uint8_t>(multiple));
}

bool tFactoryWeaponMaker::GetDroneBytes(const tBaseWeapon& weapon, uint8_t& first, uint8_t& second)
{
    return weapon.GetDroneBytes(first, second);
}

void tFactoryWeaponMaker::AddDroneReloads(tBaseWeapon& weapon, int32_t count)
{
    if (auto* rack = dynamic_cast<tDroneRack*>(&weapon))
        rack->SetReloads(rack->GetReloads() + count);
}

bool tFactoryWeaponMaker::IsSelected(const tBaseWeapon& weapon)
{
    return weapon.IsSelected();
}

int32_t tFactoryWeaponMaker::Fire(tBaseWeapon& weapon, bool all)
{
    return weapon.Fire(all);
}

void tFactoryWeaponMaker::SetTargetID(tBaseWeapon& weapon, int32_t target)
{
    weapon.SetTargetID(target);
}

bool tFactoryWeaponMaker::IsTargetInArc(const tBaseWeapon& weapon)
{
    return weapon.IsTargetInArc();
}

int32_t tFactoryWeaponMaker::CheckRange(tBaseWeapon& weapon)
{
    return weapon.CheckRange();
}

void tFactoryWeaponMaker::OnDestroyed(tBaseWeapon& weapon)
{
    weapon.OnDestroyed();
}

tWeaponMaker& AnchorFactoryWeaponMaker()
{
    return gMaker;
}
