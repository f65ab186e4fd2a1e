#pragma once
// The system set of a ship: the one interface through which the ship, the battle screen,
// the panels, the AI, the mission scripts and the systems themselves reach a ship's
// systems. The full set of starships and bases and the reduced set of fighters and
// shuttles implement it; an operation a set has nothing for answers null, 0, 0.0 or
// false, and every caller tolerates that. Operations are declared in the order of the
// virtual table, which callers built elsewhere rely on: append, never reorder.
//
// Each set holds the services of its ship (one per set): the world, the clocks, the
// shared random sequence and the message queue.
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/SystemKind.h"

#include <cstdint>
#include <span>
#include <vector>

class tFieldStream;
class tMinMaxFloat;
template <class T>
class tValue;
class tVector3;
class tEntityShip;
struct tNetMsg_kDeepScan;
struct tNetMsg_kUpdateInternals;
struct tNetMsg_kEnableShipModeChange;
struct tNetMsg_kBreakDown;
struct tNetMsg_Header;

class tIndividualShipSystem;
class tIndividualShipSystemList;
struct tSystemDescriptor;
class tBaseWeapon;
class tShipSystemManager;
class tTacticalStoresManager;
class tWarpEngine;
class tImpulseEngine;
class tAPRSystem;
class tBridgeSystem;
class tFlagBridgeSystem;
class tEmergencyBridgeSystem;
class tAuxilliaryControlSystem;
class tSensorSystem;
class tScannerSystem;
class tSpecialSensorSystem;
class tDamageControlSystem;
class tInternalRepairSystem;
class tHullSystem;
class tTractorSystem;
class tEngineeringOfficerSystem;
class tSecurityOfficerSystem;
class tWeaponsOfficerSystem;
class tHelmOfficerSystem;
class tCommunicationsOfficerSystem;
class tCaptainOfficerSystem;
class tScienceOfficerSystem;
class tBridgeGroupSystem;
class tSensorGroupSystem;
class tHullGroupSystem;
class tExcessDamageSystem;
class tTransporterSystem;
class tShuttleBaySystem;
class tEngineGroupSystem;
class tBatterySystem;
class tLabSystem;
class tCargoSystem;
class tShieldGroup;
class tArmorSystem;
class tCloakSystem;
class tDamageControlGroupSystem;
class tOfficerGroupSystem;
class tProbeSystem;
class tBarracksSystem;
class tShieldSystem;

// A system whose integer level a failed high-energy turn cuts.
class tBreakDownTarget {
public:
    virtual int32_t GetLevel() = 0;
    virtual void SetLevel(int32_t level) = 0;

protected:
    ~tBreakDownTarget() = default;
};

class tShipSystems {
public:
    // The system table: hard-point indices 0 to 73.
    static constexpr int32_t kSystemTableSize = 74;
    // The weapon mounts: 49 to 58 heavy weapons, 59 to 73 Lumenar banks. Every weapon
    // operation covers all 25, the last included.
    static constexpr int32_t kFirstWeaponIndex = 49;
    static constexpr int32_t kLastWeaponIndex = 73;
    static constexpr int32_t kWeaponTableSize = kLastWeaponIndex - kFirstWeaponIndex + 1;
    static constexpr int32_t kFirstLumenarIndex = 59;

    static constexpr bool IsSystemIndex(int32_t index) { return index >= 0 && index < kSystemTableSize; }
    static constexpr bool IsWeaponIndex(int32_t index)
    {
        return index >= kFirstWeaponIndex && index <= kLastWeaponIndex;
    }

    explicit tShipSystems(tShipServices& services) : fServices(services) {}
    tShipSystems(const tShipSystems&) = delete;
    tShipSystems& operator=(const tShipSystems&) = delete;

    tShipServices& GetServices() const { return fServices; }

    // life
    virtual ~tShipSystems();
    virtual bool IsOwnedByShip() = 0;
    virtual float GetTotalEnginePower() = 0;
    virtual float GetWarpEnginePower() = 0;
    // 0 green, 1 yellow, 2 red.
    virtual uint8_t GetAlertState();
    virtual void ClearAlertState();
    virtual void SetYellowAlert() = 0;
    virtual void LowerShields() = 0;
    virtual void SetRedAlert() = 0;
    virtual void StandDown() = 0;
    virtual void PutAllPowerIntoSpeed() = 0;
    // Answers the flags left once the header bit was used.
    virtual uint32_t Stream(tFieldStream& stream, uint32_t flags, uint32_t mode) = 0;
    virtual void HandleDeepScan(const tNetMsg_kDeepScan& message) = 0;
    virtual void SendInternalsUpdate() = 0;
    virtual void SendHealthUpdate() = 0;
    virtual void ApplyInternalsUpdate(const tNetMsg_kUpdateInternals& message) = 0;
    virtual void RefreshDerivedValues() = 0;
    virtual bool IsShipDestroyed() = 0;

