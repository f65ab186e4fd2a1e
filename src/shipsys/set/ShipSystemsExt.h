#pragma once
// The full system set of starships and bases: the system list that owns every system
// and weapon of the ship, the 74-entry table by hard-point index that points into it,
// the observable values the panels watch, and the creation of systems and weapons from
// the ship's specification row. The role getters answer the table's entries and the
// members of its groups; a role the ship lacks, or whose class is not built yet, is
// null.
//
// Alerts (ShipSystemsAlerts.cpp): the alert state, the voices of the player's ship, the
// shields raised or lowered, the weapons at hard points 49 to 73 brought on or off line,
// and on red alert a Red Alert preset run that UpdateManagers applies once the shields
// hold their minimum charge.
//
// Power (ShipSystemsPower.cpp): every step Update turns the engines' output into energy
// on the machine that drives the ship (housekeeping, shield upkeep, the holding pass,
// the five priority passes with speed and shields fitted in, the battery); every machine
// then ramps the power for speed and ticks every system.
#include "CORE/vxr3d/math/Vector3.h"
#include "shipsys/script/ShipSystemManager.h"
#include "shipsys/script/TacticalStoresManager.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemIndex.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class tRedAlertPreset;
struct tNetMsg_kUpdateCloakStatus;
struct tSystemFiling;

class tShipSystemsExt : public tShipSystems {
public:
    // Fixed hard-point indices of the roles.
    static constexpr int32_t kBridgeGroupIndex = 0;
    static constexpr int32_t kSensorGroupIndex = 5;
    static constexpr int32_t kHullGroupIndex = 8;
    static constexpr int32_t kExcessDamageIndex = 12;
    static constexpr int32_t kTransporterIndex = 13;
    static constexpr int32_t kTractorIndex = 14;
    static constexpr int32_t kShuttleBayIndex = 16;
    static constexpr int32_t kEngineGroupIndex = 18;
    static constexpr int32_t kBatteryIndex = 24;
    static constexpr int32_t kLabIndex = 25;
    static constexpr int32_t kBarracksIndex = 26;
    static constexpr int32_t kCargoIndex = 27;
    static constexpr int32_t kShieldGroupIndex = 28;
    static constexpr int32_t kLastShieldIndex = 34;
    static constexpr int32_t kArmorIndex = 35;
    static constexpr int32_t kCloakIndex = 36;
    static constexpr int32_t kDamageControlGroupIndex = 37;
    static constexpr int32_t kOfficerGroupIndex = 40;
    static constexpr int32_t kProbeIndex = 48;
    static constexpr int32_t kStoredTexts = 4;

    // The first broadcast of the internals waits this long, stretched by the lag.
    static constexpr double kInternalsDelayMicroseconds = 8000000.0;

    // Empty: the builder creates the systems afterwards.
    tShipSystemsExt(tEntityShip* ship, tShipServices& services);
    ~tShipSystemsExt() override;

