// The fighter set's life, roles, sensors and capacitors, and the neutral answers of
// everything a small craft lacks.
#include "shipsys/set/ShipSystemsFighter.h"

#include "CORE/vxr3d/math/Vector3.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/officers/OfficerGroupSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/power/LumenarCapacitor.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/SystemFiling.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Every value of the set spans 0 to 31 at first.
constexpr float kValueMaximum = 31.0f;
constexpr float kDesiredPowerOfClass = 1.0f;
constexpr uint8_t kPriority = 5;
constexpr float kSensorValue2 = 1.0f;

// The hit position of every fighter set: no model lookup.
const tVector3 kHitLocation{0.0f, 0.0f, 0.0f};

}  // namespace

// Binds the set to its ship and takes the current game time as the start of the volley window. No
// systems are filed here: the table starts with null entries, so the accessors below must cope
// with a missing group.
tShipSystemsFighter::tShipSystemsFighter(tEntityShip* ship, tShipServices& services)
    : tShipSystems(services),
      fShip(ship),
      fVolleyWindowTime(services.Clocks().GetGameTime())
{
    // SetPowerCapacity later replaces the maximum of two of these, fPowerUsedForSpeed and
    // fDesiredPowerForSpeed. SetDesiredLumenarRate clamps to the same constant as this loop, so a
    // different range for that value must be changed in both places.
    for (tMinMaxFloat* value : {&fDesiredLumenarRate, &fSharedPower, &fDesiredSpeed, &fCurrentSpeed,
                                &fPowerUsedForSpeed, &fDesiredPowerDisplay, &fHealth, &fDesiredPowerForSpeed})
        value->mSetRange(0.0f, kValueMaximum);
}

tShipSystemsFighter::~tShipSystemsFighter()
{
    // The table and fFiledExcess are plain pointers to systems the list deletes here, so nothing
    // may read them after this call.
    fList.DeleteAllSystems();
}

template <class T>
T* tShipSystemsFighter::EntryAs(int32_t index) const
{
    // The leading :: picks the free function that takes an entry. Without it, lookup would stop at
    // this member, which takes an index. The index is not checked, so callers must pass one inside
    // the table, as the k...Index constants are.
    return ::EntryAs<T>(fTable[index]);
}

// Bundles the list, the table and the weapons so that the filing code can work on all three
// together and they stay in step.
tSystemFiling tShipSystemsFighter::Filing()
{
    return tSystemFiling{*this, fList, fTable, fWeapons};
}

// Null until an engine group is filed at its index, so callers test the result first. Code in this
// class must use this accessor, since the public GetEngineGroup answers null even when a group
// exists.
tEngineGroupSystem* tShipSystemsFighter::Engines() const
{
    return EntryAs<tEngineGroupSystem>(kEngineGroupIndex);
}

tOfficerGroupSystem* tShipSystemsFighter::Officers() const
{
    return EntryAs<tOfficerGroupSystem>(kOfficerGroupIndex);
}

tExcessDamageSystem* tShipSystemsFighter::ExcessDamage() const
{
    return EntryAs<tExcessDamageSystem>(kExcessDamageIndex);
}

// Life.

bool tShipSystemsFighter::IsOwnedByShip()
{
    return true;
}

float tShipSystemsFighter::GetTotalEnginePower()
{
    // The power is asked of the group at each call and not cached, so it follows the engines'
    // present state. A set without an engine group has 0 power.
    tEngineGroupSystem* engines = Engines();
    return engines != nullptr ? engines->GetCurrentEnginePower() : 0.0f;
}

float tShipSystemsFighter::GetWarpEnginePower()
{
    tEngineGroupSystem* engines = Engines();
    return engines != nullptr ? engines->GetCurrentWarpPower() : 0.0f;
}

void tShipSystemsFighter::SetYellowAlert() {}

void tShipSystemsFighter::LowerShields() {}

void tShipSystemsFighter::SetRedAlert() {}

void tShipSystemsFighter::StandDown() {}

