/*
 * Builds the full set of systems of one ship and answers for it: which system fills which role,
 * how healthy the set is, and which power, capacitor and damage values it holds. Systems and
 * weapons enter through the two creation methods, which file them in the table and list and then
 * renew the box baseline and the derived values. Role getters look the table up anew on each call,
 * directly or through a group system, so callers must be ready for null. The damage code works on
 * the same table, history and counters. The free function at the end chooses between this set and
 * the fighter's.
 */
#include "shipsys/set/ShipSystemsExt.h"

#include "network/msg/NetMsgEntity.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/DamageControlGroupSystem.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/officers/CaptainOfficerSystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/OfficerGroupSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/power/APRSystem.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/LumenarCapacitor.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/RedAlertPreset.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "shipsys/set/ShipSystemsKinds.h"
#include "shipsys/set/SystemFiling.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/systems/ArmorSystem.h"
#include "shipsys/systems/BarracksSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/BridgeSystems.h"
#include "shipsys/systems/CargoSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/HullGroupSystem.h"
#include "shipsys/systems/HullSystem.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/SensorSystems.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"

#include <algorithm>
#include <utility>

namespace {

// The limits go in before the start value, so the start meets the new range and not the one the
// object had before.
void SetRangeAndValue(tMinMaxFloat& value, float minimum, float maximum, float start)
{
    value.mSetMin(minimum);
    value.mSetMax(maximum);
    value.mSetValue(start);
}

}  // namespace

tShipSystemsExt::tShipSystemsExt(tEntityShip* ship, tShipServices& services) : tShipSystems(services), fShip(ship)
{
    // Both recharge rates start at full, while the capacitor starts empty. Its upper limit of 1 is
    // a placeholder until ComputeMaxQRBCapacity sets one from the mounted weapons.
    SetRangeAndValue(fDesiredLumenarRate, 0.0f, 1.0f, 1.0f);
    SetRangeAndValue(fDesiredQRBRate, 0.0f, 1.0f, 1.0f);
    SetRangeAndValue(fQRBCapacitor, 0.0f, 1.0f, 0.0f);
    for (tMinMaxFloat* value : {&fCurrentSpeed, &fDesiredSpeed, &fPowerUsedForSpeed, &fDesiredPowerForSpeed,
                                &fPowerUsedForShields, &fDesiredPowerForShields})
        SetRangeAndValue(*value, 0.0f, tIndividualShipSystemList::kStatisticMaximum, 0.0f);
    SetRangeAndValue(fShieldReserve, 0.0f, 1.0f, 0.0f);
    SetRangeAndValue(fExcessPower, 0.0f, tIndividualShipSystemList::kStatisticMaximum, 0.0f);
    // The demand may reach 30000 on its own limit, unlike the power values around it, which share
    // kStatisticMaximum.
    SetRangeAndValue(fTotalDesiredPower, 0.0f, 30000.0f, 0.0f);
    SetRangeAndValue(fTotalPowerUsed, 0.0f, tIndividualShipSystemList::kStatisticMaximum, 0.0f);
    for (tMinMaxFloat* value : {&fHealth, &fBatteryChargeRatio, &fEnginePowerRatio})
        SetRangeAndValue(*value, 0.0f, 1.0f, 0.0f);
    fEnginePower.Set(0.0f);

    // Set to the current time, so the first hit at any later game time opens a volley.
    fResetOnceOnlyTableTime = services.Clocks().GetGameTime();
    const double now = services.Clocks().GetEngineTimeMicroseconds();
    fNextHealthBroadcast = now;
    // The delay before the first internals broadcast grows with the lag: an average of 0 leaves it
    // as it is, 500 makes it 1.5 times as long.
    fNextInternalsBroadcast =
        now + kInternalsDelayMicroseconds * ((services.Clocks().GetAverageLag() + 1000.0) / 1000.0);
    fSystemManager.SetShip(ship);
    fStoresManager.SetShip(ship);
}

tShipSystemsExt::~tShipSystemsExt()
{
    // Systems are released through the list alone; the table is not walked. A system must
    // therefore be on the list to be freed, and is to be deleted nowhere else while it is there.
    fList.DeleteAllSystems();
}

// The checked lookup: an index out of range, an empty slot and a slot holding another kind all
// come back as null. The damage code relies on this to find armor, cargo and excess damage.
tIndividualShipSystem* tShipSystemsExt::EntryOfKind(int32_t index, int32_t kind) const
{
    tIndividualShipSystem* entry = IsSystemIndex(index) ? fTable[index] : nullptr;
    return entry != nullptr && entry->GetKind() == kind ? entry : nullptr;
}

