/*
 * Gives a system under test an owner whose answers the test chooses. Add and AddWeapon put a
 * system in two places: the list, which deletes it at the end and serves power demand, streaming
 * and repair, and the table, which serves lookup by index and the sum of internal health. SetEntry
 * and SetMount change the table or the mounts alone, so a system put there is found by lookups but
 * missed by walks of the list. The remaining getters read back fields the test has set, and some
 * calls are counted or recorded so that the test can check them afterwards.
 */
#pragma once
// A system set for tests: a real system list and a 74-entry system table that the test
// fills by hand, over the services it is given. The operations whose rule is a plain
// field or a walk of the list and the table behave as the full set's; every other
// operation answers its neutral value (null, 0, 0.0, false) or does nothing.
#include "CORE/vxr3d/math/Vector3.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystems.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>
#include <vector>

// A system can be held in three places: fList, fTable and the inherited fWeapons. They are written
// together only while adding; nothing brings them into step later. A test that deletes a system it
// owns itself must first clear the entry and the mount with null, or lookups return a dangling
// pointer.
class tTestShipSystems : public tShipSystems {
public:
    // The shield reserve, health, battery ratio, engine ratio, both rates and the QRB charge get
    // no range here and start with the one tMinMaxFloat gives them. A test that needs another
    // range sets it through the pointer the matching getter returns.
    explicit tTestShipSystems(tShipServices& services) : tShipSystems(services)
    {
        for (tMinMaxFloat* value : {&fCurrentSpeed, &fDesiredSpeed, &fPowerUsedForSpeed, &fDesiredPowerForSpeed,
                                    &fPowerUsedForShields, &fDesiredPowerForShields, &fExcessPower, &fTotalPowerUsed})
            value->mSetRange(0.0f, 31.0f);
        // The total needs a far wider range than the single values above: demands of 20 and 25
        // already add up to 45, which lies outside 0 to 31.
        fTotalDesiredPower.mSetRange(0.0f, 30000.0f);
        fDesiredLumenarRate.mSetValue(1.0f);
        fDesiredQRBRate.mSetValue(1.0f);
    }
    // The body runs before any member is destroyed, so the list, the table and the values still
    // exist while the systems are deleted. Entries and mounts point at deleted systems from then
    // on and must not be followed.
    ~tTestShipSystems() override { fList.DeleteAllSystems(); }

    // Appends a system to the list (creation order, as the full set keeps it), makes
    // this set its owner and stores it at index when that is a table index. The set
    // owns it from then on.
    template <class tSystem>
    tSystem* Add(tSystem* system, int32_t index = -1)
    {
        // A null system leaves list and table untouched and is handed back as null. A second
        // system added at the same index replaces the first in the table only; the list holds both
        // and stays responsible for both.
        AddSystem(system, index);
        return system;
    }
    // The same for a weapon, which GetWeapon then answers at its mount.
    template <class tWeapon>
    tWeapon* AddWeapon(tWeapon* weapon, int32_t index)
    {
        // The table entry and the mount are separate stores, so both calls are needed: GetSystem
        // reads the first, GetWeapon the second. With a null weapon the table entry stays as it
        // was, while the mount is cleared.
        AddSystem(weapon, index);
        SetMount(index, weapon);
        return weapon;
    }
    // The weapon GetWeapon answers at a mount, alone (null clears it).
    void SetMount(int32_t index, tBaseWeapon* weapon)
    {
        // The index counts from the start of the system table, not from the first mount:
        // kFirstWeaponIndex + 2 fills fWeapons[2]. An index outside the weapon range is ignored,
        // and the subtraction is never reached.
        if (IsWeaponIndex(index))
            fWeapons[index - kFirstWeaponIndex] = weapon;
    }
    // A table entry alone, owned elsewhere (null clears it).
    void SetEntry(int32_t index, tIndividualShipSystem* system)
    {
        // Neither the list nor the system's owner changes here. Replacing an entry therefore
        // deletes nothing, and a system set this way must outlive its use through the table.
        if (IsSystemIndex(index))
            fTable[index] = system;
    }
    // Stores the limit alone. A charge already above a lowered capacity stays until the next
    // SetLumenarCharge, AddLumenarCharge or DrawLumenarCharge clamps it.
    void SetMaxLumenarCapacity(float capacity) { fMaxLumenarCapacity = capacity; }
    void SetMaxQRBCapacity(float capacity)
    {
        // The capacity is held twice, as the plain number GetMaxQRBCapacity answers and as the
        // maximum of the charge value. Both must be written together, or the charge could be held
        // to a limit other than the reported one.
        fMaxQRBCapacity = capacity;
        fQRBCharge.mSetMax(capacity);
    }
    // Systems appended directly through this reference skip AddSystem, so they get neither this
    // set as owner nor a table entry.
    tIndividualShipSystemList& List() { return fList; }