void tShipSystemsFighter::PutAllPowerIntoSpeed() {}

uint32_t tShipSystemsFighter::Stream(tFieldStream&, uint32_t, uint32_t)
{
    return 0;
}

void tShipSystemsFighter::HandleDeepScan(const tNetMsg_kDeepScan&) {}

void tShipSystemsFighter::SendInternalsUpdate() {}

void tShipSystemsFighter::SendHealthUpdate() {}

void tShipSystemsFighter::ApplyInternalsUpdate(const tNetMsg_kUpdateInternals&) {}

// Nothing is recomputed here, the cached Lumenar capacity included: that one changes through
// ComputeMaxLumenarCapacity.
void tShipSystemsFighter::RefreshDerivedValues() {}

bool tShipSystemsFighter::IsShipDestroyed()
{
    const tIndividualShipSystem* excess = ExcessDamage();
    // True just on the machine that drives the ship; elsewhere the answer is false even at zero
    // health. A missing excess damage system also gives false, so a set that is still being filled
    // does not count as destroyed.
    return GetServices().IsShipDrivenHere() && excess != nullptr && excess->GetHealth() < 1;
}

void tShipSystemsFighter::SelectAllWeapons(bool) {}

void tShipSystemsFighter::HandleShipModeChange(const tNetMsg_kEnableShipModeChange&) {}

void tShipSystemsFighter::HandleBreakDown(const tNetMsg_kBreakDown&) {}

// Power values: the speed values and the health are the set's own; the rest is the one
// shared value.

void tShipSystemsFighter::SetCurrentSpeed(float speed)
{
    fCurrentSpeed.mSetValue(speed);
}

tMinMaxFloat* tShipSystemsFighter::CurrentSpeedValue()
{
    return &fCurrentSpeed;
}

tMinMaxFloat* tShipSystemsFighter::DesiredSpeedValue()
{
    return &fDesiredSpeed;
}

tMinMaxFloat* tShipSystemsFighter::PowerUsedForSpeedValue()
{
    return &fPowerUsedForSpeed;
}

tMinMaxFloat* tShipSystemsFighter::DesiredPowerForSpeedValue()
{
    // This is the display value, not fDesiredPowerForSpeed. SetPowerCapacity moves the maximum of
    // the latter and leaves this one's at 31, so the two can have different ranges.
    return &fDesiredPowerDisplay;
}

tMinMaxFloat* tShipSystemsFighter::PowerUsedForShieldsValue()
{
    // The same object answers for shield power, reserve, excess power, battery ratio, power
    // totals, engine power ratio and the QRB values. A write through one of these pointers
    // therefore shows in all of them. Callers get a real object and need no null test.
    return &fSharedPower;
}

tMinMaxFloat* tShipSystemsFighter::DesiredPowerForShieldsValue()
{
    return &fSharedPower;
}

tMinMaxFloat* tShipSystemsFighter::ShieldReserveValue()
{
    return &fSharedPower;
}

tMinMaxFloat* tShipSystemsFighter::ExcessPowerValue()
{
    return &fSharedPower;
}

tMinMaxFloat* tShipSystemsFighter::HealthValue()
{
    return &fHealth;
}

tMinMaxFloat* tShipSystemsFighter::BatteryChargeRatioValue()
{
    return &fSharedPower;
}

tMinMaxFloat* tShipSystemsFighter::TotalDesiredPowerValue()
{
    return &fSharedPower;
}

tMinMaxFloat* tShipSystemsFighter::TotalPowerUsedValue()
{
    return &fSharedPower;
}

void tShipSystemsFighter::SystemsChanged() {}

void tShipSystemsFighter::RefreshHealth() {}

tMinMaxFloat* tShipSystemsFighter::EnginePowerRatioValue()
{
    return &fSharedPower;
}

tValue<float>* tShipSystemsFighter::EnginePowerValue()
{
    // A value of its own that starts at 0. It is neither the shared value nor what
    // GetTotalEnginePower answers, which comes from the engine group.
    return &fEnginePower;
}