template <class T>
T* tShipSystemsExt::EntryAs(int32_t index) const
{
    // The leading :: picks the free template; without it the name would find this member. The
    // index is not tested here, so callers pass the fixed slot constants.
    return ::EntryAs<T>(fTable[index]);
}

tSystemFiling tShipSystemsExt::Filing()
{
    // Bundles this set with its list and tables, so that the filing functions can enter a new
    // system in all of them from one argument.
    return tSystemFiling{*this, fList, fTable, fWeapons};
}

// Places run from 0 at the fore, over the right side to 3 at the aft and back along the left to 5.
// The damage code uses the same order as bits, 1 << place.
tShieldSystem* tShipSystemsExt::ShieldAt(int32_t place)
{
    const tShieldGroup* group = GetShieldGroup();
    return group != nullptr ? group->GetShield(place) : nullptr;
}

// Life.

bool tShipSystemsExt::IsOwnedByShip()
{
    return true;
}

// Without an engine group the ship simply has no power, so callers need no test of their own.
float tShipSystemsExt::GetTotalEnginePower()
{
    tEngineGroupSystem* engines = GetEngineGroup();
    return engines != nullptr ? engines->GetCurrentEnginePower() : 0.0f;
}

float tShipSystemsExt::GetWarpEnginePower()
{
    tEngineGroupSystem* engines = GetEngineGroup();
    return engines != nullptr ? engines->GetCurrentWarpPower() : 0.0f;
}

uint8_t tShipSystemsExt::GetAlertState()
{
    return fAlertState;
}

void tShipSystemsExt::ClearAlertState()
{
    fAlertState = 0;
}

// The full set does not react to this message.
void tShipSystemsExt::HandleDeepScan(const tNetMsg_kDeepScan&) {}

// Health and engine values both depend on the boxes that are left, so they are renewed together
// after a change.
void tShipSystemsExt::RefreshDerivedValues()
{
    ComputeHealth();
    ComputeEngineValues();
}

// True just on the machine that drives the ship. Elsewhere the answer is false even when the
// excess entry has dropped below 1, the same limit TakeVolley uses.
bool tShipSystemsExt::IsShipDestroyed()
{
    const tIndividualShipSystem* excess = EntryOfKind(kExcessDamageIndex, kKindExcessDamage);
    return GetServices().IsShipDrivenHere() && excess != nullptr && excess->GetHealth() < 1;
}

namespace {
// The ship's deceleration rate after an emergency deceleration.
constexpr float kEmergencyDecelerationRate = 30.0f;
}  // namespace

void tShipSystemsExt::HandleShipModeChange(const tNetMsg_kEnableShipModeChange& record)
{
    tShipServices& services = GetServices();
    if (!services.HasShip())
        return;
    // The record carries the mode to change in fValue and its on or off state in fMode, where any
    // nonzero value means on.
    const bool flag = record.fMode != 0;
    switch (record.fValue) {
    case 0:
        services.SetShipTurnPermission(flag);
        break;
    case 6:
        // The officer may be missing, as the group or its post can be empty; the change is then
        // dropped.
        if (tHelmOfficerSystem* helm = GetHelmOfficer()) {
            if (flag)
                helm->StartErraticManeuvers();
            else
                helm->StopErraticManeuvers();
        }
        break;
    case 8:
        if (tEngineeringOfficerSystem* engineer = GetEngineeringOfficer()) {
            if (flag)
                engineer->StartWarpOverload();
            else
                engineer->StopWarpOverload();
        }
        break;
    case 10:
        // Acts on switching on alone, since an emergency deceleration has no counterpart for off
        // here. The helm is told first, then the ship gets its new rate.
        if (tHelmOfficerSystem* helm = GetHelmOfficer(); helm != nullptr && flag) {
            helm->OnEmergencyDeceleration();
            services.SetShipDecelerationRate(kEmergencyDecelerationRate);
        }
        break;
    default:
        break;
    }
}

// Power values.

void tShipSystemsExt::SetCurrentSpeed(float speed)
{
    fCurrentSpeed.mSetValue(speed);
}

// This and the similar accessors below hand out the member itself. A caller can change it in
// place, and the pointer is good for as long as the set lives.
tMinMaxFloat* tShipSystemsExt::CurrentSpeedValue()
{
    return &fCurrentSpeed;
}

tMinMaxFloat* tShipSystemsExt::DesiredSpeedValue()
{
    return &fDesiredSpeed;
}

tMinMaxFloat* tShipSystemsExt::PowerUsedForSpeedValue()
{
    return &fPowerUsedForSpeed;
}

tMinMaxFloat* tShipSystemsExt::DesiredPowerForSpeedValue()
{
    return &fDesiredPowerForSpeed;
}

tMinMaxFloat* tShipSystemsExt::PowerUsedForShieldsValue()
{
    return &fPowerUsedForShields;
}