    // Fire decisions: the effective range the sensors answer (scale × range + offset),
    // the die shifts of a ship and of a fighter or shuttle, and the weapons officer
    // (owned elsewhere; null for none).
    void SetEffectiveRange(float scale, float offset)
    {
        // With the starting values of 2 and 90, a range of 10 is answered as 10 × 2 + 90 = 110. A
        // test that wants the range unchanged sets scale 1 and offset 0.
        fEffectiveRangeScale = scale;
        fEffectiveRangeOffset = offset;
    }
    void SetSensorShifts(int32_t ship, int32_t smallCraft)
    {
        fSensorShift = ship;
        fSmallCraftSensorShift = smallCraft;
    }
    void SetWeaponsOfficer(tWeaponsOfficerSystem* officer) { fWeaponsOfficer = officer; }
    void SetHelmOfficer(tHelmOfficerSystem* officer) { fHelmOfficer = officer; }
    // The alert state comes from here alone: SetYellowAlert, SetRedAlert and StandDown leave it as
    // it is.
    void SetAlertState(uint8_t state) { fAlertState = state; }

    // Lumenar defence and capacitor: answers the test sets (neutral by default).
    float fLumenarEnergyOnLine = 0.0f;
    bool fBrokenDown = false;
    // Plasma, QXL and QRB: the sensors hold a lock.
    bool fSensorLockActive = false;
    // The cloak the set answers (owned elsewhere; null for none).
    tCloakSystem* fCloak = nullptr;
    // The red alerts ordered of the set.
    int32_t fRedAlerts = 0;

    // life
    bool IsOwnedByShip() override { return true; }
    float GetTotalEnginePower() override { return 0.0f; }
    float GetWarpEnginePower() override { return 0.0f; }
    void SetYellowAlert() override {}
    void LowerShields() override {}
    // Counts the order without entering the state, so two orders in a row give 2 and GetAlertState
    // still answers what SetAlertState stored.
    void SetRedAlert() override { ++fRedAlerts; }
    void StandDown() override {}
    void PutAllPowerIntoSpeed() override {}
    uint32_t Stream(tFieldStream& stream, uint32_t flags, uint32_t mode) override
    {
        // Only systems in the list are streamed, in list order; the table, the mounts and the
        // set's own values take no part.
        return fList.StreamSystems(stream, flags, mode);
    }
    void HandleDeepScan(const tNetMsg_kDeepScan&) override {}
    void SendInternalsUpdate() override {}
    void SendHealthUpdate() override {}
    void ApplyInternalsUpdate(const tNetMsg_kUpdateInternals&) override {}
    void RefreshDerivedValues() override {}
    bool IsShipDestroyed() override { return false; }

    // weapons
    void SelectAllWeapons(bool) override {}
    void FireWeapons(bool, bool) override {}
    void SetWeaponsTarget(int32_t) override {}
    bool AnyWeaponReady(bool) override { return false; }

    // The argument of this and of SetDesiredSpeed is dropped, not stored. To give code a desired
    // speed to read, a test writes through DesiredSpeedValue or DesiredPowerForSpeedValue.
    float SetDesiredPowerForSpeed(float) override { return 0.0f; }
    float SetDesiredSpeed(float) override { return 0.0f; }
    void HandleShipModeChange(const tNetMsg_kEnableShipModeChange&) override {}
    void HandleBreakDown(const tNetMsg_kBreakDown&) override {}