    // weapons
    virtual void SelectAllWeapons(bool selected) = 0;
    virtual void FireWeapons(bool wholeMount, bool allWeapons) = 0;
    virtual void SetWeaponsTarget(int32_t target) = 0;
    virtual bool AnyWeaponReady(bool all) = 0;

    virtual float SetDesiredPowerForSpeed(float power) = 0;
    virtual float SetDesiredSpeed(float speed) = 0;
    virtual void HandleShipModeChange(const tNetMsg_kEnableShipModeChange& record) = 0;
    virtual void HandleBreakDown(const tNetMsg_kBreakDown& message) = 0;

    // power values: panels attach their observers to these
    virtual void SetCurrentSpeed(float speed) = 0;
    virtual tMinMaxFloat* CurrentSpeedValue() = 0;
    virtual tMinMaxFloat* DesiredSpeedValue() = 0;
    // The speed the helm is set to (the desired speed's value); 0.0 without that value.
    float GetSpeedSetting();
    virtual tMinMaxFloat* PowerUsedForSpeedValue() = 0;
    virtual tMinMaxFloat* DesiredPowerForSpeedValue() = 0;
    virtual tMinMaxFloat* PowerUsedForShieldsValue() = 0;
    virtual tMinMaxFloat* DesiredPowerForShieldsValue() = 0;
    virtual tMinMaxFloat* ShieldReserveValue() = 0;
    virtual tMinMaxFloat* ExcessPowerValue() = 0;
    virtual tMinMaxFloat* HealthValue() = 0;
    virtual tMinMaxFloat* BatteryChargeRatioValue() = 0;
    virtual tMinMaxFloat* TotalDesiredPowerValue() = 0;
    virtual tMinMaxFloat* TotalPowerUsedValue() = 0;
    virtual void SystemsChanged() = 0;
    virtual void RefreshHealth() = 0;
    virtual tMinMaxFloat* EnginePowerRatioValue() = 0;
    virtual tValue<float>* EnginePowerValue() = 0;
    virtual bool IsSensorLockActive() = 0;
    virtual bool IsBrokenDown() = 0;
    virtual void SetBrokenDown(bool brokenDown);
    // The argument is ignored.
    virtual void BreakDown(int32_t argument);
    virtual float GetSizeClassFactor() = 0;
    virtual float GetWeaponCountFactor() = 0;
    virtual float GetTransporterPowerDraw() = 0;
    virtual void Update() = 0;
    // Power classes: 0 weapons, 1 engines, 2 electronic warfare, 3 tractors, 4 shields.
    virtual float GetDesiredPowerOfClass(int32_t powerClass) = 0;
    virtual void UpdateManagers();
    virtual tShipSystemManager* GetSystemManager() = 0;
    virtual tTacticalStoresManager* GetStoresManager() = 0;
    virtual tIndividualShipSystem* CreateSystems(tSystemKind kind, int32_t index, const tSystemDescriptor* descriptors,
                                                 int32_t count) = 0;
    virtual tBaseWeapon* CreateWeapons(tEntityShip* ship, tSystemKind kind, int32_t elements, int32_t arcCode,
                                       int32_t index, uint8_t shots) = 0;