tMinMaxFloat* tShipSystemsExt::DesiredPowerForShieldsValue()
{
    return &fDesiredPowerForShields;
}

tMinMaxFloat* tShipSystemsExt::ShieldReserveValue()
{
    return &fShieldReserve;
}

tMinMaxFloat* tShipSystemsExt::ExcessPowerValue()
{
    return &fExcessPower;
}

tMinMaxFloat* tShipSystemsExt::HealthValue()
{
    return &fHealth;
}

tMinMaxFloat* tShipSystemsExt::BatteryChargeRatioValue()
{
    return &fBatteryChargeRatio;
}

tMinMaxFloat* tShipSystemsExt::TotalDesiredPowerValue()
{
    return &fTotalDesiredPower;
}

tMinMaxFloat* tShipSystemsExt::TotalPowerUsedValue()
{
    return &fTotalPowerUsed;
}

void tShipSystemsExt::SystemsChanged()
{
    // The baseline is taken before health is computed, so a set with boxes stands at a ratio of 1
    // afterwards. That suits a change in what is fitted; after damage, RefreshHealth is the one
    // that keeps the old baseline.
    RecordOriginalBoxes();
    RefreshDerivedValues();
}

void tShipSystemsExt::RefreshHealth()
{
    RefreshDerivedValues();
}

tMinMaxFloat* tShipSystemsExt::EnginePowerRatioValue()
{
    return &fEnginePowerRatio;
}

tValue<float>* tShipSystemsExt::EnginePowerValue()
{
    return &fEnginePower;
}

bool tShipSystemsExt::IsSensorLockActive()
{
    tSensorGroupSystem* group = GetSensorGroup();
    return group != nullptr && group->IsLockOn();
}

bool tShipSystemsExt::IsBrokenDown()
{
    return fBrokenDown;
}

void tShipSystemsExt::SetBrokenDown(bool brokenDown)
{
    fBrokenDown = brokenDown;
}

// The argument is not used, so every call has the effect of SetBrokenDown(true).
void tShipSystemsExt::BreakDown(int32_t)
{
    fBrokenDown = true;
}

float tShipSystemsExt::GetSizeClassFactor()
{
    // Indexed by size class minus one: class 1 gives 3.0, class 3 gives 1.0, classes 5 and 6 give
    // 0. A class outside 1 to 6 also gives 0 instead of reading past the array.
    static constexpr float kFactors[] = {3.0f, 1.5f, 1.0f, 0.5f, 0.0f, 0.0f};
    const int32_t sizeClass = GetServices().GetShipSizeClass();
    return sizeClass >= 1 && sizeClass <= 6 ? kFactors[sizeClass - 1] : 0.0f;
}

float tShipSystemsExt::GetWeaponCountFactor()
{
    // Kept up to date by ComputeHealth, as 0.5 or 1.0.
    return fWeaponCountFactor;
}

float tShipSystemsExt::GetTransporterPowerDraw()
{
    tTransporterSystem* transporters = GetTransporters();
    return transporters != nullptr ? transporters->GetHoldingCost() : 0.0f;
}

void tShipSystemsExt::UpdateManagers()
{
    fSystemManager.UpdateTriggers();
    fStoresManager.UpdateTriggers();
    // Runs after both managers have handled their triggers, so the pending alert is applied on top
    // of what they did in this update.
    ApplyPendingRedAlert();
}

tShipSystemManager* tShipSystemsExt::GetSystemManager()
{
    return &fSystemManager;
}

tTacticalStoresManager* tShipSystemsExt::GetStoresManager()
{
    return &fStoresManager;
}

// Creation.

tIndividualShipSystem* tShipSystemsExt::CreateSystems(tSystemKind kind, int32_t index,
                                                      const tSystemDescriptor* descriptors, int32_t count)
{
    // The table has 74 entries: an index outside it would write past them.
    if (!IsSystemIndex(index))
        return nullptr;
    // Made before anything is filed, so a kind that cannot be created leaves the table and the
    // baseline as they were.
    tIndividualShipSystem* system = MakeSystem(kind, descriptors, count);
    if (system == nullptr)
        return nullptr;
    FileSystem(Filing(), index, system);
    // Has to follow the filing, because the box count walks the list and would miss the new system
    // otherwise.
    SystemsChanged();
    return system;
}

tIndividualShipSystem* tShipSystemsExt::MakeSystem(tSystemKind kind, const tSystemDescriptor* descriptors,
                                                   int32_t count)
{
    // The set passes itself along as the owner of the new system.
    return nShipSystemsKinds::CreateSystemOfKind(kind, this, descriptors, count);
}