bool tShipSystemsFighter::IsSensorLockActive()
{
    return true;
}

bool tShipSystemsFighter::IsBrokenDown()
{
    return false;
}

float tShipSystemsFighter::GetSizeClassFactor()
{
    return 0.0f;
}

float tShipSystemsFighter::GetWeaponCountFactor()
{
    return 0.0f;
}

float tShipSystemsFighter::GetTransporterPowerDraw()
{
    return 0.0f;
}

float tShipSystemsFighter::GetDesiredPowerOfClass(int32_t)
{
    return kDesiredPowerOfClass;
}

tShipSystemManager* tShipSystemsFighter::GetSystemManager()
{
    return nullptr;
}

tTacticalStoresManager* tShipSystemsFighter::GetStoresManager()
{
    return nullptr;
}

// Roles.

tIndividualShipSystem** tShipSystemsFighter::GetSystemTable()
{
    return fTable;
}

tIndividualShipSystem** tShipSystemsFighter::GetWeaponTable()
{
    // The pointer starts at mount 49, so callers index from 0: mount m of fighter k is entry 5k +
    // m. Fighter 4 begins at 20, and the last valid entry is 24, table entry 73.
    return fTable + kFirstWeaponIndex;
}

tWarpEngine* tShipSystemsFighter::GetLeftWarp()
{
    // The engine getters go through the group and pass on its answer, so null can mean either that
    // no group is filed or that the group has no such engine.
    const tEngineGroupSystem* engines = Engines();
    return engines != nullptr ? engines->GetLeftWarp() : nullptr;
}

tWarpEngine* tShipSystemsFighter::GetRightWarp()
{
    const tEngineGroupSystem* engines = Engines();
    return engines != nullptr ? engines->GetRightWarp() : nullptr;
}

tWarpEngine* tShipSystemsFighter::GetCenterWarp()
{
    const tEngineGroupSystem* engines = Engines();
    return engines != nullptr ? engines->GetCenterWarp() : nullptr;
}

tImpulseEngine* tShipSystemsFighter::GetImpulse()
{
    const tEngineGroupSystem* engines = Engines();
    return engines != nullptr ? engines->GetImpulse() : nullptr;
}

tAPRSystem* tShipSystemsFighter::GetAPR()
{
    const tEngineGroupSystem* engines = Engines();
    return engines != nullptr ? engines->GetAPR() : nullptr;
}

tBridgeSystem* tShipSystemsFighter::GetBridge()
{
    return nullptr;
}

tFlagBridgeSystem* tShipSystemsFighter::GetFlagBridge()
{
    return nullptr;
}

tEmergencyBridgeSystem* tShipSystemsFighter::GetEmergencyBridge()
{
    return nullptr;
}

tAuxilliaryControlSystem* tShipSystemsFighter::GetAuxilliaryControl()
{
    return nullptr;
}

tSensorSystem* tShipSystemsFighter::GetSensors()
{
    return nullptr;
}

tScannerSystem* tShipSystemsFighter::GetScanners()
{
    return nullptr;
}

tSpecialSensorSystem* tShipSystemsFighter::GetSpecialSensors()
{
    return nullptr;
}

tDamageControlSystem* tShipSystemsFighter::GetDamageControl()
{
    return nullptr;
}

tInternalRepairSystem* tShipSystemsFighter::GetInternalRepair()
{
    return nullptr;
}

tHullSystem* tShipSystemsFighter::GetForwardHull()
{
    return nullptr;
}

tHullSystem* tShipSystemsFighter::GetAftHull()
{
    return nullptr;
}

tHullSystem* tShipSystemsFighter::GetCenterHull()
{
    return nullptr;
}

tTractorSystem* tShipSystemsFighter::GetTractor()
{
    return nullptr;
}

tEngineeringOfficerSystem* tShipSystemsFighter::GetEngineeringOfficer()
{
    // As with the engines, the officer getters ask the group filed in the table, and null covers
    // both a missing group and a missing officer.
    const tOfficerGroupSystem* officers = Officers();
    return officers != nullptr ? officers->GetEngineeringOfficer() : nullptr;
}