    // power values
    void SetCurrentSpeed(float speed) override { fCurrentSpeed.mSetValue(speed); }
    // This and the getters below hand out the address of a member, so the caller reads and writes
    // the live value. The pointer stays good as long as the set does and must not be deleted.
    tMinMaxFloat* CurrentSpeedValue() override { return &fCurrentSpeed; }
    tMinMaxFloat* DesiredSpeedValue() override { return &fDesiredSpeed; }
    tMinMaxFloat* PowerUsedForSpeedValue() override { return &fPowerUsedForSpeed; }
    tMinMaxFloat* DesiredPowerForSpeedValue() override { return &fDesiredPowerForSpeed; }
    tMinMaxFloat* PowerUsedForShieldsValue() override { return &fPowerUsedForShields; }
    tMinMaxFloat* DesiredPowerForShieldsValue() override { return &fDesiredPowerForShields; }
    tMinMaxFloat* ShieldReserveValue() override { return &fShieldReserve; }
    tMinMaxFloat* ExcessPowerValue() override { return &fExcessPower; }
    tMinMaxFloat* HealthValue() override { return &fHealth; }
    tMinMaxFloat* BatteryChargeRatioValue() override { return &fBatteryChargeRatio; }
    tMinMaxFloat* TotalDesiredPowerValue() override { return &fTotalDesiredPower; }
    tMinMaxFloat* TotalPowerUsedValue() override { return &fTotalPowerUsed; }
    void SystemsChanged() override {}
    void RefreshHealth() override {}
    tMinMaxFloat* EnginePowerRatioValue() override { return &fEnginePowerRatio; }
    tValue<float>* EnginePowerValue() override { return &fEnginePower; }
    bool IsSensorLockActive() override { return fSensorLockActive; }
    bool IsBrokenDown() override { return fBrokenDown; }
    float GetSizeClassFactor() override { return 0.0f; }
    float GetWeaponCountFactor() override { return 0.0f; }
    float GetTransporterPowerDraw() override { return 0.0f; }
    void Update() override {}
    // Demand is summed by the list, so a system placed with SetEntry alone adds nothing to it,
    // even though GetSystem finds it.
    float GetDesiredPowerOfClass(int32_t powerClass) override { return fList.GetEnergyDemand(powerClass); }
    tShipSystemManager* GetSystemManager() override { return nullptr; }
    tTacticalStoresManager* GetStoresManager() override { return nullptr; }
    tIndividualShipSystem* CreateSystems(tSystemKind, int32_t, const tSystemDescriptor*, int32_t) override
    {
        return nullptr;
    }
    tBaseWeapon* CreateWeapons(tEntityShip*, tSystemKind, int32_t, int32_t, int32_t, uint8_t) override
    {
        return nullptr;
    }