tBaseWeapon* tShipSystemsExt::CreateWeapons(tEntityShip*, tSystemKind kind, int32_t elements, int32_t arcCode,
                                            int32_t index, uint8_t shots)
{
    // Makes the weapon and its table entry in one step. The ship parameter of this method is not
    // used; the set already knows its ship.
    const tWeaponMaker::tMade made = FileMountWeapon(Filing(), kind, elements, arcCode, index, shots);
    if (made.fWeapon == nullptr)
        return nullptr;
    tWeaponMaker& maker = *GetWeaponMaker();
    // Capacities are summed over the whole weapon range of the table, so they can be recomputed
    // only once the new mount is filed.
    if (nSystemKind::IsLumenar(kind))
        ComputeMaxLumenarCapacity();
    if (nSystemKind::IsQRB(kind))
        ComputeMaxQRBCapacity();
    if (nSystemKind::IsDroneRack(kind)) {
        // For a drone rack the element count is its number of racks. The arc code may also carry a
        // reload multiple; 0 means that it does not, and the rack keeps the value it has.
        maker.SetNumberOfRacks(*made.fWeapon, elements);
        if (const int32_t multiple = DroneReloadMultipleOfArc(maker.GetArcCode(*made.fWeapon)); multiple != 0)
            maker.SetReloadMultiple(*made.fWeapon, multiple);
    }
    SystemsChanged();
    return made.fWeapon;
}

// Roles.

tIndividualShipSystem** tShipSystemsExt::GetSystemTable()
{
    return fTable;
}

tIndividualShipSystem** tShipSystemsExt::GetWeaponTable()
{
    // Points into the same table rather than at a copy: entry 0 here is table entry
    // kFirstWeaponIndex.
    return fTable + kFirstWeaponIndex;
}

// The engines are reached through their group. The result is null both when the group is missing
// and when the group has no such engine, and the damage code depends on that to move on to another
// engine.
tWarpEngine* tShipSystemsExt::GetLeftWarp()
{
    tEngineGroupSystem* engines = GetEngineGroup();
    return engines != nullptr ? engines->GetLeftWarp() : nullptr;
}

tWarpEngine* tShipSystemsExt::GetRightWarp()
{
    tEngineGroupSystem* engines = GetEngineGroup();
    return engines != nullptr ? engines->GetRightWarp() : nullptr;
}

tWarpEngine* tShipSystemsExt::GetCenterWarp()
{
    tEngineGroupSystem* engines = GetEngineGroup();
    return engines != nullptr ? engines->GetCenterWarp() : nullptr;
}

tImpulseEngine* tShipSystemsExt::GetImpulse()
{
    tEngineGroupSystem* engines = GetEngineGroup();
    return engines != nullptr ? engines->GetImpulse() : nullptr;
}

tAPRSystem* tShipSystemsExt::GetAPR()
{
    tEngineGroupSystem* engines = GetEngineGroup();
    return engines != nullptr ? engines->GetAPR() : nullptr;
}

// The four bridge posts come from the bridge group in the same way, null without it.
tBridgeSystem* tShipSystemsExt::GetBridge()
{
    tBridgeGroupSystem* group = GetBridgeGroup();
    return group != nullptr ? group->GetBridge() : nullptr;
}

tFlagBridgeSystem* tShipSystemsExt::GetFlagBridge()
{
    tBridgeGroupSystem* group = GetBridgeGroup();
    return group != nullptr ? group->GetFlagBridge() : nullptr;
}

tEmergencyBridgeSystem* tShipSystemsExt::GetEmergencyBridge()
{
    tBridgeGroupSystem* group = GetBridgeGroup();
    return group != nullptr ? group->GetEmergencyBridge() : nullptr;
}

tAuxilliaryControlSystem* tShipSystemsExt::GetAuxilliaryControl()
{
    tBridgeGroupSystem* group = GetBridgeGroup();
    return group != nullptr ? group->GetAuxilliaryControl() : nullptr;
}

// Sensors, scanners and special sensors belong to the sensor group and are absent with it.
tSensorSystem* tShipSystemsExt::GetSensors()
{
    tSensorGroupSystem* group = GetSensorGroup();
    return group != nullptr ? group->GetSensors() : nullptr;
}

tScannerSystem* tShipSystemsExt::GetScanners()
{
    tSensorGroupSystem* group = GetSensorGroup();
    return group != nullptr ? group->GetScanners() : nullptr;
}

tSpecialSensorSystem* tShipSystemsExt::GetSpecialSensors()
{
    tSensorGroupSystem* group = GetSensorGroup();
    return group != nullptr ? group->GetSpecialSensors() : nullptr;
}

// Damage control and internal repair share one group, so losing the group entry hides both.
tDamageControlSystem* tShipSystemsExt::GetDamageControl()
{
    tDamageControlGroupSystem* group = GetDamageControlGroup();
    return group != nullptr ? group->GetDamageControl() : nullptr;
}