tSecurityOfficerSystem* tShipSystemsFighter::GetSecurityOfficer()
{
    const tOfficerGroupSystem* officers = Officers();
    return officers != nullptr ? officers->GetSecurityOfficer() : nullptr;
}

tWeaponsOfficerSystem* tShipSystemsFighter::GetWeaponsOfficer()
{
    const tOfficerGroupSystem* officers = Officers();
    return officers != nullptr ? officers->GetWeaponsOfficer() : nullptr;
}

tHelmOfficerSystem* tShipSystemsFighter::GetHelmOfficer()
{
    const tOfficerGroupSystem* officers = Officers();
    return officers != nullptr ? officers->GetHelmOfficer() : nullptr;
}

tCommunicationsOfficerSystem* tShipSystemsFighter::GetCommunicationsOfficer()
{
    const tOfficerGroupSystem* officers = Officers();
    return officers != nullptr ? officers->GetCommunicationsOfficer() : nullptr;
}

tCaptainOfficerSystem* tShipSystemsFighter::GetCaptain()
{
    const tOfficerGroupSystem* officers = Officers();
    return officers != nullptr ? officers->GetCaptain() : nullptr;
}

tScienceOfficerSystem* tShipSystemsFighter::GetScienceOfficer()
{
    const tOfficerGroupSystem* officers = Officers();
    return officers != nullptr ? officers->GetScienceOfficer() : nullptr;
}

tBridgeGroupSystem* tShipSystemsFighter::GetBridgeGroup()
{
    return nullptr;
}

tSensorGroupSystem* tShipSystemsFighter::GetSensorGroup()
{
    // Unlike the engine and officer groups, this one is given out: GetSensorValue4 reaches the
    // firing set's group through this call.
    return EntryAs<tSensorGroupSystem>(kSensorGroupIndex);
}

tHullGroupSystem* tShipSystemsFighter::GetHullGroup()
{
    return nullptr;
}

tExcessDamageSystem* tShipSystemsFighter::GetExcessDamage()
{
    return EntryAs<tExcessDamageSystem>(kExcessDamageIndex);
}

tTransporterSystem* tShipSystemsFighter::GetTransporters()
{
    return nullptr;
}

tShuttleBaySystem* tShipSystemsFighter::GetShuttleBay()
{
    return nullptr;
}

tEngineGroupSystem* tShipSystemsFighter::GetEngineGroup()
{
    // Null even when an engine group is filed. Outside callers reach its engines through
    // GetLeftWarp and its neighbours, or the entry itself through GetSystem.
    return nullptr;
}

tBatterySystem* tShipSystemsFighter::GetBattery()
{
    return nullptr;
}

tLabSystem* tShipSystemsFighter::GetLab()
{
    return nullptr;
}

tCargoSystem* tShipSystemsFighter::GetCargo()
{
    return nullptr;
}

tShieldGroup* tShipSystemsFighter::GetShieldGroup()
{
    return nullptr;
}

tArmorSystem* tShipSystemsFighter::GetArmor()
{
    // Null even when an armor system is filed; such an entry can still be reached through
    // GetSystem by its index.
    return nullptr;
}

tCloakSystem* tShipSystemsFighter::GetCloak()
{
    return nullptr;
}

tDamageControlGroupSystem* tShipSystemsFighter::GetDamageControlGroup()
{
    return nullptr;
}

tOfficerGroupSystem* tShipSystemsFighter::GetOfficerGroup()
{
    return nullptr;
}

tProbeSystem* tShipSystemsFighter::GetProbes()
{
    return nullptr;
}

tBarracksSystem* tShipSystemsFighter::GetBarracks()
{
    return nullptr;
}

tShieldSystem* tShipSystemsFighter::GetForeShield()
{
    return nullptr;
}