    // roles: the table and its accessors; the members of groups are not reached
    tIndividualShipSystem** GetSystemTable() override { return fTable; }
    // Points into the middle of fTable, not at fWeapons: its element 0 is table entry
    // kFirstWeaponIndex. A weapon set with SetMount alone does not show up here.
    tIndividualShipSystem** GetWeaponTable() override { return fTable + kFirstWeaponIndex; }
    // The role getters do not search the table, so adding a warp engine at its index does not make
    // this answer it. Those that return a field answer what the test stored there; the others stay
    // null, and code under test sees a ship without that system.
    tWarpEngine* GetLeftWarp() override { return nullptr; }
    tWarpEngine* GetRightWarp() override { return nullptr; }
    tWarpEngine* GetCenterWarp() override { return nullptr; }
    tImpulseEngine* GetImpulse() override { return nullptr; }
    tAPRSystem* GetAPR() override { return nullptr; }
    tBridgeSystem* GetBridge() override { return nullptr; }
    tFlagBridgeSystem* GetFlagBridge() override { return nullptr; }
    tEmergencyBridgeSystem* GetEmergencyBridge() override { return nullptr; }
    tAuxilliaryControlSystem* GetAuxilliaryControl() override { return nullptr; }
    tSensorSystem* GetSensors() override { return nullptr; }
    tScannerSystem* GetScanners() override { return nullptr; }
    tSpecialSensorSystem* GetSpecialSensors() override { return nullptr; }
    tDamageControlSystem* GetDamageControl() override { return nullptr; }
    tInternalRepairSystem* GetInternalRepair() override { return nullptr; }
    tHullSystem* GetForwardHull() override { return nullptr; }
    tHullSystem* GetAftHull() override { return nullptr; }
    tHullSystem* GetCenterHull() override { return nullptr; }
    tTractorSystem* GetTractor() override { return nullptr; }
    tEngineeringOfficerSystem* GetEngineeringOfficer() override { return fEngineeringOfficer; }
    tSecurityOfficerSystem* GetSecurityOfficer() override { return nullptr; }
    tWeaponsOfficerSystem* GetWeaponsOfficer() override { return fWeaponsOfficer; }
    tHelmOfficerSystem* GetHelmOfficer() override { return fHelmOfficer; }
    uint8_t GetAlertState() override { return fAlertState; }
    tCommunicationsOfficerSystem* GetCommunicationsOfficer() override { return nullptr; }
    tCaptainOfficerSystem* GetCaptain() override { return nullptr; }
    tScienceOfficerSystem* GetScienceOfficer() override { return nullptr; }
    tBridgeGroupSystem* GetBridgeGroup() override { return fBridgeGroup; }
    tSensorGroupSystem* GetSensorGroup() override { return fSensorGroup; }
    tHullGroupSystem* GetHullGroup() override { return nullptr; }
    tExcessDamageSystem* GetExcessDamage() override { return nullptr; }
    tTransporterSystem* GetTransporters() override { return fTransporters; }
    tShuttleBaySystem* GetShuttleBay() override { return fShuttleBay; }
    tEngineGroupSystem* GetEngineGroup() override { return nullptr; }
    tBatterySystem* GetBattery() override { return nullptr; }
    tLabSystem* GetLab() override { return nullptr; }
    tCargoSystem* GetCargo() override { return nullptr; }
    tShieldGroup* GetShieldGroup() override { return nullptr; }
    tArmorSystem* GetArmor() override { return nullptr; }
    tCloakSystem* GetCloak() override { return fCloak; }
    tDamageControlGroupSystem* GetDamageControlGroup() override { return nullptr; }
    tOfficerGroupSystem* GetOfficerGroup() override { return nullptr; }
    tProbeSystem* GetProbes() override { return nullptr; }
    tBarracksSystem* GetBarracks() override { return nullptr; }
    tShieldSystem* GetForeShield() override { return nullptr; }
    tShieldSystem* GetRightForeShield() override { return nullptr; }
    tShieldSystem* GetRightAftShield() override { return nullptr; }
    tShieldSystem* GetAftShield() override { return nullptr; }
    tShieldSystem* GetLeftAftShield() override { return nullptr; }
    tShieldSystem* GetLeftForeShield() override { return nullptr; }
    void SetDesiredPowerForShields(float power) override { fDesiredPowerForShields.mSetValue(power); }
    // The ship belongs to the services given to the constructor, so a test changes it there and
    // not in the set.
    tEntityShip* GetShip() override { return GetServices().GetShip(); }

    // sensors: a ship without a sensor group
    float GetSensorRangeValue(float range, float) override
    {
        // The second argument has no influence, so a test cannot see from the result what was
        // passed for it.
        return range * fEffectiveRangeScale + fEffectiveRangeOffset;
    }
    float GetSensorValue2(float, float) override { return 0.0f; }
    // The ship's shift and the small craft's shift are separate fields, and the arguments are
    // ignored in both getters. Setting different values shows which of the two a fire decision
    // used.
    int32_t GetSensorValue3(int32_t) override { return fSensorShift; }
    int32_t GetSensorValue4(tShipSystems*, int32_t) override { return fSmallCraftSensorShift; }