tInternalRepairSystem* tShipSystemsExt::GetInternalRepair()
{
    tDamageControlGroupSystem* group = GetDamageControlGroup();
    return group != nullptr ? group->GetInternalRepair() : nullptr;
}

// The hull sections are handed to HitHull in an order of preference, where a null section is
// passed over.
tHullSystem* tShipSystemsExt::GetForwardHull()
{
    tHullGroupSystem* hull = GetHullGroup();
    return hull != nullptr ? hull->GetForwardHull() : nullptr;
}

tHullSystem* tShipSystemsExt::GetAftHull()
{
    tHullGroupSystem* hull = GetHullGroup();
    return hull != nullptr ? hull->GetAftHull() : nullptr;
}

tHullSystem* tShipSystemsExt::GetCenterHull()
{
    tHullGroupSystem* hull = GetHullGroup();
    return hull != nullptr ? hull->GetCenterHull() : nullptr;
}

// A tractor has no group and sits directly in its own table slot.
tTractorSystem* tShipSystemsExt::GetTractor()
{
    return EntryAs<tTractorSystem>(kTractorIndex);
}

// Answers with the rotate mode, not with the tractor mode, which GetTractorStateWord returns.
// Without a tractor this one gives -1 and the other 0.
int32_t tShipSystemsExt::GetTractorMode()
{
    const tTractorSystem* tractor = GetTractor();
    return tractor != nullptr ? tractor->GetRotateMode() : -1;
}

int32_t tShipSystemsExt::GetTractorStateWord()
{
    const tTractorSystem* tractor = GetTractor();
    return tractor != nullptr ? tractor->GetTractorMode() : 0;
}

// Officers are found through the officer group; callers such as HandleShipModeChange test for null
// before giving an order.
tEngineeringOfficerSystem* tShipSystemsExt::GetEngineeringOfficer()
{
    tOfficerGroupSystem* officers = GetOfficerGroup();
    return officers != nullptr ? officers->GetEngineeringOfficer() : nullptr;
}

tSecurityOfficerSystem* tShipSystemsExt::GetSecurityOfficer()
{
    tOfficerGroupSystem* officers = GetOfficerGroup();
    return officers != nullptr ? officers->GetSecurityOfficer() : nullptr;
}

tWeaponsOfficerSystem* tShipSystemsExt::GetWeaponsOfficer()
{
    tOfficerGroupSystem* officers = GetOfficerGroup();
    return officers != nullptr ? officers->GetWeaponsOfficer() : nullptr;
}

tHelmOfficerSystem* tShipSystemsExt::GetHelmOfficer()
{
    tOfficerGroupSystem* officers = GetOfficerGroup();
    return officers != nullptr ? officers->GetHelmOfficer() : nullptr;
}

tCommunicationsOfficerSystem* tShipSystemsExt::GetCommunicationsOfficer()
{
    tOfficerGroupSystem* officers = GetOfficerGroup();
    return officers != nullptr ? officers->GetCommunicationsOfficer() : nullptr;
}

tCaptainOfficerSystem* tShipSystemsExt::GetCaptain()
{
    tOfficerGroupSystem* officers = GetOfficerGroup();
    return officers != nullptr ? officers->GetCaptain() : nullptr;
}

tScienceOfficerSystem* tShipSystemsExt::GetScienceOfficer()
{
    tOfficerGroupSystem* officers = GetOfficerGroup();
    return officers != nullptr ? officers->GetScienceOfficer() : nullptr;
}

// From here on the getters read a fixed slot of the table and view it as the class that belongs
// there.
tBridgeGroupSystem* tShipSystemsExt::GetBridgeGroup()
{
    return EntryAs<tBridgeGroupSystem>(kBridgeGroupIndex);
}

tSensorGroupSystem* tShipSystemsExt::GetSensorGroup()
{
    return EntryAs<tSensorGroupSystem>(kSensorGroupIndex);
}

tHullGroupSystem* tShipSystemsExt::GetHullGroup()
{
    return EntryAs<tHullGroupSystem>(kHullGroupIndex);
}

tExcessDamageSystem* tShipSystemsExt::GetExcessDamage()
{
    return EntryAs<tExcessDamageSystem>(kExcessDamageIndex);
}

tTransporterSystem* tShipSystemsExt::GetTransporters()
{
    return EntryAs<tTransporterSystem>(kTransporterIndex);
}

// True means that the ship has transporters to add to; the outcome of AddItem itself is not
// reported.
bool tShipSystemsExt::AddTransporterItem(int32_t kind, int32_t count)
{
    tTransporterSystem* transporters = GetTransporters();
    if (transporters == nullptr)
        return false;
    transporters->AddItem(kind, count);
    return true;
}