tShieldSystem* tShipSystemsFighter::GetRightForeShield()
{
    return nullptr;
}

tShieldSystem* tShipSystemsFighter::GetRightAftShield()
{
    return nullptr;
}

tShieldSystem* tShipSystemsFighter::GetAftShield()
{
    return nullptr;
}

tShieldSystem* tShipSystemsFighter::GetLeftAftShield()
{
    return nullptr;
}

tShieldSystem* tShipSystemsFighter::GetLeftForeShield()
{
    return nullptr;
}

// The request is dropped, which also keeps it out of the shared value that stands for many other
// readings.
void tShipSystemsFighter::SetDesiredPowerForShields(float) {}

tEntityShip* tShipSystemsFighter::GetShip()
{
    return fShip;
}

// Sensors.

float tShipSystemsFighter::GetSensorRangeValue(float range, float)
{
    const tShipServices& services = GetServices();
    // Without a ship there is no target to look up, so the range passes through unchanged.
    if (!services.HasShip())
        return range;
    // The cloak that matters is the target's, not this set's. A target without a system set or
    // without a cloak, such as another fighter, leaves the range as it is.
    tShipSystems* target = services.World().Facts(services.GetShipTargetID()).fSystems;
    tCloakSystem* cloak = target != nullptr ? target->GetCloak() : nullptr;
    // GetCloakState needs this argument, but its value plays no part in the range.
    bool flickering = false;
    // Any state other than fully visible hands the range to the cloak, so states between visible
    // and hidden are adjusted too.
    if (cloak != nullptr && cloak->GetCloakState(flickering) != kCloakVisible)
        return cloak->GetSensorRangeAdjusted(range);
    return range;
}

float tShipSystemsFighter::GetSensorValue2(float, float)
{
    return kSensorValue2;
}

int32_t tShipSystemsFighter::GetSensorValue3(int32_t)
{
    return 0;
}

int32_t tShipSystemsFighter::GetSensorValue4(tShipSystems* firer, int32_t targetId)
{
    // The shifts come from the firer's sensor group; this set's own group is not consulted. A null
    // firer or one without a sensor group gives 0 shifts.
    tSensorGroupSystem* group = firer != nullptr ? firer->GetSensorGroup() : nullptr;
    return group != nullptr ? group->GetShiftsAgainst(firer, targetId) : 0;
}

// Capacitors: the Lumenar one as the full set keeps it, over every mount; no QRB.

float tShipSystemsFighter::GetDesiredLumenarRate()
{
    return fDesiredLumenarRate.GetFloatValue();
}

void tShipSystemsFighter::SetDesiredLumenarRate(float rate)
{
    // std::clamp would let a NaN through, because its comparisons are all false, so non-finite
    // rates are dropped and the old rate stays. Finite ones are limited: 40 becomes 31 and -2
    // becomes 0.
    if (std::isfinite(rate))
        fDesiredLumenarRate.mSetValue(std::clamp(rate, 0.0f, kValueMaximum));
}

void tShipSystemsFighter::AddLumenarCharge(float amount)
{
    // The helper returns the new charge, which must be stored back. The capacity passed in starts
    // at 0, so ComputeMaxLumenarCapacity has to run before the first charge.
    fLumenarCapacitor = nLumenarCapacitor::Added(fLumenarCapacitor, amount, fMaxLumenarCapacity);
}

void tShipSystemsFighter::DrawLumenarCharge(float amount)
{
    fLumenarCapacitor = nLumenarCapacitor::Drawn(fLumenarCapacitor, amount);
}

void tShipSystemsFighter::SetLumenarCharge(float amount)
{
    fLumenarCapacitor = nLumenarCapacitor::SetTo(fLumenarCapacitor, amount, fMaxLumenarCapacity);
}

float tShipSystemsFighter::GetLumenarCharge()
{
    return fLumenarCapacitor;
}