    // roles: each may be null
    // kSystemTableSize entries.
    virtual tIndividualShipSystem** GetSystemTable() = 0;
    // The table from kFirstWeaponIndex on, kWeaponTableSize entries.
    virtual tIndividualShipSystem** GetWeaponTable() = 0;
    virtual tWarpEngine* GetLeftWarp() = 0;
    virtual tWarpEngine* GetRightWarp() = 0;
    virtual tWarpEngine* GetCenterWarp() = 0;
    virtual tImpulseEngine* GetImpulse() = 0;
    virtual tAPRSystem* GetAPR() = 0;
    virtual tBridgeSystem* GetBridge() = 0;
    virtual tFlagBridgeSystem* GetFlagBridge() = 0;
    virtual tEmergencyBridgeSystem* GetEmergencyBridge() = 0;
    virtual tAuxilliaryControlSystem* GetAuxilliaryControl() = 0;
    virtual tSensorSystem* GetSensors() = 0;
    virtual tScannerSystem* GetScanners() = 0;
    virtual tSpecialSensorSystem* GetSpecialSensors() = 0;
    virtual tDamageControlSystem* GetDamageControl() = 0;
    virtual tInternalRepairSystem* GetInternalRepair() = 0;
    virtual tHullSystem* GetForwardHull() = 0;
    virtual tHullSystem* GetAftHull() = 0;
    virtual tHullSystem* GetCenterHull() = 0;
    virtual tTractorSystem* GetTractor() = 0;
    virtual tEngineeringOfficerSystem* GetEngineeringOfficer() = 0;
    virtual tSecurityOfficerSystem* GetSecurityOfficer() = 0;
    virtual tWeaponsOfficerSystem* GetWeaponsOfficer() = 0;
    virtual tHelmOfficerSystem* GetHelmOfficer() = 0;
    virtual tCommunicationsOfficerSystem* GetCommunicationsOfficer() = 0;
    virtual tCaptainOfficerSystem* GetCaptain() = 0;
    virtual tScienceOfficerSystem* GetScienceOfficer() = 0;
    virtual tBridgeGroupSystem* GetBridgeGroup() = 0;
    virtual tSensorGroupSystem* GetSensorGroup() = 0;
    virtual tHullGroupSystem* GetHullGroup() = 0;
    virtual tExcessDamageSystem* GetExcessDamage() = 0;
    virtual tTransporterSystem* GetTransporters() = 0;
    virtual tShuttleBaySystem* GetShuttleBay() = 0;
    virtual tEngineGroupSystem* GetEngineGroup() = 0;
    virtual tBatterySystem* GetBattery() = 0;
    virtual tLabSystem* GetLab() = 0;
    virtual tCargoSystem* GetCargo() = 0;
    virtual tShieldGroup* GetShieldGroup() = 0;
    virtual tArmorSystem* GetArmor() = 0;
    virtual tCloakSystem* GetCloak() = 0;
    virtual tDamageControlGroupSystem* GetDamageControlGroup() = 0;
    virtual tOfficerGroupSystem* GetOfficerGroup() = 0;
    virtual tProbeSystem* GetProbes() = 0;
    virtual tBarracksSystem* GetBarracks() = 0;
    virtual tShieldSystem* GetForeShield() = 0;
    virtual tShieldSystem* GetRightForeShield() = 0;
    virtual tShieldSystem* GetRightAftShield() = 0;
    virtual tShieldSystem* GetAftShield() = 0;
    virtual tShieldSystem* GetLeftAftShield() = 0;
    virtual tShieldSystem* GetLeftForeShield() = 0;
    virtual void SetDesiredPowerForShields(float power) = 0;
    // The energy of this distribution for the shields' general reinforcement; the fighter
    // set has none and ignores it.
    virtual void SetGeneralReinforcement(float energy) { (void)energy; }
    // Brings a lost ship back by the amount; the base set has nothing to restore.
    virtual void ReviveShip(float amount) { (void)amount; }
    // How far the sensors are degraded at the level (0: not at all); the base set's are
    // never degraded.
    virtual int32_t GetSensorDegradation(int32_t level)
    {
        (void)level;
        return 0;
    }
    // The figures of the ship's volleys, for the overlay's debugging display; the base set
    // has none.
    virtual std::vector<int32_t> GetVolleyInfo() { return {}; }
    // Forward-declared: nothing below the entity layer dereferences it.
    virtual tEntityShip* GetShip() = 0;

    // sensors
    virtual float GetSensorRangeValue(float range, float b) = 0;
    virtual float GetSensorValue2(float bonus, float b) = 0;
    virtual int32_t GetSensorValue3(int32_t selector) = 0;
    virtual int32_t GetSensorValue4(tShipSystems* firer, int32_t targetId) = 0;