void tShipSystemsExt::SetTractorRotation(uint8_t direction)
{
    // Without a tractor the order is dropped.
    if (tTractorSystem* tractor = GetTractor())
        tractor->SetRotateMode(direction);
}

tShuttleBaySystem* tShipSystemsExt::GetShuttleBay()
{
    return EntryAs<tShuttleBaySystem>(kShuttleBayIndex);
}

tEngineGroupSystem* tShipSystemsExt::GetEngineGroup()
{
    return EntryAs<tEngineGroupSystem>(kEngineGroupIndex);
}

tBatterySystem* tShipSystemsExt::GetBattery()
{
    return EntryAs<tBatterySystem>(kBatteryIndex);
}

tLabSystem* tShipSystemsExt::GetLab()
{
    return EntryAs<tLabSystem>(kLabIndex);
}

tCargoSystem* tShipSystemsExt::GetCargo()
{
    return EntryAs<tCargoSystem>(kCargoIndex);
}

tShieldGroup* tShipSystemsExt::GetShieldGroup()
{
    return EntryAs<tShieldGroup>(kShieldGroupIndex);
}

tArmorSystem* tShipSystemsExt::GetArmor()
{
    return EntryAs<tArmorSystem>(kArmorIndex);
}

tCloakSystem* tShipSystemsExt::GetCloak()
{
    return EntryAs<tCloakSystem>(kCloakIndex);
}

tDamageControlGroupSystem* tShipSystemsExt::GetDamageControlGroup()
{
    return EntryAs<tDamageControlGroupSystem>(kDamageControlGroupIndex);
}

tOfficerGroupSystem* tShipSystemsExt::GetOfficerGroup()
{
    return EntryAs<tOfficerGroupSystem>(kOfficerGroupIndex);
}

tProbeSystem* tShipSystemsExt::GetProbes()
{
    return EntryAs<tProbeSystem>(kProbeIndex);
}

tBarracksSystem* tShipSystemsExt::GetBarracks()
{
    return EntryAs<tBarracksSystem>(kBarracksIndex);
}

// The named shield getters map onto places 0 to 5, starting at the fore and going round by the
// right.
tShieldSystem* tShipSystemsExt::GetForeShield()
{
    return ShieldAt(0);
}

tShieldSystem* tShipSystemsExt::GetRightForeShield()
{
    return ShieldAt(1);
}

tShieldSystem* tShipSystemsExt::GetRightAftShield()
{
    return ShieldAt(2);
}

tShieldSystem* tShipSystemsExt::GetAftShield()
{
    return ShieldAt(3);
}

tShieldSystem* tShipSystemsExt::GetLeftAftShield()
{
    return ShieldAt(4);
}

tShieldSystem* tShipSystemsExt::GetLeftForeShield()
{
    return ShieldAt(5);
}

tEntityShip* tShipSystemsExt::GetShip()
{
    return fShip;
}

// Sensors: the sensor group's answers, the neutral ones without a group.

float tShipSystemsExt::GetSensorRangeValue(float range, float b)
{
    // Without sensors a fixed formula stands in: a range of 10 gives 10 * 2 + 90 = 110.
    tSensorGroupSystem* group = GetSensorGroup();
    if (group == nullptr)
        return range * 2.0f + 90.0f;
    const tShipServices& services = OwnerServices(*this);
    if (services.HasShip()) {
        // The current target can change the answer: if it has a cloak that is not in the visible
        // state, the cloak works out the range and the sensor group, along with b, is not
        // consulted.
        tShipSystems* target = services.World().Facts(services.GetShipTargetID()).fSystems;
        tCloakSystem* cloak = target != nullptr ? target->GetCloak() : nullptr;
        // Needed as an output of GetCloakState; its value plays no part here.
        bool flickering = false;
        if (cloak != nullptr && cloak->GetCloakState(flickering) != kCloakVisible)
            return cloak->GetSensorRangeAdjusted(range);
    }
    return group->GetEffectiveRange(range, b);
}

float tShipSystemsExt::GetSensorValue2(float bonus, float)
{
    tSensorGroupSystem* group = GetSensorGroup();
    // The second parameter is unnamed and has no effect on the result.
    return group != nullptr ? group->GetFireEffect(bonus) : 0.0f;
}

int32_t tShipSystemsExt::GetSensorValue3(int32_t selector)
{
    tSensorGroupSystem* group = GetSensorGroup();
    return group != nullptr ? group->GetOwnShifts(selector) : 0;
}

