#pragma once
// The full set's way to the weapon factory. The weapons sit above the ship systems, so
// the set cannot name them: the layer that holds the factory registers a maker here at
// start, and the set asks it for a mount's weapon and for the few weapon operations of
// a mount's creation and of the set's power sums. Without a maker no weapon is made.
#include <cstdint>

class tBaseWeapon;
class tIndividualShipSystem;
class tShipSystems;

class tWeaponMaker {
public:
    // The one object in its two views: the system the list and the table hold, and the
    // weapon GetWeapon answers. Both null, or both not.
    struct tMade {
        tIndividualShipSystem* fSystem = nullptr;
        tBaseWeapon* fWeapon = nullptr;
    };

    virtual ~tWeaponMaker() = default;

    // The factory's weapon for the specification code of kind (0 to 40), with its
    // elements, arc code, mount slot and shots; none for a code without a creator.
    virtual tMade Make(tShipSystems* owner, int32_t kind, int32_t elements, int32_t arcCode, int32_t index,
                       uint8_t shots) = 0;
    virtual void SetSystemTableIndex(tBaseWeapon& weapon, int32_t index) = 0;
    virtual int32_t GetArcCode(const tBaseWeapon& weapon) = 0;
    // The weapon is ready to fire (its charge is complete).
    virtual bool IsReady(const tBaseWeapon& weapon) = 0;
    // The weapon's hit priority on the damage chart, and whether its arc holds a bearing
    // (8192 units to the full turn).
    virtual int32_t GetDamagePriority(const tBaseWeapon& weapon) = 0;
    virtual bool IsBearingInArc(const tBaseWeapon& weapon, int16_t bearing) = 0;
    // Drone racks: one box a rack, then a full reload; then the loads in store.
    virtual void SetNumberOfRacks(tBaseWeapon& weapon, int32_t racks) = 0;
    virtual void SetReloadMultiple(tBaseWeapon& weapon, int32_t multiple) = 0;
    // What a set that walks its own mounts asks (the fighter set): the selected flag,
    // one pass of the firing sequence (a fire status code, 0 when it fired), the target,
    // the arc and range tests of the current target (CheckRange: 0 in range), and the
    // loss of every element.
    virtual bool IsSelected(const tBaseWeapon& weapon) = 0;
    virtual int32_t Fire(tBaseWeapon& weapon, bool all) = 0;
    virtual void SetTargetID(tBaseWeapon& weapon, int32_t target) = 0;
    virtual bool IsTargetInArc(const tBaseWeapon& weapon) = 0;
    virtual int32_t CheckRange(tBaseWeapon& weapon) = 0;
    virtual void OnDestroyed(tBaseWeapon& weapon) = 0;
    // What the alert orders and the Red Alert presets set beyond the system's own
    // operations: the selected flag, the weapon type (0 to 45), a plasma launcher's
    // load, and a field generator's radius setting (0 to 3; 3 for any other weapon,
    // which ignores a set).
    virtual void SetSelected(tBaseWeapon& weapon, bool selected) = 0;
    virtual int32_t GetWeaponType(const tBaseWeapon& weapon) = 0;
    virtual int32_t GetLoad(const tBaseWeapon& weapon) = 0;
    virtual void SetLoad(tBaseWeapon& weapon, int32_t load) = 0;
    virtual int32_t GetRadiusSetting(const tBaseWeapon& weapon) = 0;
    virtual void SetRadiusSetting(tBaseWeapon& weapon, int32_t setting) = 0;

    // The drone stores of a drone-rack mount, which the stores manager reads and deals
    // out by the table entry: false, with nothing read or changed, for any other system.
    struct tDroneStores {
        int32_t fDrones = 0;  // loaded plus stored
        int32_t fCapacity = 0;
        bool fAmmoFlag = false;  // the rack's speed class is not 0
        int32_t fAmmoType = 0;
    };
    virtual bool GetDroneStores(const tIndividualShipSystem&, tDroneStores&) { return false; }
    // Up to one drone a rack loaded, the rest stored.
    virtual bool SetDroneLoadout(tIndividualShipSystem&, int32_t) { return false; }
    // The capacity of one rack, then a full reload.
    virtual bool SetDroneCapacity(tIndividualShipSystem&, int32_t) { return false; }
    // What the shuttle bay gives a drone rack when it takes its scatter packs back: the
    // rack's two drone bytes (false, both untouched, for any other weapon) and reloads
    // added to its store. A maker that does not know racks answers neutrally.
    virtual bool GetDroneBytes(const tBaseWeapon& /*weapon*/, uint8_t& /*first*/, uint8_t& /*second*/) { return false; }
    virtual void AddDroneReloads(tBaseWeapon& /*weapon*/, int32_t /*count*/) {}
};

// The registered maker, null before one is registered.
tWeaponMaker* GetWeaponMaker();
// Answers the maker it replaces; null unregisters.
tWeaponMaker* SetWeaponMaker(tWeaponMaker* maker);

// The reload multiple a drone rack of that arc code gets: 2 for arc 1, 3 for arc 2, 0
// (none given) for any other.
int32_t DroneReloadMultipleOfArc(int32_t arcCode);