    // capacitors: plain stores; the capacities are set by the test
    float GetDesiredLumenarRate() override { return fDesiredLumenarRate.GetFloatValue(); }
    void SetDesiredLumenarRate(float rate) override { fDesiredLumenarRate.mSetValue(rate); }
    // Adding and drawing both go through SetLumenarCharge, so one clamp covers overfilling and
    // overdrawing alike, negative amounts included.
    void AddLumenarCharge(float amount) override { SetLumenarCharge(fLumenarCharge + amount); }
    void DrawLumenarCharge(float amount) override { SetLumenarCharge(fLumenarCharge - amount); }
    void SetLumenarCharge(float amount) override
    {
        // Holds the charge within 0 and the capacity. With capacity 10 and charge 8, adding 5
        // stores 10, and drawing 20 from there stores 0. The capacity starts at 0, so until
        // SetMaxLumenarCapacity is called every positive charge is cut to 0.
        fLumenarCharge = amount < 0.0f ? 0.0f : (amount > fMaxLumenarCapacity ? fMaxLumenarCapacity : amount);
    }
    float GetLumenarCharge() override { return fLumenarCharge; }
    void ComputeMaxLumenarCapacity() override {}
    float GetMaxLumenarCapacity() override { return fMaxLumenarCapacity; }
    float GetMaxLumenarCapacity2() override { return fMaxLumenarCapacity; }
    float GetLumenarCharge2() override { return fLumenarCharge; }
    tMinMaxFloat* DesiredLumenarRateValue() override { return &fDesiredLumenarRate; }
    float GetLumenarEnergyOnLine() override { return fLumenarEnergyOnLine; }
    float GetLumenarEnergyToCharge() override { return 0.0f; }
    tMinMaxFloat* DesiredQRBRateValue() override { return &fDesiredQRBRate; }
    void SetDesiredQRBRate(float rate) override { fDesiredQRBRate.mSetValue(rate); }
    // Unlike the lumenar charge, the QRB charge is not clamped by hand: its limits are left to
    // fQRBCharge, whose maximum SetMaxQRBCapacity sets.
    void AddQRBCharge(float amount) override { fQRBCharge.mAddToValue(amount); }
    void DrawQRBCharge(float amount) override { fQRBCharge.mAddToValue(-amount); }
    void SetQRBCharge(float amount) override { fQRBCharge.mSetValue(amount); }
    tMinMaxFloat* QRBChargeValue() override { return &fQRBCharge; }
    float GetQRBCharge() override { return fQRBCharge.GetFloatValue(); }
    void ComputeMaxQRBCapacity() override {}
    float GetMaxQRBCapacity() override { return fMaxQRBCapacity; }
    float GetMaxQRBCapacity2() override { return fMaxQRBCapacity; }
    float GetQRBCharge2() override { return fQRBCharge.GetFloatValue(); }
    tMinMaxFloat* DesiredQRBRateValue2() override { return &fDesiredQRBRate; }
    float GetQRBEnergyOnLine() override { return 0.0f; }
    int32_t GetQRBBoxesOnLine() override { return 0; }
    int32_t GetQRBActiveCount() override { return 0; }

    // Passed straight to the list as its energy scale; nothing is kept here to read back.
    void SetPowerCapacity(int32_t power) override { fList.SetEnergyScale(power); }