int32_t tShipSystemsExt::GetSensorValue4(tShipSystems* firer, int32_t targetId)
{
    // Asks the sensor group of the firer, not that of this set. A null firer or one without
    // sensors gives no shift.
    tSensorGroupSystem* group = firer != nullptr ? firer->GetSensorGroup() : nullptr;
    return group != nullptr ? group->GetShiftsAgainst(firer, targetId) : 0;
}

// Capacitors.

float tShipSystemsExt::GetDesiredLumenarRate()
{
    return fDesiredLumenarRate.GetFloatValue();
}

void tShipSystemsExt::SetDesiredLumenarRate(float rate)
{
    // The rate is a share of full, so requests are held to 0 to 1: 1.5 is stored as 1.
    fDesiredLumenarRate.mSetValue(std::clamp(rate, 0.0f, 1.0f));
}

float tShipSystemsExt::GetLumenarCharge()
{
    return fLumenarCapacitor;
}

void tShipSystemsExt::ComputeMaxLumenarCapacity()
{
    // The sum covers the weapon slots as they stand now, so this has to be called again when a
    // Lumenar is added.
    fMaxLumenarCapacity = nLumenarCapacitor::Capacity(fTable, kFirstWeaponIndex, kLastWeaponIndex);
}

float tShipSystemsExt::GetMaxLumenarCapacity()
{
    return fMaxLumenarCapacity;
}

// Returns the same member as GetMaxLumenarCapacity; the two names cannot drift apart in value.
float tShipSystemsExt::GetMaxLumenarCapacity2()
{
    return fMaxLumenarCapacity;
}

float tShipSystemsExt::GetLumenarCharge2()
{
    return fLumenarCapacitor;
}

tMinMaxFloat* tShipSystemsExt::DesiredLumenarRateValue()
{
    return &fDesiredLumenarRate;
}

tMinMaxFloat* tShipSystemsExt::DesiredQRBRateValue()
{
    return &fDesiredQRBRate;
}

void tShipSystemsExt::SetDesiredQRBRate(float rate)
{
    fDesiredQRBRate.mSetValue(std::clamp(rate, 0.0f, 1.0f));
}

tMinMaxFloat* tShipSystemsExt::QRBChargeValue()
{
    return &fQRBCapacitor;
}

float tShipSystemsExt::GetQRBCharge()
{
    return fQRBCapacitor.GetFloatValue();
}

void tShipSystemsExt::ComputeMaxQRBCapacity()
{
    // Adds boxes times charge per box over the QRB mounts: 4 boxes at a charge of 2 and 2 boxes at
    // 3 make 14. It takes the maximum boxes, so damage to a mount does not shrink the capacity.
    float capacity = 0.0f;
    for (int32_t index = kFirstWeaponIndex; index <= kLastWeaponIndex; ++index) {
        const tIndividualShipSystem* entry = fTable[index];
        if (entry != nullptr && entry->IsQRBKind())
            capacity += static_cast<float>(entry->GetMaxBoxes()) * entry->GetMaxCharge();
    }
    // The figure is kept twice, as a plain value for the getters and as the upper limit of the
    // charge, and both must change together.
    fQRBCapacity = capacity;
    fQRBCapacitor.mSetMax(capacity);
}

float tShipSystemsExt::GetMaxQRBCapacity()
{
    return fQRBCapacity;
}

float tShipSystemsExt::GetMaxQRBCapacity2()
{
    return fQRBCapacity;
}

float tShipSystemsExt::GetQRBCharge2()
{
    return fQRBCapacitor.GetFloatValue();
}

tMinMaxFloat* tShipSystemsExt::DesiredQRBRateValue2()
{
    return &fDesiredQRBRate;
}

// Damage.

int32_t tShipSystemsExt::GetTotalInternalHealth()
{
    int32_t total = 0;
    for (int32_t index = 0; index < kSystemTableSize; ++index) {
        // Leaves out the run of slots from the shield group to the last shield, ends included.
        // This depends on those indices being adjacent. The sum is in health units, not in boxes.
        if (fTable[index] != nullptr && (index < kShieldGroupIndex || index > kLastShieldIndex))
            total += fTable[index]->GetHealth();
    }
    return total;
}

bool tShipSystemsExt::GetShootToDisable()
{
    return fShootToDisable;
}

void tShipSystemsExt::SetShootToDisable(bool on)
{
    fShootToDisable = on;
}

uint8_t tShipSystemsExt::DestroyBoxes(int32_t index, uint8_t count)
{
    tIndividualShipSystem* system = GetSystem(index);
    if (system == nullptr)
        return 255;
    // The count is in whole boxes, unlike chart hits, which take half boxes.
    system->RemoveHealth(int32_t{count} * tIndividualShipSystem::kHealthPerBox);
    // Just the low byte of the remaining health is returned: 300 left comes back as 44. For an
    // index without a system the method returns 255.
    return static_cast<uint8_t>(system->GetHealth() & 0xff);
}

