/*
 * Passes most weapon calls straight to the factory's maker and steps in for three: the two rack
 * setters are logged and go no further, and a shot is logged and then answered from a table or by
 * the factory. Construction puts the object in place and keeps the maker it displaced, which
 * destruction puts back, so nested recorders must end in the reverse order of their making. A test
 * fills the answers before the shots and reads the log after them; the log grows in call order and
 * is not cleared here.
 */
#pragma once
// Test support: the program's weapon maker with a record of the drone-rack calls a set
// makes ("racks n", "reload n") and of every shot it asks for ("fire <mount>"), whose
// answer to a shot a test may script by mount (the real weapon's otherwise). Put in
// place for the life of the object.
#include "shipsys/set/WeaponMaker.h"
#include "weapons/BaseWeapon.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nWeaponTest {

class tRecordingWeaponMaker : public tWeaponMaker {
public:
    // fPrevious is declared last, so both containers below already exist when this object is
    // handed out as the current maker.
    tRecordingWeaponMaker() : fPrevious(SetWeaponMaker(this)) {}
    // The body runs before the members are destroyed, so the old maker is back while the log can
    // still be written.
    ~tRecordingWeaponMaker() override { SetWeaponMaker(fPrevious); }
    // A copy would hold the same fPrevious and put it back a second time when it died.
    tRecordingWeaponMaker(const tRecordingWeaponMaker&) = delete;
    tRecordingWeaponMaker& operator=(const tRecordingWeaponMaker&) = delete;

    tMade Make(tShipSystems* owner, int32_t kind, int32_t elements, int32_t arcCode, int32_t index,
               uint8_t shots) override
    {
        return Factory().Make(owner, kind, elements, arcCode, index, shots);
    }
    void SetSystemTableIndex(tBaseWeapon& weapon, int32_t index) override
    {
        Factory().SetSystemTableIndex(weapon, index);
    }
    int32_t GetArcCode(const tBaseWeapon& weapon) override { return Factory().GetArcCode(weapon); }
    bool IsReady(const tBaseWeapon& weapon) override { return Factory().IsReady(weapon); }
    int32_t GetDamagePriority(const tBaseWeapon& weapon) override { return Factory().GetDamagePriority(weapon); }
    bool IsBearingInArc(const tBaseWeapon& weapon, int16_t bearing) override
    {
        return Factory().IsBearingInArc(weapon, bearing);
    }
    // The count stops here and does not reach the weapon. The entry does not say which weapon was
    // meant: 4 racks give "racks 4".
    void SetNumberOfRacks(tBaseWeapon&, int32_t racks) override { fCalls.push_back("racks " + std::to_string(racks)); }
    void SetReloadMultiple(tBaseWeapon&, int32_t multiple) override
    {
        fCalls.push_back("reload " + std::to_string(multiple));
    }
    bool IsSelected(const tBaseWeapon& weapon) override { return Factory().IsSelected(weapon); }
    // Logged before the answer is chosen, so scripted and real shots both appear. With mount 49
    // scripted as 3, the log gains "fire 49", 3 is returned and the weapon is not fired; `all` is
    // not recorded.
    int32_t Fire(tBaseWeapon& weapon, bool all) override
    {
        const int32_t mount = weapon.GetSystemTableIndex();
        fCalls.push_back("fire " + std::to_string(mount));
        // A lookup with [] would insert a 0 for an unscripted mount and so script its later shots.
        const auto scripted = fFireAnswers.find(mount);
        return scripted != fFireAnswers.end() ? scripted->second : Factory().Fire(weapon, all);
    }
    void SetTargetID(tBaseWeapon& weapon, int32_t target) override { Factory().SetTargetID(weapon, target); }
    bool IsTargetInArc(const tBaseWeapon& weapon) override { return Factory().IsTargetInArc(weapon); }
    int32_t CheckRange(tBaseWeapon& weapon) override { return Factory().CheckRange(weapon); }
    void OnDestroyed(tBaseWeapon& weapon) override { Factory().OnDestroyed(weapon); }
    void SetSelected(tBaseWeapon& weapon, bool selected) override { Factory().SetSelected(weapon, selected); }
    int32_t GetWeaponType(const tBaseWeapon& weapon) override { return Factory().GetWeaponType(weapon); }
    int32_t GetLoad(const tBaseWeapon& weapon) override { return Factory().GetLoad(weapon); }
    void SetLoad(tBaseWeapon& weapon, int32_t load) override { Factory().SetLoad(weapon, load); }
    int32_t GetRadiusSetting(const tBaseWeapon& weapon) override { return Factory().GetRadiusSetting(weapon); }
    void SetRadiusSetting(tBaseWeapon& weapon, int32_t setting) override
    {
        Factory().SetRadiusSetting(weapon, setting);
    }
    bool GetDroneStores(const tIndividualShipSystem& system, tDroneStores& stores) override
    {
        return Factory().GetDroneStores(system, stores);
    }
    bool SetDroneLoadout(tIndividualShipSystem& system, int32_t drones) override
    {
        return Factory().SetDroneLoadout(system, drones);
    }
    bool SetDroneCapacity(tIndividualShipSystem& system, int32_t capacity) override
    {
        return Factory().SetDroneCapacity(system, capacity);
    }
    bool GetDroneBytes(const tBaseWeapon& weapon, uint8_t& first, uint8_t& second) override
    {
        return Factory().GetDroneBytes(weapon, first, second);
    }
    void AddDroneReloads(tBaseWeapon& weapon, int32_t count) override { Factory().AddDroneReloads(weapon, count); }

    std::vector<std::string> fCalls;
    // Mount -> the status a shot there answers.
    std::map<int32_t, int32_t> fFireAnswers;

private:
    // Calls go to the factory's maker and not to fPrevious, so a maker that was in place before is
    // bypassed while this one stands.
    static tWeaponMaker& Factory() { return AnchorFactoryWeaponMaker(); }

    // Borrowed, not owned: it is handed back on destruction and not deleted here.
    tWeaponMaker* fPrevious;
};

}  // namespace nWeaponTest