    // damage
    int32_t GetTotalInternalHealth() override
    {
        int32_t total = 0;
        for (int32_t index = 0; index < kSystemTableSize; ++index) {
            // Empty entries are skipped, and so are indices 28 to 34. With health 4 at index 27, 6
            // at 30 and 3 at 35 the total is 7. The sum goes by entry, so a system stored at two
            // counted indices is added twice.
            if (fTable[index] != nullptr && (index < 28 || index > 34))
                total += fTable[index]->GetHealth();
        }
        return total;
    }
    bool GetShootToDisable() override { return fShootToDisable; }
    void SetShootToDisable(bool on) override { fShootToDisable = on; }
    bool TakeVolley(int16_t, int32_t, uint16_t, int32_t, int32_t) override { return false; }
    // Destroys nothing and answers 255 whatever is asked, one of the few fixed answers here that
    // is not zero.
    uint8_t DestroyBoxes(int32_t, uint8_t) override { return 255; }
    tIndividualShipSystemList* GetSystemList() override { return &fList; }
    // The index is checked before the table is read, so an index outside the table gives null,
    // just as an empty entry does.
    tIndividualShipSystem* GetSystem(int32_t index) override { return IsSystemIndex(index) ? fTable[index] : nullptr; }
    void SetPowerLevel(float level) override
    {
        // Exactly 1 takes the full repair; any other level, even 0.99, is set as a health
        // fraction. Both paths walk the list, so systems known only to the table keep their
        // health.
        if (level == 1.0f)
            fList.RepairAllFully();
        else
            fList.SetAllHealthFractions(level);
    }
    int32_t GetTotalBoxes() override { return 0; }
    int32_t* GetDamageHistory(int32_t& count) override
    {
        // The count matches the size of fDamageHistory and must change with it. The caller gets
        // the live array, so damage added later shows through the same pointer.
        count = 3;
        return fDamageHistory;
    }
    void RollDamageHistory() override {}
    // All damage gathers in slot 0, because RollDamageHistory moves nothing: 4 and then 6 leave
    // 10, 0, 0.
    void AddDamageToHistory(int32_t damage) override { fDamageHistory[0] += damage; }
    int32_t GetLastShieldDamage() override { return 0; }
    int32_t GetLastInternalDamage() override { return 0; }
    const tVector3* GetHitLocation(int16_t bearing) override
    {
        // The bearing is recorded and does not affect the answer: every bearing gets the same
        // point. The pointer refers to the member, so a later SetHitLocation changes what an
        // earlier caller sees through it.
        fHitBearings.push_back(bearing);
        return &fHitLocation;
    }

    void SetPriority(int32_t powerClass, uint8_t priority) override
    {
        // Classes run from 0 to 4. A priority for another class is dropped, and GetPriority
        // answers 0 for it, which differs from the starting priority of 5.
        if (powerClass >= 0 && powerClass < 5)
            fPriorities[powerClass] = priority;
    }
    uint8_t GetPriority(int32_t powerClass) override
    {
        return powerClass >= 0 && powerClass < 5 ? fPriorities[powerClass] : 0;
    }
    void SetLumenarAutoFire(bool on) override { fLumenarAutoFire = on; }
    bool GetLumenarAutoFire() override { return fLumenarAutoFire; }

    // fighter
    void SetFighterHitPoints(int32_t) override {}
    void SetShuttleBaysUsedA(int32_t) override {}
    void SetShuttleBaysUsedB(int32_t) override {}
    int32_t GetLaunchGroup() override { return fLaunchGroup; }
    void SetLaunchGroup(int32_t carrierId) override { fLaunchGroup = carrierId; }
    void SetMaxEccm(int32_t) override {}
    void SetMaxEcm(int32_t) override {}
    void SetMaxSpeed(int32_t) override {}

    // fired weapons: the answers the test sets; the hull point is fHitLocation
    bool HasShieldSystem() override { return fHasShields; }
    uint32_t GetShieldFacingMask(int16_t bearing) override
    {
        // The bearing is recorded before the mask is chosen, so fMaskBearings shows the call
        // whether the mask is the test's or the base class's.
        fMaskBearings.push_back(bearing);
        // Zero counts as a set mask and means no facing at all; only a negative value falls
        // through to the base class. The qualified name is needed, since a plain call would come
        // back to this override without end.
        return fShieldMask >= 0 ? static_cast<uint32_t>(fShieldMask) : tShipSystems::GetShieldFacingMask(bearing);
    }
    float GetShieldFacingStrength(int32_t facing) override
    {
        // Facings are 0 to 5; any other number answers 0 instead of reading past the array.
        return facing >= 0 && facing < 6 ? fFacingStrengths[facing] : 0.0f;
    }
    float GetECMShiftFactor(int32_t kind) override
    {
        // The factor is the same for every kind, so the recorded kinds are the only trace of which
        // one was asked for.
        fECMKinds.push_back(kind);
        return fECMFactor;
    }
    float GetCloakSeekerFactor() override { return fCloakFactor; }
    bool HasSeekerControl() override { return fHasSeekerControl; }
    // Appends without looking for duplicates: an ID added twice is listed twice, which lets a test
    // notice a repeated call.
    void AddControlledSeeker(int32_t seekerID) override { fControlledSeekers.push_back(seekerID); }
    int32_t GetTractorMode() override { return fTractorMode; }
    int32_t GetTractorStateWord() override { return fTractorStateWord; }
    void SetHitLocation(const tVector3& point) { fHitLocation = point; }