tIndividualShipSystemList* tShipSystemsExt::GetSystemList()
{
    return &fList;
}

tIndividualShipSystem* tShipSystemsExt::GetSystem(int32_t index)
{
    // Guards the table against indices from callers; DestroyBoxes counts on the null.
    return IsSystemIndex(index) ? fTable[index] : nullptr;
}

// Counts through the list and not the table. The result serves as the baseline, as the current
// health, and as the limit below which HitExcessDamage strikes harder.
int32_t tShipSystemsExt::GetTotalBoxes()
{
    int32_t boxes = 0;
    for (const tIndividualShipSystem* system = fList.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system))
        boxes += system->GetBoxesBegun();
    return boxes;
}

int32_t* tShipSystemsExt::GetDamageHistory(int32_t& count)
{
    // The count is the length of the history, one slot per volley with the running one first. The
    // pointer leads to the live array, which shifts when the next volley starts.
    count = 3;
    return fDamageHistory;
}

void tShipSystemsExt::AddDamageToHistory(int32_t damage)
{
    // Hits of one volley add up in slot 0. RollDamageHistory has to have run for a new volley
    // first, or its damage would be added to the one before.
    fDamageHistory[0] += damage;
}

int32_t tShipSystemsExt::GetLastShieldDamage()
{
    // Covers the latest hit and not the whole volley, as TakeVolley clears it at its start.
    return fLastShieldDamage;
}

int32_t tShipSystemsExt::GetLastInternalDamage()
{
    return fLastInternalDamage;
}

void tShipSystemsExt::SetLumenarAutoFire(bool on)
{
    fLumenarAutoFire = on;
}

bool tShipSystemsExt::GetLumenarAutoFire()
{
    return fLumenarAutoFire;
}

// Fighter values: the full set keeps none.

void tShipSystemsExt::SetFighterHitPoints(int32_t) {}

void tShipSystemsExt::SetShuttleBaysUsedA(int32_t) {}

void tShipSystemsExt::SetShuttleBaysUsedB(int32_t) {}

int32_t tShipSystemsExt::GetLaunchGroup()
{
    // Unlike the fighter values around it, the launch group is stored and can be read back.
    return fLaunchGroup;
}

void tShipSystemsExt::SetLaunchGroup(int32_t carrierId)
{
    fLaunchGroup = carrierId;
}

void tShipSystemsExt::SetMaxEccm(int32_t) {}

void tShipSystemsExt::SetMaxEcm(int32_t) {}

void tShipSystemsExt::SetMaxSpeed(int32_t) {}

// The full set's own operations.

tIndividualShipSystemList* tShipSystemsExt::GetSystemList2()
{
    return &fList;
}

void tShipSystemsExt::StoreText(int16_t index, std::string text)
{
    // An index out of range drops the text without a report. The string arrives by value and is
    // moved into its slot, which spares a second copy.
    if (index >= 0 && index < kStoredTexts)
        fStoredTexts[index] = std::move(text);
}

const std::string& tShipSystemsExt::GetStoredText(int32_t index) const
{
    // Static, because the method returns a reference: a local string would be gone before the
    // caller could read it.
    static const std::string kNone;
    return index >= 0 && index < kStoredTexts ? fStoredTexts[index] : kNone;
}

void tShipSystemsExt::ComputeHealth()
{
    // The share of boxes left, so 30 of 40 gives 0.75. A baseline of 0 would divide by zero, and
    // -1 is handed over instead.
    fHealth.mSetValue(fOriginalBoxes != 0 ? static_cast<float>(GetTotalBoxes()) / static_cast<float>(fOriginalBoxes)
                                          : -1.0f);
    int32_t filled = 0;
    for (int32_t index = kFirstWeaponIndex; index <= kLastWeaponIndex; ++index) {
        // Counts occupied slots whatever their health, so a destroyed weapon still counts. Four
        // filled slots give the factor 0.5, five give 1.0.
        if (fTable[index] != nullptr)
            ++filled;
    }
    fWeaponCountFactor = filled < 5 ? 0.5f : 1.0f;
}

void tShipSystemsExt::RecordOriginalBoxes()
{
    // Fixes what ComputeHealth treats as full strength. Calling it on a damaged set makes the
    // damaged state the new full.
    fOriginalBoxes = GetTotalBoxes();
}

tShipSystems* CreateShipSystems(tEntityShip* ship, int32_t kind, tShipServices& services)
{
    // Any kind but the fighter's gets the full set. The object comes from new, so the caller takes
    // over deleting it.
    if (kind == kFighterSystemsKind)
        return new tShipSystemsFighter(ship, services);
    return new tShipSystemsExt(ship, services);
}