    // capacitors
    virtual float GetDesiredLumenarRate() = 0;
    virtual void SetDesiredLumenarRate(float rate) = 0;
    virtual void AddLumenarCharge(float amount) = 0;
    virtual void DrawLumenarCharge(float amount) = 0;
    virtual void SetLumenarCharge(float amount) = 0;
    virtual float GetLumenarCharge() = 0;
    virtual void ComputeMaxLumenarCapacity() = 0;
    virtual float GetMaxLumenarCapacity() = 0;
    virtual float GetMaxLumenarCapacity2() = 0;
    virtual float GetLumenarCharge2() = 0;
    virtual tMinMaxFloat* DesiredLumenarRateValue() = 0;
    virtual float GetLumenarEnergyOnLine() = 0;
    virtual float GetLumenarEnergyToCharge() = 0;
    virtual tMinMaxFloat* DesiredQRBRateValue() = 0;
    virtual void SetDesiredQRBRate(float rate) = 0;
    virtual void AddQRBCharge(float amount) = 0;
    virtual void DrawQRBCharge(float amount) = 0;
    virtual void SetQRBCharge(float amount) = 0;
    virtual tMinMaxFloat* QRBChargeValue() = 0;
    virtual float GetQRBCharge() = 0;
    virtual void ComputeMaxQRBCapacity() = 0;
    virtual float GetMaxQRBCapacity() = 0;
    virtual float GetMaxQRBCapacity2() = 0;
    virtual float GetQRBCharge2() = 0;
    virtual tMinMaxFloat* DesiredQRBRateValue2() = 0;
    virtual float GetQRBEnergyOnLine() = 0;
    virtual int32_t GetQRBBoxesOnLine() = 0;
    virtual int32_t GetQRBActiveCount() = 0;

    virtual void SetPowerCapacity(int32_t power) = 0;

    // damage
    virtual int32_t GetTotalInternalHealth() = 0;
    virtual bool GetShootToDisable() = 0;
    virtual void SetShootToDisable(bool on) = 0;
    // Answers whether the ship was destroyed.
    virtual bool TakeVolley(int16_t direction, int32_t amount, uint16_t seed, int32_t damageKind, int32_t value) = 0;
    // The low byte of the remaining health; 255 for an index outside the table or an
    // empty entry.
    virtual uint8_t DestroyBoxes(int32_t index, uint8_t count) = 0;
    virtual tIndividualShipSystemList* GetSystemList() = 0;
    // Null unless IsWeaponIndex(index). Not virtual: every set keeps its weapons in the
    // one weapon view below, and loops over all mounts ask for each.
    tBaseWeapon* GetWeapon(int32_t index) const
    {
        return IsWeaponIndex(index) ? fWeapons[index - kFirstWeaponIndex] : nullptr;
    }
    // Null unless IsSystemIndex(index).
    virtual tIndividualShipSystem* GetSystem(int32_t index) = 0;
    virtual void SetPowerLevel(float level) = 0;
    virtual int32_t GetTotalBoxes() = 0;
    // The current volley's damage and the two before; count is set to 3.
    virtual int32_t* GetDamageHistory(int32_t& count) = 0;
    virtual void RollDamageHistory() = 0;
    virtual void AddDamageToHistory(int32_t damage) = 0;
    virtual int32_t GetLastShieldDamage() = 0;
    virtual int32_t GetLastInternalDamage() = 0;
    // The damage the ship has told its team of, shield and internal. It is counted where
    // the ship is driven: its shields regenerate there alone, so only there does a volley
    // split between shields and hull as it did for the ship. The other machines take the
    // driver's totals from its health broadcasts. Not part of the world-state hash: a
    // copy's totals trail the driver's until the next broadcast.
    struct tDamageTotals {
        int32_t fShield = 0;
        int32_t fInternal = 0;
        bool operator==(const tDamageTotals&) const = default;
    };
    const tDamageTotals& GetDamageTotals() const { return fDamageTotals; }
    // Where the ship is driven: the last volley's split joins the totals.
    void CountDamage(int32_t shield, int32_t internal);
    // Where the ship is driven, its health broadcast at once, with the totals: at its end
    // and at the battle's end, so that every machine closes the tallies alike.
    virtual void SendLastHealthUpdate() {}
    // The caller copies the position at once.
    virtual const tVector3* GetHitLocation(int16_t direction) = 0;

    virtual void SetPriority(int32_t powerClass, uint8_t priority) = 0;
    virtual uint8_t GetPriority(int32_t powerClass) = 0;
    virtual void SetLumenarAutoFire(bool on) = 0;
    virtual bool GetLumenarAutoFire() = 0;
    // The beams' seeker defence: the auto-fire switch by which beams in their anti-seeker
    // mode shoot at incoming seekers (non-zero on).
    void SetBeamSeekerDefence(uint8_t on) { SetLumenarAutoFire(on != 0); }

