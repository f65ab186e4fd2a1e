#pragma once
// The reduced system set of fighters and shuttles. One craft stands for a squadron: the
// excess damage system holds one box per fighter, every fighter has the same hit
// points, and damage eats the fighters from the last one down. Fighter k (from 0) owns
// the weapon mounts 49 + 5k to 53 + 5k.
//
// The set keeps a system list and the 74-entry table, the engine, sensor, hull, armor,
// excess damage and officer groups, the weapons, the Lumenar capacitor, the speed values
// and the damage history. It has no shields, battery, transporters, tractor, bay, cloak
// or probes, no alert states, no broadcasts, no managers and no power priorities: those
// operations answer null, 0, 0.0 or false, or do nothing. Every power value the set does
// not compute is one shared value.
//
// The weapon operations (fire, target, readiness, the Lumenar sums) cover every mount,
// 49 to 73: the fifth fighter owns 69 to 73.
//
// A hit reaches every machine alike: TakeVolley reseeds the shared sequence with the
// hit's seed and draws nothing after. Energy is given out on the machine that drives the
// craft; every machine ramps the power for speed.
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystems.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>
#include <string>

struct tSystemFiling;

class tShipSystemsFighter final : public tShipSystems {
public:
    // The table entries the set reads.
    static constexpr int32_t kSensorGroupIndex = 5;
    static constexpr int32_t kExcessDamageIndex = 12;
    static constexpr int32_t kEngineGroupIndex = 18;
    static constexpr int32_t kOfficerGroupIndex = 40;
    // The weapon mounts of one fighter.
    static constexpr int32_t kMountsPerFighter = 5;
    // GetTotalBoxes, whatever the squadron.
    static constexpr int32_t kTotalBoxes = 10;

    tShipSystemsFighter(tEntityShip* ship, tShipServices& services);
    ~tShipSystemsFighter() override;