    bool fHasShields = false;
    // -1: the mask of the bearing's facing while there are shields.
    int64_t fShieldMask = -1;
    // This and the other recording vectors grow in call order and are not emptied by any method
    // here. A test with several phases clears them in between.
    std::vector<int16_t> fMaskBearings;
    float fFacingStrengths[6] = {};
    float fECMFactor = 1.0f;
    std::vector<int32_t> fECMKinds;
    float fCloakFactor = 1.0f;
    bool fHasSeekerControl = false;
    std::vector<int32_t> fControlledSeekers;
    int32_t fTractorMode = -1;
    int32_t fTractorStateWord = 0;
    std::vector<int16_t> fHitBearings;
    // Role entries the getters answer, owned elsewhere (Add them for the set to own them).
    tBridgeGroupSystem* fBridgeGroup = nullptr;
    tShuttleBaySystem* fShuttleBay = nullptr;
    tEngineeringOfficerSystem* fEngineeringOfficer = nullptr;
    tTransporterSystem* fTransporters = nullptr;
    tSensorGroupSystem* fSensorGroup = nullptr;

private:
    void AddSystem(tIndividualShipSystem* system, int32_t index)
    {
        if (system == nullptr)
            return;
        // The owner is set first, so a system is never in the list or the table without one.
        system->SetOwner(this);
        fList.mAddLast(system);
        SetEntry(index, system);
    }

    tIndividualShipSystemList fList;
    // Starts with all entries null, which GetTotalInternalHealth and GetSystem rely on to tell
    // empty places apart.
    tIndividualShipSystem* fTable[kSystemTableSize] = {};
    tMinMaxFloat fCurrentSpeed;
    tMinMaxFloat fDesiredSpeed;
    tMinMaxFloat fPowerUsedForSpeed;
    tMinMaxFloat fDesiredPowerForSpeed;
    tMinMaxFloat fPowerUsedForShields;
    tMinMaxFloat fDesiredPowerForShields;
    tMinMaxFloat fShieldReserve;
    tMinMaxFloat fExcessPower;
    tMinMaxFloat fTotalDesiredPower;
    tMinMaxFloat fTotalPowerUsed;
    tMinMaxFloat fHealth;
    tMinMaxFloat fBatteryChargeRatio;
    tMinMaxFloat fEnginePowerRatio;
    tValue<float> fEnginePower{0.0f};
    tMinMaxFloat fDesiredLumenarRate;
    float fLumenarCharge = 0.0f;
    float fMaxLumenarCapacity = 0.0f;
    tMinMaxFloat fDesiredQRBRate;
    tMinMaxFloat fQRBCharge;
    float fMaxQRBCapacity = 0.0f;
    bool fShootToDisable = false;
    bool fLumenarAutoFire = true;
    int32_t fLaunchGroup = -1;
    // The length 5 is repeated as the bound in SetPriority and GetPriority; all three must change
    // together.
    uint8_t fPriorities[5] = {5, 5, 5, 5, 5};
    int32_t fDamageHistory[3] = {};
    tVector3 fHitLocation{0.0f, 0.0f, 0.0f};
    float fEffectiveRangeScale = 2.0f;
    float fEffectiveRangeOffset = 90.0f;
    int32_t fSensorShift = 0;
    int32_t fSmallCraftSensorShift = 0;
    tWeaponsOfficerSystem* fWeaponsOfficer = nullptr;
    tHelmOfficerSystem* fHelmOfficer = nullptr;
    uint8_t fAlertState = 0;
};