    // fighter: the values only the fighter set keeps
    virtual void SetFighterHitPoints(int32_t value) = 0;
    virtual void SetShuttleBaysUsedA(int32_t value) = 0;
    virtual void SetShuttleBaysUsedB(int32_t value) = 0;
    // The carrier that launched this craft, -1 for none.
    virtual int32_t GetLaunchGroup() = 0;
    virtual void SetLaunchGroup(int32_t carrierId) = 0;
    virtual void SetMaxEccm(int32_t value) = 0;
    virtual void SetMaxEcm(int32_t value) = 0;
    virtual void SetMaxSpeed(int32_t value) = 0;

    // flight: the ship may not move, steer or fire
    virtual bool IsDisabled() { return false; }

    // squadron: the craft a fighter or shuttle stands for; 0 for a set without a squadron
    virtual int32_t GetSquadronCount() { return 0; }
    // The count the power object reports (a ship's blast grows with it); 0 without one.
    virtual int32_t GetPowerObjectCount() { return 0; }

    // fired weapons: what beams, seekers and tractor beams ask of a ship's set
    // Whether the set has shields a beam can meet (it aims at the hull without).
    virtual bool HasShieldSystem();
    // The facing bits (1 to 32) of a bearing of 8192 units to the turn; 0 without shields.
    virtual uint32_t GetShieldFacingMask(int16_t bearing);
    // The strength of facing 0 to 5; 0 without such a shield.
    virtual float GetShieldFacingStrength(int32_t facing);
    // The ECM shift factor for a seeker of that class the ship launched (3 plasma, 0
    // drones): 1.0 unless the set computes a shift.
    virtual float GetECMShiftFactor(int32_t kind);
    // The share of a seeker's damage that reaches the ship through its cloak (a die of
    // the shared sequence while cloaked); 1.0 without a cloak.
    virtual float GetCloakSeekerFactor();
    // The seeker-control object: present, and given a new seeker's id.
    virtual bool HasSeekerControl();
    virtual void AddControlledSeeker(int32_t seekerID);
    // The tractor system's mode (0 turn one way, 2 the other, 1 hold; -1 without one)
    // and its second state word.
    virtual int32_t GetTractorMode() { return -1; }
    virtual int32_t GetTractorStateWord() { return 0; }

    // helpers of the ship: what its transports and the mission scripts ask of the set
    // The transporter's hold takes count units of item kind; false without a transporter.
    virtual bool AddTransporterItem(int32_t kind, int32_t count)
    {
        (void)kind, (void)count;
        return false;
    }
    // The target-tracking object's reset; false without one.
    virtual bool ResetTargetTracker() { return false; }
    // command messages: what the ship's handler hands on
    // The three systems whose level a breakdown cuts; each may be null.
    virtual tBreakDownTarget* GetBreakDownTarget1() { return nullptr; }
    virtual tBreakDownTarget* GetBreakDownTarget2() { return nullptr; }
    virtual tBreakDownTarget* GetBreakDownTarget3() { return nullptr; }
    // The tractor system's rotation direction takes the byte; nothing without one.
    virtual void SetTractorRotation(uint8_t) {}
    // A message the ship does not handle itself, offered to the ship-system manager,
    // then to the tactical stores manager; true when one consumed it (false without
    // them).
    virtual bool OfferToSystemManager(const tNetMsg_Header&, std::span<const uint8_t>) { return false; }
    virtual bool OfferToStoresManager(const tNetMsg_Header&, std::span<const uint8_t>) { return false; }

    // the AI: what a captain's planner and helm ask of the set
    // The energy the ship has for this cycle: its engines' current power (0 without).
    virtual float GetAvailableEnergy() { return GetTotalEnginePower(); }
    // For a small craft, the ship it was launched from (its launch group); -1 for none.
    virtual int32_t GetHomeShipID() { return GetLaunchGroup(); }

protected:
    tDamageTotals fDamageTotals;
    // The weapon view: the weapons of the table's entries from kFirstWeaponIndex on, filed
    // by each set with its entries.
    tBaseWeapon* fWeapons[kWeaponTableSize] = {};

private:
    tShipServices& fServices;
};
