/*
 * Lets code that knows only the weapon-maker interface create weapons and work on them. Make turns
 * a numeric kind into a code name and hands it to the weapon factory; most other calls pass
 * straight to the weapon's own methods. Calls meant for drone racks or field generators first test
 * the object's real type, and on another weapon they do nothing or answer false or a default. One
 * maker object serves the program and registers itself during static initialisation.
 */
#include "weapons/FactoryWeaponMaker.h"

#include "entity/specs/SpecCodes.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"
#include "weapons/QRB2.h"
#include "weapons/WeaponFactory.h"

namespace {

// What a weapon that is no field generator answers for its radius setting.
constexpr int32_t kNoRadiusSetting = 3;

// Defined above gRegistered because objects in one source file are initialised in order, so the
// maker exists before its address is handed out.
tFactoryWeaponMaker gMaker;
// Registered while the program's static objects are made; the set's slot is
// constant-initialised, so the order of the libraries does not matter.
[[maybe_unused]] const bool gRegistered = (SetWeaponMaker(&gMaker), true);

}  // namespace

tWeaponMaker::tMade tFactoryWeaponMaker::Make(tShipSystems* owner, int32_t kind, int32_t elements, int32_t arcCode,
                                              int32_t index, uint8_t shots)
{
    // A kind with no code name gives an empty result, so callers have to check it before use.
    // Otherwise the same object fills both members of tMade.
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

// The rack clamps the count to 0 to 4 and refills its store, so this has to come before
// AddDroneReloads or SetDroneLoadout, whose result it would overwrite.
void tFactoryWeaponMaker::SetNumberOfRacks(tBaseWeapon& weapon, int32_t racks)
{
    if (auto* rack = dynamic_cast<tDroneRack*>(&weapon))
        rack->SetNumberOfRacks(racks);
}

void tFactoryWeaponMaker::SetReloadMultiple(tBaseWeapon& weapon, int32_t multiple)
{
    // The range is tested before the cast because a uint8_t would wrap: 256 would become 0 and -1
    // would become 255. A refused value leaves the old multiple in place.
    if (auto* rack = dynamic_cast<tDroneRack*>(&weapon); rack != nullptr && multiple >= 0 && multiple <= 255)
        rack->SetReloadMultiple(static_cast<uint8_t>(multiple));
}

bool tFactoryWeaponMaker::GetDroneBytes(const tBaseWeapon& weapon, uint8_t& first, uint8_t& second)
{
    return weapon.GetDroneBytes(first, second);
}

// Changes the store only, not the drones in the racks. A negative count can take it no lower than
// 0: 3 in store with a count of -5 leaves 0.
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

void tFactoryWeaponMaker::SetSelected(tBaseWeapon& weapon, bool selected)
{
    weapon.SetSelected(selected);
}

int32_t tFactoryWeaponMaker::GetWeaponType(const tBaseWeapon& weapon)
{
    return weapon.GetWeaponType();
}

int32_t tFactoryWeaponMaker::GetLoad(const tBaseWeapon& weapon)
{
    return weapon.GetLoad();
}

void tFactoryWeaponMaker::SetLoad(tBaseWeapon& weapon, int32_t load)
{
    weapon.SetLoad(load);
}

int32_t tFactoryWeaponMaker::GetRadiusSetting(const tBaseWeapon& weapon)
{
    // Casting a pointer answers null for another weapon type, where casting a reference would
    // throw.
    const auto* generator = dynamic_cast<const tQRB2*>(&weapon);
    return generator != nullptr ? generator->GetRadiusSetting() : kNoRadiusSetting;
}

void tFactoryWeaponMaker::SetRadiusSetting(tBaseWeapon& weapon, int32_t setting)
{
    if (auto* generator = dynamic_cast<tQRB2*>(&weapon))
        generator->SetRadiusSetting(setting);
}

// A call to this gives the linker a reference to this object file. Without one, a static library's
// copy may be left out of the program, and gRegistered with it.
tWeaponMaker& AnchorFactoryWeaponMaker()
{
    return gMaker;
}

// Answers false for a system that is no drone rack and leaves stores untouched. The drone count
// covers both loaded and stored drones, while the capacity is that of one rack.
bool tFactoryWeaponMaker::GetDroneStores(const tIndividualShipSystem& system, tDroneStores& stores)
{
    const auto* rack = dynamic_cast<const tDroneRack*>(&system);
    if (rack == nullptr)
        return false;
    uint8_t type = 0;
    uint8_t speedClass = 0;
    rack->GetAmmoType(type, speedClass);
    stores.fDrones = rack->GetTotalDrones();
    stores.fCapacity = rack->GetCapacity();
    // Speed classes 1 and 2 both become true here, so the exact class cannot be recovered from the
    // flag.
    stores.fAmmoFlag = speedClass != 0;
    stores.fAmmoType = type;
    return true;
}

bool tFactoryWeaponMaker::SetDroneLoadout(tIndividualShipSystem& system, int32_t drones)
{
    auto* rack = dynamic_cast<tDroneRack*>(&system);
    if (rack == nullptr)
        return false;
    rack->SetLoadout(drones);
    return true;
}

// Setting the capacity refills the store, so a loadout must be set after it to last.
bool tFactoryWeaponMaker::SetDroneCapacity(tIndividualShipSystem& system, int32_t capacity)
{
    auto* rack = dynamic_cast<tDroneRack*>(&system);
    if (rack == nullptr)
        return false;
    rack->SetCapacity(capacity);
    return true;
}