    // life
    bool IsOwnedByShip() override;
    float GetTotalEnginePower() override;
    float GetWarpEnginePower() override;
    uint8_t GetAlertState() override;
    void ClearAlertState() override;
    void SetYellowAlert() override;
    void LowerShields() override;
    void SetRedAlert() override;
    void StandDown() override;
    void PutAllPowerIntoSpeed() override;
    uint32_t Stream(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void HandleDeepScan(const tNetMsg_kDeepScan& message) override;
    void SendInternalsUpdate() override;
    void SendHealthUpdate() override;
    void SendLastHealthUpdate() override;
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
    void SetBrokenDown(bool brokenDown) override;
    void BreakDown(int32_t argument) override;
    // 3.0, 1.5, 1.0, 0.5, 0.0, 0.0 for size classes 1 to 6; 0.0 for any other.
    float GetSizeClassFactor() override;
    float GetWeaponCountFactor() override;
    float GetTransporterPowerDraw() override;
    void Update() override;
    float GetDesiredPowerOfClass(int32_t powerClass) override;
    void UpdateManagers() override;
    tShipSystemManager* GetSystemManager() override;
    tTacticalStoresManager* GetStoresManager() override;
    // Null, with nothing created, for a kind without a class, a member kind, or an
    // index outside the table.
    tIndividualShipSystem* CreateSystems(tSystemKind kind, int32_t index, const tSystemDescriptor* descriptors,
                                         int32_t count) override;
    // Null, with nothing changed, for a kind outside 0 to 40, a mount outside 49 to
    // 73, a code no creator answers, or no registered weapon maker.
    tBaseWeapon* CreateWeapons(tEntityShip* ship, tSystemKind kind, int32_t elements, int32_t arcCode, int32_t index,
                               uint8_t shots) override;
    // The system manager, then the stores manager (ShipSystemsScript.cpp); both answer
    // false, so the ship's base handling is offered the message too.
    bool OfferToSystemManager(const tNetMsg_Header& header, std::span<const uint8_t> data) override;
    bool OfferToStoresManager(const tNetMsg_Header& header, std::span<const uint8_t> data) override;

    // roles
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
    // The tractor's rotate mode and its hold mode.
    int32_t GetTractorMode() override;
    int32_t GetTractorStateWord() override;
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
    bool AddTransporterItem(int32_t kind, int32_t count) override;
    void SetTractorRotation(uint8_t direction) override;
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
    // Becomes the shield generator's desired reinforcement level (none: ignored).
    void SetGeneralReinforcement(float energy) override;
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
    int32_t GetTotalInternalHealth() override;
    bool GetShootToDisable() override;
    void SetShootToDisable(bool on) override;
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
    const tVector3* GetHitLocation(int16_t direction) override;

    // Stores a class's priority, 0 (no power) to 5; a higher one is refused.
    void SetPriority(int32_t powerClass, uint8_t priority) override;
    uint8_t GetPriority(int32_t powerClass) override;
    void SetLumenarAutoFire(bool on) override;
    bool GetLumenarAutoFire() override;

    // fighter: the full set ignores them
    void SetFighterHitPoints(int32_t value) override;
    void SetShuttleBaysUsedA(int32_t value) override;
    void SetShuttleBaysUsedB(int32_t value) override;
    int32_t GetLaunchGroup() override;
    void SetLaunchGroup(int32_t carrierId) override;
    void SetMaxEccm(int32_t value) override;
    void SetMaxEcm(int32_t value) override;
    void SetMaxSpeed(int32_t value) override;

    // The full set's own operations.
    virtual tIndividualShipSystemList* GetSystemList2();
    // Index 0 to 3; others are ignored. Nothing in the set reads the texts.
    virtual void StoreText(int16_t index, std::string text);
    // Current boxes ÷ the original boxes (-1.0 without), and the weapon count factor.
    virtual void ComputeHealth();
    virtual void RecordOriginalBoxes();
    virtual void LoseBoardingParties(int32_t count);
    virtual void AddBoardingPartyDamage(uint32_t amount);
    virtual void ComputeEngineValues();
    // A received cloak state: taken only off the driving machine; a state outside 0 to
    // 11 is refused.
    virtual void ApplyCloakStatus(const tNetMsg_kUpdateCloakStatus& message);

    // The set's own record id in the internals records.
    static constexpr int32_t kSetRecordID = 1;

    // Not virtual.
    int32_t GetOriginalBoxes() const { return fOriginalBoxes; }
    double GetNextHealthBroadcastTime() const { return fNextHealthBroadcast; }
    double GetNextInternalsBroadcastTime() const { return fNextInternalsBroadcast; }
    double GetResetOnceOnlyTableTime() const { return fResetOnceOnlyTableTime; }
    const std::string& GetStoredText(int32_t index) const;
    // A Red Alert preset run waits to be applied.
    bool HasPendingRedAlert() const;

protected:
    // The system of a kind for CreateSystems: the class the kind table names (tests
    // put theirs in place).
    virtual tIndividualShipSystem* MakeSystem(tSystemKind kind, const tSystemDescriptor* descriptors, int32_t count);

private:
    // Alerts (ShipSystemsAlerts.cpp). The race's yellow or red voice, on the player's
    // ship only.
    void PlayAlertVoice(bool red);
    // action(maker, weapon, system) for each weapon of the table, 49 to 73 in order;
    // nothing without a registered maker.
    template <class tAction>
    void ForEachWeapon(tAction action);
    // The pending run, applied and dropped once it may be.
    void ApplyPendingRedAlert();

    // Broadcasts (ShipSystemsNetwork.cpp). The set's record, its id and fields.
    void WriteSetRecord(tFieldStream& stream, uint32_t mask);
    // Messages of mask from resumeFrom on, queued as id 37 while not empty; the first may
    // open with the set's record. Stops when all are written or a message stays empty.
    void QueueSystemRecords(uint32_t mask, tIndividualShipSystem* resumeFrom, bool withSetRecord, double delay);

    // Steps 3 to 14 of Update: the energy of the step, on the driving machine.
    void DistributeEnergy(tShieldGroup* group, float step);
    // The shield generator's upkeep out of power (none without a generator); booked adds
    // it to the housekeeping.
    float PayShieldUpkeep(tShieldGroup* group, float power, bool booked);
    // The power for speed out of power: ramps it and, on the driving machine, asks for
    // a lower speed when power cannot pay for the desired one.
    float AllocateSpeed(float power);
    float AllocateShields(tShieldGroup* group, float power, float step);

    // The entry at index when it holds a system of that kind, else null.
    tIndividualShipSystem* EntryOfKind(int32_t index, int32_t kind) const;
    // The entry at index as T (null when it is none).
    template <class T>
    T* EntryAs(int32_t index) const;
    tSystemFiling Filing();
    tShieldSystem* ShieldAt(int32_t place);

    // Damage allocation (ShipSystemsDamage.cpp).
    void StartVolley(double gameTime);
    // Steps 7 and 8 of a volley: what passes the shields, and the voices.
    int32_t AbsorbOnShields(int32_t amount, int32_t kind, int32_t facing);
    void PlayDamageVoices(int32_t rest);
    void AnnounceShieldDown(int32_t facing);
    // The vent and the sparks of a hit, placed by draws from a state of their own that
    // starts at the hit's seed: every machine places them alike, and no sequence that
    // every machine keeps alike moves, whether or not this machine has the model's points.
    void AddDamageEffects(uint16_t seed);
    // The special rolls of kinds 5 to 7 for one point.
    void PlaceSpecialPoint(int16_t direction);
    // One chart entry: true when it took the hit.
    bool HitChartTarget(int32_t code, int16_t direction, int32_t steps);
    bool HitHealthy(tIndividualShipSystem* system, int32_t steps);
    bool HitWarp(tIndividualShipSystem* system, int32_t steps);
    bool HitExcessDamage(int32_t steps);
    bool HitAnyWarp(int16_t direction, int32_t steps);
    bool HitHull(std::initializer_list<tIndividualShipSystem*> order, int32_t steps);
    // The heavy weapon (drones false) or drone-class weapon hit choice at 49 to 58.
    bool HitHeavyWeapon(bool drones, int32_t steps);
    bool HitLumenar(int16_t direction, int32_t steps);
    // The special rolls' weapon: from a random start, wrapping, the first that passes.
    tIndividualShipSystem* FindWeaponFrom(int32_t first, int32_t count, int32_t family, int16_t direction);
    bool IsCandidate(int32_t index, int32_t family, int16_t direction, bool arcTested) const;
    int32_t AdjustedPriority(int32_t index) const;
    int32_t RawPriority(int32_t index) const;

    tIndividualShipSystemList fList;
    tIndividualShipSystem* fTable[kSystemTableSize] = {};
    tEntityShip* fShip = nullptr;
    double fNextHealthBroadcast = 0.0;
    double fNextInternalsBroadcast = 0.0;
    // The index a received internals message reads its records by: made afresh for each
    // message, its storage kept from one to the next.
    tSystemIndex fReceivedIndex;
    // Engine time (µs) of the last move of the power for speed.
    double fSpeedChangeTime = 0.0;
    // The battery gave charge at the last step (one flag per ship).
    bool fBatteryDischarging = false;
    tMinMaxFloat fDesiredLumenarRate;
    float fLumenarCapacitor = 0.0f;
    float fMaxLumenarCapacity = 0.0f;
    tMinMaxFloat fDesiredQRBRate;
    tMinMaxFloat fQRBCapacitor;
    float fQRBCapacity = 0.0f;
    int32_t fOriginalBoxes = -1;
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
    double fResetOnceOnlyTableTime = 0.0;
    bool fShootToDisable = false;
    bool fBrokenDown = false;
    // The Red Alert preset waiting for the shields, null when none is pending.
    std::unique_ptr<tRedAlertPreset> fRedAlertRun;
    int32_t fVolleyNumber = 1;
    int32_t fHistoryVolleyNumber = 1;
    uint8_t fAlertState = 0;
    uint8_t fShieldVoiceFlag = 0;
    uint8_t fInternalVoiceFlag = 0;
    int32_t fLaunchGroup = -1;
    int32_t fRollCounters[2] = {};
    int32_t fVolleyValues[2] = {};
    uint32_t fBoardingPartyDamage = 0;
    int32_t fDamageHistory[3] = {};
    int32_t fLastShieldDamage = 0;
    int32_t fLastInternalDamage = 0;
    float fWeaponCountFactor = 0.0f;
    uint8_t fPriorities[5] = {5, 5, 5, 5, 5};
    bool fLumenarAutoFire = true;
    std::string fStoredTexts[kStoredTexts];
    // The shield-down announcements made, one per shield for the life of the set.
    bool fVolleyFlags[6] = {};
    // The script managers, bound to the ship by the constructor; the stores manager
    // goes first.
    tShipSystemManager fSystemManager{*this};
    tTacticalStoresManager fStoresManager{*this};
};

// The hit position GetHitLocation keeps for the whole process back to (0, 0, 0) (tests).
void ResetHitLocation();

// The set a ship asks for: kind 1 the fighter set, any other the full set, over the
// ship's services. The caller owns it.
inline constexpr int32_t kFighterSystemsKind = 1;
tShipSystems* CreateShipSystems(tEntityShip* ship, int32_t kind, tShipServices& services);