void tShipSystemsFighter::ComputeMaxLumenarCapacity()
{
    // The result is cached, so this must run again after mounts change; until then
    // AddLumenarCharge and SetLumenarCharge work with the old maximum. The stored charge itself is
    // not touched here.
    fMaxLumenarCapacity = nLumenarCapacitor::Capacity(fTable, kFirstWeaponIndex, kLastWeaponIndex);
}

float tShipSystemsFighter::GetMaxLumenarCapacity()
{
    return fMaxLumenarCapacity;
}

float tShipSystemsFighter::GetMaxLumenarCapacity2()
{
    return fMaxLumenarCapacity;
}

float tShipSystemsFighter::GetLumenarCharge2()
{
    return fLumenarCapacitor;
}

tMinMaxFloat* tShipSystemsFighter::DesiredLumenarRateValue()
{
    return &fDesiredLumenarRate;
}

// Every mount counts, the last included: fighter 4 owns 69 to 73.
float tShipSystemsFighter::GetLumenarEnergyOnLine()
{
    // Worked out from the table at each call, unlike the cached capacity, so it needs no refresh
    // when mounts change.
    return nLumenarCapacitor::EnergyOnLine(fTable, kFirstWeaponIndex, kLastWeaponIndex);
}

float tShipSystemsFighter::GetLumenarEnergyToCharge()
{
    return nLumenarCapacitor::EnergyToCharge(fTable, fWeapons, kFirstWeaponIndex, kLastWeaponIndex);
}

tMinMaxFloat* tShipSystemsFighter::DesiredQRBRateValue()
{
    return &fSharedPower;
}

void tShipSystemsFighter::SetDesiredQRBRate(float) {}

void tShipSystemsFighter::AddQRBCharge(float) {}

void tShipSystemsFighter::DrawQRBCharge(float) {}

void tShipSystemsFighter::SetQRBCharge(float) {}

tMinMaxFloat* tShipSystemsFighter::QRBChargeValue()
{
    // This is the shared value, while GetQRBCharge answers a fixed 0. The two need not agree once
    // something has written to the shared value.
    return &fSharedPower;
}

float tShipSystemsFighter::GetQRBCharge()
{
    return 0.0f;
}

void tShipSystemsFighter::ComputeMaxQRBCapacity() {}

float tShipSystemsFighter::GetMaxQRBCapacity()
{
    return 0.0f;
}

float tShipSystemsFighter::GetMaxQRBCapacity2()
{
    return 0.0f;
}

float tShipSystemsFighter::GetQRBCharge2()
{
    return 0.0f;
}

tMinMaxFloat* tShipSystemsFighter::DesiredQRBRateValue2()
{
    return &fSharedPower;
}

float tShipSystemsFighter::GetQRBEnergyOnLine()
{
    return 0.0f;
}

int32_t tShipSystemsFighter::GetQRBBoxesOnLine()
{
    return 0;
}

int32_t tShipSystemsFighter::GetQRBActiveCount()
{
    return 0;
}

void tShipSystemsFighter::SetPowerCapacity(int32_t power)
{
    const auto maximum = static_cast<float>(power);
    // Both values get the same ceiling, so the power used can rise as far as the power desired.
    // The displayed value keeps its maximum of 31.
    fDesiredPowerForSpeed.mSetMax(maximum);
    fPowerUsedForSpeed.mSetMax(maximum);
    fList.SetEnergyScale(power);
}

// Damage: what TakeVolley and LoseFighters do not cover.

