#include "entity/persist/ShipSnapshotEntries.h"

#include "shipsys/APRSystem.h"
#include "shipsys/ArmorSystem.h"
#include "shipsys/BarracksSystem.h"
#include "shipsys/BatterySystem.h"
#include "shipsys/BridgeSystems.h"
#include "shipsys/CaptainOfficerSystem.h"
#include "shipsys/CargoSystem.h"
#include "shipsys/CloakSystem.h"
#include "shipsys/CommunicationsOfficerSystem.h"
#include "shipsys/DamageControlGroupSystem.h"
#include "shipsys/DamageControlSystem.h"
#include "shipsys/EngineeringOfficerSystem.h"
#include "shipsys/ExcessDamageSystem.h"
#include "shipsys/HelmOfficerSystem.h"
#include "shipsys/HullSystem.h"
#include "shipsys/ImpulseEngine.h"
#include "shipsys/InternalRepairSystem.h"
#include "shipsys/LabSystem.h"
#include "shipsys/ProbeSystem.h"
#include "shipsys/ScienceOfficerSystem.h"
#include "shipsys/SecurityOfficerSystem.h"
#include "shipsys/SensorSystems.h"
#include "shipsys/ShipSystems.h"
#include "shipsys/ShuttleBaySystem.h"
#include "shipsys/TractorSystem.h"
#include "shipsys/TransporterSystem.h"
#include "shipsys/WarpEngine.h"
#include "shipsys/WeaponsOfficerSystem.h"
#include "shipsys/records/DamageState.h"
#include "shipsys/records/OfficerList.h"
#include "weapons/BaseWeapon.h"

namespace nSnapshotEntries {

tIndividualShipSystem* SystemEntry(tShipSystems& set, int32_t entry)
{
    switch (entry) {
    case tDamageState::kLeftWarp: return set.GetLeftWarp();
    case tDamageState::kRightWarp: return set.GetRightWarp();
    case tDamageState::kCentreWarp: return set.GetCenterWarp();
    case tDamageState::kImpulse: return set.GetImpulse();
    case tDamageState::kAPR: return set.GetAPR();
    case tDamageState::kBridge: return set.GetBridge();
    case tDamageState::kSensors: return set.GetSensors();
    case tDamageState::kScanners: return set.GetScanners();
    case tDamageState::kDamageControl: return set.GetDamageControl();
    case tDamageState::kInternalRepair: return set.GetInternalRepair();
    case tDamageState::kForwardHull: return set.GetForwardHull();
    case tDamageState::kAftHull: return set.GetAftHull();
    case tDamageState::kCentreHull: return set.GetCenterHull();
    case tDamageState::kTractor: return set.GetTractor();
    case tDamageState::kExcessDamage: return set.GetExcessDamage();
    case tDamageState::kTransporters: return set.GetTransporters();
    case tDamageState::kShuttleBay: return set.GetShuttleBay();
    case tDamageState::kBattery: return set.GetBattery();
    case tDamageState::kLab: return set.GetLab();
    case tDamageState::kCargo: return set.GetCargo();
    case tDamageState::kArmor: return set.GetArmor();
    case tDamageState::kCloak: return set.GetCloak();
    case tDamageState::kDamageControlGroup: return set.GetDamageControlGroup();
    case tDamageState::kProbes: return set.GetProbes();
    case tDamageState::kBarracks: return set.GetBarracks();
    default: return nullptr;
    }
}

tIndividualShipSystem* WeaponEntry(tShipSystems& set, int32_t mount)
{
    if (mount < 0 || mount >= tDamageState::kEntryCount)
        return nullptr;
    tIndividualShipSystem** table = set.GetWeaponTable();
    return table != nullptr ? table[mount] : nullptr;
}

tBaseWeapon* WeaponAt(tShipSystems& set, int32_t mount)
{
    tIndividualShipSystem* entry = WeaponEntry(set, mount);
    if (entry == nullptr)
        return nullptr;
    // The set's own weapon at that mount when it is the table's entry, saving the cast.
    tBaseWeapon* weapon = set.GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
    return weapon != nullptr && static_cast<tIndividualShipSystem*>(weapon) == entry ? weapon
                                                                                     : dynamic_cast<tBaseWeapon*>(entry);
}

tOfficerSystem* OfficerEntry(tShipSystems& set, int32_t post)
{
    switch (post) {
    case tOfficerList::kWeapons: return set.GetWeaponsOfficer();
    case tOfficerList::kEngineering: return set.GetEngineeringOfficer();
    case tOfficerList::kScience: return set.GetScienceOfficer();
    case tOfficerList::kCommunications: return set.GetCommunicationsOfficer();
    case tOfficerList::kHelm: return set.GetHelmOfficer();
    case tOfficerList::kSecurity: return set.GetSecurityOfficer();
    case tOfficerList::kCaptain: return set.GetCaptain();
    default: return nullptr;
    }
}

}  // namespace nSnapshotEntries