    // life
    bool IsOwnedByShip() override;
    float GetTotalEnginePower() override;
    float GetWarpEnginePower() override;
    void SetYellowAlert() override;
    void LowerShields() override;
    void SetRedAlert() override;
    void StandDown() override;
    void PutAllPowerIntoSpeed() override;
    uint32_t Stream(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void HandleDeepScan(const tNetMsg_kDeepScan& message) override;
    void SendInternalsUpdate() override;
    void SendHealthUpdate() override;
    void ApplyInternalsUpdate(const tNetMsg_kUpdateInternals& message) override;
    void RefreshDerivedValues() override;
    bool IsShipDestroyed() override;

    // weapons
    void SelectAllWeapons(bool selected) override;
    void FireWeapons(bool wholeMount, bool allWeapons) override;
    void SetWeaponsTarget(int32_t target) override;
    bool AnyWeaponReady(bool all) override;

    float SetDesiredPowerForSpeed(float power) override;
    float SetDesiredSpeed(float speed) override;
    void HandleShipModeChange(const tNetMsg_kEnableShipModeChange& record) override;
    void HandleBreakDown(const tNetMsg_kBreakDown& message) override;

    // power values
    void SetCurrentSpeed(float speed) override;
    tMinMaxFloat* CurrentSpeedValue() override;
    tMinMaxFloat* DesiredSpeedValue() override;
    tMinMaxFloat* PowerUsedForSpeedValue() override;
    // The display value, never changed by this set.
    tMinMaxFloat* DesiredPowerForSpeedValue() override;
    tMinMaxFloat* PowerUsedForShieldsValue() override;
    tMinMaxFloat* DesiredPowerForShieldsValue() override;
    tMinMaxFloat* ShieldReserveValue() override;
    tMinMaxFloat* ExcessPowerValue() override;
    tMinMaxFloat* HealthValue() override;
    tMinMaxFloat* BatteryChargeRatioValue() override;
    tMinMaxFloat* TotalDesiredPowerValue() override;
    tMinMaxFloat* TotalPowerUsedValue() override;
    void SystemsChanged() override;
    void RefreshHealth() override;
    tMinMaxFloat* EnginePowerRatioValue() override;
    tValue<float>* EnginePowerValue() override;
    bool IsSensorLockActive() override;
    bool IsBrokenDown() override;
    float GetSizeClassFactor() override;
    float GetWeaponCountFactor() override;
    float GetTransporterPowerDraw() override;
    void Update() override;
    float GetDesiredPowerOfClass(int32_t powerClass) override;
    tShipSystemManager* GetSystemManager() override;
    tTacticalStoresManager* GetStoresManager() override;
    // Only armor, hull group, engine group, sensor group, excess damage and officer
    // group; null, with nothing created, for any other kind or an index outside the
    // table.
    tIndividualShipSystem* CreateSystems(tSystemKind kind, int32_t index, const tSystemDescriptor* descriptors,
                                         int32_t count) override;
    // Null, with nothing changed, for a kind outside 0 to 40, a mount outside 49 to
    // 73, a code no creator answers, or no registered weapon maker. A drone rack gets
    // its reload multiple before its racks.
    tBaseWeapon* CreateWeapons(tEntityShip* ship, tSystemKind kind, int32_t elements, int32_t arcCode, int32_t index,
                               uint8_t shots) override;

    // roles: the engine and officer members through their groups; the groups themselves
    // and every system the set never makes answer null.
    tIndividualShipSystem** GetSystemTable() override;
    tIndividualShipSystem** GetWeaponTable() override;
    tWarpEngine* GetLeftWarp() override;
    tWarpEngine* GetRightWarp() override;
    tWarpEngine* GetCenterWarp() override;
    tImpulseEngine* GetImpulse() override;
    tAPRSystem* GetAPR() override;
    tBridgeSystem* GetBridge() override;
    tFlagBridgeSystem* GetFlagBridge() override;
    tEmergencyBridgeSystem* GetEmergencyBridge() override;
    tAuxilliaryControlSystem* GetAuxilliaryControl() override;
    tSensorSystem* GetSensors() override;
    tScannerSystem* GetScanners() override;
    tSpecialSensorSystem* GetSpecialSensors() override;
    tDamageControlSystem* GetDamageControl() override;
    tInternalRepairSystem* GetInternalRepair() override;
    tHullSystem* GetForwardHull() override;
    tHullSystem* GetAftHull() override;
    tHullSystem* GetCenterHull() override;
    tTractorSystem* GetTractor() override;
    tEngineeringOfficerSystem* GetEngineeringOfficer() override;
    tSecurityOfficerSystem* GetSecurityOfficer() override;
    tWeaponsOfficerSystem* GetWeaponsOfficer() override;
    tHelmOfficerSystem* GetHelmOfficer() override;
    tCommunicationsOfficerSystem* GetCommunicationsOfficer() override;
    tCaptainOfficerSystem* GetCaptain() override;
    tScienceOfficerSystem* GetScienceOfficer() override;
    tBridgeGroupSystem* GetBridgeGroup() override;
    tSensorGroupSystem* GetSensorGroup() override;
    tHullGroupSystem* GetHullGroup() override;
    tExcessDamageSystem* GetExcessDamage() override;
    tTransporterSystem* GetTransporters() override;
    tShuttleBaySystem* GetShuttleBay() override;
    tEngineGroupSystem* GetEngineGroup() override;
    tBatterySystem* GetBattery() override;
    tLabSystem* GetLab() override;
    tCargoSystem* GetCargo() override;
    tShieldGroup* GetShieldGroup() override;
    tArmorSystem* GetArmor() override;
    tCloakSystem* GetCloak() override;
    tDamageControlGroupSystem* GetDamageControlGroup() override;
    tOfficerGroupSystem* GetOfficerGroup() override;
    tProbeSystem* GetProbes() override;
    tBarracksSystem* GetBarracks() override;
    tShieldSystem* GetForeShield() override;
    tShieldSystem* GetRightForeShield() override;
    tShieldSystem* GetRightAftShield() override;
    tShieldSystem* GetAftShield() override;
    tShieldSystem* GetLeftAftShield() override;
    tShieldSystem* GetLeftForeShield() override;
    void SetDesiredPowerForShields(float power) override;
    tEntityShip* GetShip() override;

    // sensors
    float GetSensorRangeValue(float range, float b) override;
    float GetSensorValue2(float bonus, float b) override;
    int32_t GetSensorValue3(int32_t selector) override;
    int32_t GetSensorValue4(tShipSystems* firer, int32_t targetId) override;

    // capacitors
    float GetDesiredLumenarRate() override;
    void SetDesiredLumenarRate(float rate) override;
    void AddLumenarCharge(float amount) override;
    void DrawLumenarCharge(float amount) override;
    void SetLumenarCharge(float amount) override;
    float GetLumenarCharge() override;
    void ComputeMaxLumenarCapacity() override;
    float GetMaxLumenarCapacity() override;
    float GetMaxLumenarCapacity2() override;
    float GetLumenarCharge2() override;
    tMinMaxFloat* DesiredLumenarRateValue() override;
    float GetLumenarEnergyOnLine() override;
    float GetLumenarEnergyToCharge() override;
    tMinMaxFloat* DesiredQRBRateValue() override;
    void SetDesiredQRBRate(float rate) override;
    void AddQRBCharge(float amount) override;
    void DrawQRBCharge(float amount) override;
    void SetQRBCharge(float amount) override;
    tMinMaxFloat* QRBChargeValue() override;
    float GetQRBCharge() override;
    void ComputeMaxQRBCapacity() override;
    float GetMaxQRBCapacity() override;
    float GetMaxQRBCapacity2() override;
    float GetQRBCharge2() override;
    tMinMaxFloat* DesiredQRBRateValue2() override;
    float GetQRBEnergyOnLine() override;
    int32_t GetQRBBoxesOnLine() override;
    int32_t GetQRBActiveCount() override;

    void SetPowerCapacity(int32_t power) override;

    // damage
    // Hit points × the excess damage system's health − lead fighter damage × 128.
    int32_t GetTotalInternalHealth() override;
    bool GetShootToDisable() override;
    void SetShootToDisable(bool on) override;
    // Always false.
    bool TakeVolley(int16_t direction, int32_t amount, uint16_t seed, int32_t damageKind, int32_t value) override;
    uint8_t DestroyBoxes(int32_t index, uint8_t count) override;
    tIndividualShipSystemList* GetSystemList() override;
    tIndividualShipSystem* GetSystem(int32_t index) override;
    void SetPowerLevel(float level) override;
    int32_t GetTotalBoxes() override;
    int32_t* GetDamageHistory(int32_t& count) override;
    void RollDamageHistory() override;
    void AddDamageToHistory(int32_t damage) override;
    int32_t GetLastShieldDamage() override;
    int32_t GetLastInternalDamage() override;
    // One constant origin shared by every fighter set, whatever the direction.
    const tVector3* GetHitLocation(int16_t direction) override;

    void SetPriority(int32_t powerClass, uint8_t priority) override;
    uint8_t GetPriority(int32_t powerClass) override;
    void SetLumenarAutoFire(bool on) override;
    bool GetLumenarAutoFire() override;

    // fighter
    // The low 16 bits.
    void SetFighterHitPoints(int32_t value) override;
    void SetShuttleBaysUsedA(int32_t value) override;
    void SetShuttleBaysUsedB(int32_t value) override;
    int32_t GetLaunchGroup() override;
    void SetLaunchGroup(int32_t carrierId) override;
    void SetMaxEccm(int32_t value) override;
    void SetMaxEcm(int32_t value) override;
    // The ship's top speed becomes value × 10.
    void SetMaxSpeed(int32_t value) override;

    // squadron
    // The fighters alive.
    int32_t GetSquadronCount() override;

    // The set's own operations.
    virtual tIndividualShipSystemList* GetSystemList2();
    // Takes the full set's arguments and keeps nothing.
    virtual void StoreText(int16_t index, std::string text);
    // The last n fighters are lost: their boxes, then their weapons.
    virtual void LoseFighters(int32_t count);

    // Not virtual: what the shuttle bay reads when it rearms a squadron, and what the
    // world-state hash adds.
    int32_t GetLeadFighterDamage() const { return fLeadFighterDamage; }
    int16_t GetFighterHitPoints() const { return fFighterHitPoints; }
    int32_t GetFightersAlive() const { return fFightersAlive; }

private:
    // The entry at index as T (null when it is none).
    template <class T>
    T* EntryAs(int32_t index) const;
    tSystemFiling Filing();
    tEngineGroupSystem* Engines() const;
    tOfficerGroupSystem* Officers() const;
    tExcessDamageSystem* ExcessDamage() const;
    // The power for speed out of power: ramps it and, on the driving machine, asks for a
    // lower speed when power cannot pay for the desired one.
    float AllocateSpeed(float power);
    // LoseFighters' work, and the mounts the fighters alive no longer man.
    void LoseFightersNow(int32_t count);
    void LoseMounts(tExcessDamageSystem& excess);

    int32_t fDamageHistory[3] = {};
    int32_t fHistoryVolleyNumber = 0;
    int32_t fVolleyNumber = 0;
    tMinMaxFloat fDesiredLumenarRate;
    float fLumenarCapacitor = 0.0f;
    float fMaxLumenarCapacity = 0.0f;
    tIndividualShipSystemList fList;
    tIndividualShipSystem* fTable[kSystemTableSize] = {};
    // The excess damage system last filed at its index (null for another kind): while the
    // entry is still that one, a lost fighter needs no look at its class. Systems live as
    // long as the set.
    tExcessDamageSystem* fFiledExcess = nullptr;
    tEntityShip* fShip = nullptr;
    tMinMaxFloat fSharedPower;
    tValue<float> fEnginePower{0.0f};
    tMinMaxFloat fDesiredSpeed;
    tMinMaxFloat fCurrentSpeed;
    tMinMaxFloat fPowerUsedForSpeed;
    tMinMaxFloat fDesiredPowerDisplay;
    tMinMaxFloat fHealth;
    tMinMaxFloat fDesiredPowerForSpeed;
    int32_t fFightersAlive = 0;
    // Engine time (µs) of the last move of the power for speed.
    double fSpeedClampTime = 0.0;
    int32_t fLeadFighterDamage = 0;
    int32_t fLaunchGroup = -1;
    int16_t fFighterHitPoints = 1;
    // Game time (turns): a hit after it starts a new volley. Never moved.
    double fVolleyWindowTime = 0.0;
};