int32_t tShipSystemsFighter::GetTotalInternalHealth()
{
    const tIndividualShipSystem* excess = ExcessDamage();
    const int64_t health = excess != nullptr ? excess->GetHealth() : 0;
    // Health counts 128 per box, so lead damage is scaled to match. With 10 hit points, three
    // whole fighters (health 384) and 4 lead damage, the total is 3840 - 512 = 3328, or 26 hit
    // points times 128. The sum is done in 64 bits because 20000 × 128000 already passes the
    // 32-bit maximum. It is not held at 0: lead damage with no excess damage system gives a
    // negative total.
    const int64_t total =
        int64_t{fFighterHitPoints} * health - int64_t{fLeadFighterDamage} * tIndividualShipSystem::kHealthPerBox;
    // Wide rows off the wire could pass the 32-bit range.
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool tShipSystemsFighter::GetShootToDisable()
{
    return false;
}

void tShipSystemsFighter::SetShootToDisable(bool) {}

uint8_t tShipSystemsFighter::DestroyBoxes(int32_t, uint8_t)
{
    // Both arguments are ignored and no box changes. Losses in this set go through LoseFighters
    // instead.
    return 255;
}

tIndividualShipSystemList* tShipSystemsFighter::GetSystemList()
{
    return &fList;
}

tIndividualShipSystem* tShipSystemsFighter::GetSystem(int32_t index)
{
    // Null means either an index outside the table or an entry where nothing is filed.
    return IsSystemIndex(index) ? fTable[index] : nullptr;
}

void tShipSystemsFighter::SetPowerLevel(float) {}

int32_t tShipSystemsFighter::GetTotalBoxes()
{
    return kTotalBoxes;
}

int32_t* tShipSystemsFighter::GetDamageHistory(int32_t& count)
{
    // Must equal the length of fDamageHistory, since callers rely on it to stay inside the array.
    // The pointer leads into the set itself, so it is good just as long as the set lives.
    count = 3;
    return fDamageHistory;
}

int32_t tShipSystemsFighter::GetLastShieldDamage()
{
    return 0;
}

int32_t tShipSystemsFighter::GetLastInternalDamage()
{
    return 0;
}

const tVector3* tShipSystemsFighter::GetHitLocation(int16_t)
{
    // The address of a constant with static storage, so it stays valid after the set is gone, and
    // sets cannot be told apart by it.
    return &kHitLocation;
}

void tShipSystemsFighter::SetPriority(int32_t, uint8_t) {}

uint8_t tShipSystemsFighter::GetPriority(int32_t)
{
    return kPriority;
}

void tShipSystemsFighter::SetLumenarAutoFire(bool) {}

bool tShipSystemsFighter::GetLumenarAutoFire()
{
    return true;
}

// The row's squadron values.

void tShipSystemsFighter::SetFighterHitPoints(int32_t value)
{
    // Going through uint32_t makes the mask well defined for negative input. The upper bits are
    // lost: 70000 becomes 4464. Bit 15 becomes the sign, so 40000 is stored as -25536, and
    // GetTotalInternalHealth multiplies by that.
    fFighterHitPoints = static_cast<int16_t>(static_cast<uint32_t>(value) & 0xffffu);
}

void tShipSystemsFighter::SetShuttleBaysUsedA(int32_t) {}

void tShipSystemsFighter::SetShuttleBaysUsedB(int32_t) {}

int32_t tShipSystemsFighter::GetLaunchGroup()
{
    return fLaunchGroup;
}

void tShipSystemsFighter::SetLaunchGroup(int32_t carrierId)
{
    // Stored unchecked. The field holds -1 until the first call.
    fLaunchGroup = carrierId;
}

void tShipSystemsFighter::SetMaxEccm(int32_t) {}

void tShipSystemsFighter::SetMaxEcm(int32_t) {}

void tShipSystemsFighter::SetMaxSpeed(int32_t value)
{
    tShipServices& services = GetServices();
    // Without a ship the value is dropped, not kept for later. A value of 4 gives the ship a top
    // speed of 40, while the set's own speed values keep their range.
    if (services.HasShip())
        services.SetShipMaxSpeed(static_cast<float>(value) * 10.0f);
}

int32_t tShipSystemsFighter::GetSquadronCount()
{
    // A count kept apart from the excess damage system's health, so code that removes fighters
    // must keep the two in step.
    return fFightersAlive;
}

tIndividualShipSystemList* tShipSystemsFighter::GetSystemList2()
{
    // Callers that want the systems must use GetSystemList, which gives the real list.
    return nullptr;
}

void tShipSystemsFighter::StoreText(int16_t, std::string) {}
