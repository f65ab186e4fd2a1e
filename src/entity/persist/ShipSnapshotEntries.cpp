/*
 * Turns the snapshot's entry, mount and post numbers into pointers to the parts of a live system
 * set. Fixed systems and officers are found by a switch over role getters, while weapons are found
 * by index in the set's weapon table. The pointers stay owned by the set, and callers change the
 * ship through them, so they must test for null before each use and not keep them beyond the set's
 * life.
 */
#include "entity/persist/ShipSnapshotEntries.h"

#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/DamageControlGroupSystem.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/damage/InternalRepairSystem.h"
#include "shipsys/officers/CaptainOfficerSystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/power/APRSystem.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/records/DamageState.h"
#include "shipsys/records/OfficerList.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ArmorSystem.h"
#include "shipsys/systems/BarracksSystem.h"
#include "shipsys/systems/BridgeSystems.h"
#include "shipsys/systems/CargoSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/HullSystem.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/SensorSystems.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/BaseWeapon.h"

namespace nSnapshotEntries {

// The returns convert pointers to different classes into the common base, which needs the full
// definition of each class and so the long list of includes. An entry number without a case here
// gives null, and ApplyDamage then passes over it without a sign.
tIndividualShipSystem* SystemEntry(tShipSystems& set, int32_t entry)
{
    switch (entry) {
    case tDamageState::kLeftWarp:
        return set.GetLeftWarp();
    case tDamageState::kRightWarp:
        return set.GetRightWarp();
    case tDamageState::kCentreWarp:
        return set.GetCenterWarp();
    case tDamageState::kImpulse:
        return set.GetImpulse();
    case tDamageState::kAPR:
        return set.GetAPR();
    case tDamageState::kBridge:
        return set.GetBridge();
    case tDamageState::kSensors:
        return set.GetSensors();
    case tDamageState::kScanners:
        return set.GetScanners();
    case tDamageState::kDamageControl:
        return set.GetDamageControl();
    case tDamageState::kInternalRepair:
        return set.GetInternalRepair();
    case tDamageState::kForwardHull:
        return set.GetForwardHull();
    case tDamageState::kAftHull:
        return set.GetAftHull();
    case tDamageState::kCentreHull:
        return set.GetCenterHull();
    case tDamageState::kTractor:
        return set.GetTractor();
    case tDamageState::kExcessDamage:
        return set.GetExcessDamage();
    case tDamageState::kTransporters:
        return set.GetTransporters();
    case tDamageState::kShuttleBay:
        return set.GetShuttleBay();
    case tDamageState::kBattery:
        return set.GetBattery();
    case tDamageState::kLab:
        return set.GetLab();
    case tDamageState::kCargo:
        return set.GetCargo();
    case tDamageState::kArmor:
        return set.GetArmor();
    case tDamageState::kCloak:
        return set.GetCloak();
    case tDamageState::kDamageControlGroup:
        return set.GetDamageControlGroup();
    case tDamageState::kProbes:
        return set.GetProbes();
    case tDamageState::kBarracks:
        return set.GetBarracks();
    default:
        return nullptr;
    }
}

tIndividualShipSystem* WeaponEntry(tShipSystems& set, int32_t mount)
{
    // The table is a bare pointer without a length, so the range is checked before indexing; with
    // 25 entries the last mount is 24.
    if (mount < 0 || mount >= tDamageState::kEntryCount)
        return nullptr;
    tIndividualShipSystem** table = set.GetWeaponTable();
    // Both levels can be empty: the set may have no table, and a mount in the table may hold null.
    return table != nullptr ? table[mount] : nullptr;
}

tBaseWeapon* WeaponAt(tShipSystems& set, int32_t mount)
{
    // The table entry decides what is at the mount; the set's own weapon is used just to avoid a
    // cast. For mount 3 that weapon is looked up at kFirstWeaponIndex + 3.
    tIndividualShipSystem* entry = WeaponEntry(set, mount);
    if (entry == nullptr)
        return nullptr;
    // The set's own weapon at that mount when it is the table's entry, saving the cast.
    tBaseWeapon* weapon = set.GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
    // The weapon is converted to the base class first, so that both sides compare the address of
    // the same base object. When they differ, or the set has no weapon there, dynamic_cast decides
    // and gives null for a system that is not a weapon.
    return weapon != nullptr && static_cast<tIndividualShipSystem*>(weapon) == entry
               ? weapon
               : dynamic_cast<tBaseWeapon*>(entry);
}

// Posts are the indexes of the officer list's records, so ApplyOfficers can use one number for
// both the record and the live officer.
tOfficerSystem* OfficerEntry(tShipSystems& set, int32_t post)
{
    switch (post) {
    case tOfficerList::kWeapons:
        return set.GetWeaponsOfficer();
    case tOfficerList::kEngineering:
        return set.GetEngineeringOfficer();
    case tOfficerList::kScience:
        return set.GetScienceOfficer();
    case tOfficerList::kCommunications:
        return set.GetCommunicationsOfficer();
    case tOfficerList::kHelm:
        return set.GetHelmOfficer();
    case tOfficerList::kSecurity:
        return set.GetSecurityOfficer();
    case tOfficerList::kCaptain:
        return set.GetCaptain();
    default:
        return nullptr;
    }
}

}  // namespace nSnapshotEntries
