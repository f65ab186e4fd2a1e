#pragma once
// The weapon maker of the program: a mount's weapon comes from the weapon factory by
// the specification code of its kind. It registers itself with the full set before the
// program's main runs (the library is linked whole).
#include "shipsys/set/WeaponMaker.h"

#include <cstdint>

class tFactoryWeaponMaker final : public tWeaponMaker {
public:
    tMade Make(tShipSystems* owner, int32_t kind, int32_t elements, int32_t arcCode, int32_t index,
               uint8_t shots) override;
    void SetSystemTableIndex(tBaseWeapon& weapon, int32_t index) override;
    int32_t GetArcCode(const tBaseWeapon& weapon) override;
    bool IsReady(const tBaseWeapon& weapon) override;
    int32_t GetDamagePriority(const tBaseWeapon& weapon) override;
    bool IsBearingInArc(const tBaseWeapon& weapon, int16_t bearing) override;
    // A drone rack's racks and reload multiple; nothing for any other weapon.
    void SetNumberOfRacks(tBaseWeapon& weapon, int32_t racks) override;
    void SetReloadMultiple(tBaseWeapon& weapon, int32_t multiple) override;
    bool IsSelected(const tBaseWeapon& weapon) override;
    int32_t Fire(tBaseWeapon& weapon, bool all) override;
    void SetTargetID(tBaseWeapon& weapon, int32_t target) override;
    bool IsTargetInArc(const tBaseWeapon& weapon) override;
    int32_t CheckRange(tBaseWeapon& weapon) override;
    void OnDestroyed(tBaseWeapon& weapon) override;
    void SetSelected(tBaseWeapon& weapon, bool selected) override;
    int32_t GetWeaponType(const tBaseWeapon& weapon) override;
    int32_t GetLoad(const tBaseWeapon& weapon) override;
    void SetLoad(tBaseWeapon& weapon, int32_t load) override;
    int32_t GetRadiusSetting(const tBaseWeapon& weapon) override;
    void SetRadiusSetting(tBaseWeapon& weapon, int32_t setting) override;
    bool GetDroneStores(const tIndividualShipSystem& system, tDroneStores& stores) override;
    bool SetDroneLoadout(tIndividualShipSystem& system, int32_t drones) override;
    bool SetDroneCapacity(tIndividualShipSystem& system, int32_t capacity) override;
    // A drone rack's ammunition bytes and its store; neutral for any other weapon.
    bool GetDroneBytes(const tBaseWeapon& weapon, uint8_t& first, uint8_t& second) override;
    void AddDroneReloads(tBaseWeapon& weapon, int32_t count) override;
};

// The registered maker; a link that calls it keeps the registration in the program.
tWeaponMaker& AnchorFactoryWeaponMaker();
