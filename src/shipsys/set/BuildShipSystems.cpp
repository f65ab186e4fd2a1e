/*
 * Turns one specification row into the systems of a ship's set. A step gathers member descriptors
 * (kind and starting health) in a small fixed array and hands them to the set under that step's
 * index. Most steps are left out when the row gives them no boxes, but excess damage, officers and
 * transporters are requested in any case. After several steps the system just made is fetched and
 * given further row values, unless the set answers null. Step order is part of the result: systems
 * take their ids as they are made, and the transporters' bomb supply needs the weapons officer to
 * exist already.
 */
#include "shipsys/set/BuildShipSystems.h"

#include "entity/specs/ShipSpecs.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

// Rows also arrive in peers' create-ship messages: a column is taken as 0 to this many
// boxes, so that its health in units stays well inside 32 bits.
constexpr int32_t kMaxColumnBoxes = 65535;
// The longest member list of a step (the seven officers) and then some.
constexpr int32_t kMaxMembers = 8;

int32_t HealthOfColumn(int32_t boxes)
{
    // The clamp comes before the multiplication, so the product cannot overflow: -3 boxes count as
    // 0 and 70000 as 65535.
    return std::clamp(boxes, 0, kMaxColumnBoxes) * tIndividualShipSystem::kHealthPerBox;
}

// The descriptors of one step: members are added only when their health is above 0,
// unless the step adds them always.
class tMembers {
public:
    void AddIfAny(int32_t kind, int32_t column)
    {
        // Tests the clamped health, so a negative column is left out just like a zero one.
        const int32_t health = HealthOfColumn(column);
        if (health > 0)
            Add(kind, health);
    }
    // Takes a health of 0 too, for systems that must exist without boxes of their own. A ninth
    // member would be dropped rather than written past the array.
    void Add(int32_t kind, int32_t health)
    {
        if (fCount < kMaxMembers)
            fInfo[fCount++] = WholeSystem(kind, health);
    }
    bool Empty() const { return fCount == 0; }
    void CreateIn(tShipSystems& set, int32_t kind, int32_t index) const
    {
        // The index is the caller's fixed place for this step, independent of how many members
        // were gathered.
        set.CreateSystems(static_cast<tSystemKind>(kind), index, fInfo, fCount);
    }

private:
    // Filled from the front in the order of the calls; the first fCount entries are valid.
    tSystemCreationInfo fInfo[kMaxMembers];
    int32_t fCount = 0;
};

// A group or single system of the column's members, when it has any.
void CreateIfAny(tShipSystems& set, int32_t kind, int32_t index,
                 std::initializer_list<std::pair<int32_t, int32_t>> kindsAndColumns)
{
    // The pairs' order is kept in the descriptors, so reordering a caller's list changes the order
    // in which the set receives its members.
    tMembers members;
    for (const auto& [memberKind, column] : kindsAndColumns)
        members.AddIfAny(memberKind, column);
    // With no member left, the set is not called at all, and the step's index gets nothing from
    // here.
    if (!members.Empty())
        members.CreateIn(set, kind, index);
}

void CreateWeapons(tShipSystems& set, const tShipSpecs& spec)
{
    // Mounts 1 to 10 sit at 49 to 58, 11 to 25 at 59 to 73.
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
        const tShipSpecs::tWeaponMount record = spec.GetWeaponMount(mount);
        // An empty mount is passed over without closing the gap: with mounts 1 and 3 filled, the
        // weapons stand at 49 and 51. The index therefore always tells the mount.
        if (record.fWeaponType == kKindNone)
            continue;
        set.CreateWeapons(set.GetShip(), static_cast<tSystemKind>(record.fWeaponType), record.fNumber, record.fArc,
                          tShipSystems::kFirstWeaponIndex + mount - 1, record.fNumberOfShots);
    }
}

// The bay's stores and fighter slots from the row, in the builder's order; a row
// without fighters leaves the slots as the bay made them.
void FillShuttleBay(tShuttleBaySystem& bay, const tShipSpecs& spec)
{
    bay.SetReplacementShuttles(spec.fReplShuttles);
    // The same column gives both the starting count and the base, so a new bay starts at its base
    // number of general shuttles.
    bay.SetShuttleCount(spec.fShuttlesGenBase);
    bay.SetBaseShuttles(spec.fShuttlesGenBase);
    bay.SetMaxShuttles(spec.fShuttlesGenMax);
    bay.SetWildWeaselCount(spec.fShuttlesWWBase);
    bay.SetScatterPackCount(spec.fShuttlesSPBase);
    bay.SetSuicideShuttleCount(spec.fShuttlesSuBase);
    bay.SetLaunchRate(spec.fShuttleLaunchRate);
    // Summed in 64 bits, so that large counts in a row from a peer cannot overflow the total.
    int64_t fighters = 0;
    for (const int32_t count : spec.fFighterBay)
        fighters += count;
    if (fighters <= 0)
        return;
    for (int16_t slot = 0; slot < kFighterBays; ++slot) {
        // The three counts of a slot start equal, all from the row's number for that slot. Slots
        // with 0 fighters are written too once the total is above 0.
        bay.SetFightersReady(slot, spec.fFighterBay[slot]);
        bay.SetFighterCountB(slot, spec.fFighterBay[slot]);
        bay.SetFighterCountC(slot, spec.fFighterBay[slot]);
        bay.SetFighterType(slot, spec.fFighterType[slot]);
    }
}

}  // namespace

void BuildShipSystems(tShipSystems& set, const tShipSpecs& spec)
{
    using tSet = tShipSystemsExt;

    {
        tMembers excess;
        // Add rather than AddIfAny: the system is requested even when the row gives 0 boxes, then
        // with health 0.
        excess.Add(kKindExcessDamage, HealthOfColumn(spec.fExtraDamage));
        excess.CreateIn(set, kKindExcessDamage, tSet::kExcessDamageIndex);
    }
    // A row with only impulse boxes still gets the engine group, with that single member; the
    // group is left out when all five columns are 0 or less.
    CreateIfAny(set, kKindEngineGroup, tSet::kEngineGroupIndex,
                {{kKindLeftWarp, spec.fLeftWarp},
                 {kKindRightWarp, spec.fRightWarp},
                 {kKindCenterWarp, spec.fCenterWarp},
                 {kKindImpulse, spec.fImpulse},
                 {kKindAPR, spec.fAPR}});
    {
        // The officers have no column in the row, so they enter with health 0, which AddIfAny
        // would refuse.
        tMembers officers;
        for (int32_t kind : {kKindEngineeringOfficer, kKindScienceOfficer, kKindSecurityOfficer, kKindWeaponsOfficer,
                             kKindHelmOfficer, kKindCommunicationsOfficer, kKindCaptainOfficer})
            officers.Add(kind, 0);
        officers.CreateIn(set, kKindOfficerGroup, tSet::kOfficerGroupIndex);
        // The flight model accelerates by the helm's value; the turn's roll starts from
        // the class's bonus count and breakdown rating.
        if (tHelmOfficerSystem* helm = set.GetHelmOfficer()) {
            helm->SetAcceleration(spec.fAcceration);
            helm->SetHETCount(spec.fHET);
            helm->SetHETBreakdown(spec.fHETBreakDown);
        }
        if (tWeaponsOfficerSystem* weapons = set.GetWeaponsOfficer()) {
            // The stock starts at the base number, while the maximum is kept beside it as a
            // separate value.
            weapons->SetTransporterBombsBase(spec.fTBombBase);
            weapons->SetTransporterBombsMax(spec.fTBombMax);
            weapons->SetTransporterBombs(spec.fTBombBase);
        }
        if (tScienceOfficerSystem* science = set.GetScienceOfficer())
            science->SetExplosionStrength(spec.fExplosionStrength);
    }
    CreateWeapons(set, spec);
    CreateIfAny(set, kKindBridgeGroup, tSet::kBridgeGroupIndex, {{kKindBridge, spec.fBridge}});
    // Null when the row has no bridge boxes, as the step above then made no group; the boarding
    // party numbers are then not stored here.
    if (tBridgeGroupSystem* bridges = set.GetBridgeGroup()) {
        bridges->SetBoardingPartiesMax(static_cast<int16_t>(spec.fBoardingPartiesMax));
        bridges->SetBoardingPartiesBase(static_cast<int16_t>(spec.fBoardingPartiesBase));
        bridges->SetBoardingParties(static_cast<int16_t>(spec.fBoardingPartiesBase), true);
    }
    CreateIfAny(
        set, kKindSensorGroup, tSet::kSensorGroupIndex,
        {{kKindSensors, spec.fSensors}, {kKindScanners, spec.fScanners}, {kKindSpecialSensors, spec.fSpecialSensors}});
    if (tSensorGroupSystem* sensors = set.GetSensorGroup())
        sensors->SetDroneControl(spec.fDroneControl);
    CreateIfAny(set, kKindDamageControlGroup, tSet::kDamageControlGroupIndex,
                {{kKindDamageControl, spec.fDamageControl}});
    CreateIfAny(
        set, kKindHullGroup, tSet::kHullGroupIndex,
        {{kKindForwardHull, spec.fForwardHull}, {kKindCenterHull, spec.fCenterHull}, {kKindAftHull, spec.fAftHull}});

    // The squadron values: only a fighter set keeps them.
    set.SetFighterHitPoints(spec.fFighterHitPoints);
    set.SetShuttleBaysUsedA(spec.fSquadronField1);
    set.SetShuttleBaysUsedB(spec.fSquadronField2);
    set.SetMaxEccm(spec.fMaxEccm);
    set.SetMaxEcm(spec.fMaxEcm);
    set.SetMaxSpeed(spec.fMaxSpeed);

    {
        tMembers transporters;
        // Requested even without boxes, as for excess damage, so 0 transporters still means a
        // descriptor with health 0.
        transporters.Add(kKindTransporters, HealthOfColumn(spec.fTransporters));
        transporters.CreateIn(set, kKindTransporters, tSet::kTransporterIndex);
    }
    // The transporters lay their bombs from the weapons officer's stock; both live as
    // long as the set.
    tWeaponsOfficerSystem* bombStock = set.GetWeaponsOfficer();
    // The supply is attached only when both ends exist. The officer was made in an earlier step;
    // moving this step before the officers would leave the transporters without a supply.
    if (tTransporterSystem* made = set.GetTransporters(); made != nullptr && bombStock != nullptr)
        made->SetBombSupply([bombStock] {
            // One call takes at most one bomb and tells whether it got it: a stock of 2 answers
            // true, true, then false, and the count does not go below 0 through here.
            if (bombStock->GetTransporterBombs() <= 0)
                return false;
            bombStock->RemoveTransporterBomb();
            return true;
        });
    CreateIfAny(set, kKindTractorGroup, tSet::kTractorIndex, {{kKindTractors, spec.fTractors}});
    // Asks for the clamped health, so the choice agrees with the test CreateIfAny makes. A row
    // with no bay boxes but with replacement shuttles still gets a bay, with health 0, to hold
    // them; a row with neither gets none.
    if (HealthOfColumn(spec.fShuttleSize) > 0) {
        CreateIfAny(set, kKindShuttleBay, tSet::kShuttleBayIndex, {{kKindShuttleBay, spec.fShuttleSize}});
    } else if (spec.fReplShuttles > 0) {
        tMembers bay;
        bay.Add(kKindShuttleBay, 0);
        bay.CreateIn(set, kKindShuttleBay, tSet::kShuttleBayIndex);
    }
    if (tShuttleBaySystem* bay = set.GetShuttleBay())
        FillShuttleBay(*bay, spec);
    CreateIfAny(set, kKindLab, tSet::kLabIndex, {{kKindLab, spec.fLab}});
    CreateIfAny(set, kKindBattery, tSet::kBatteryIndex, {{kKindBattery, spec.fBattery}});
    CreateIfAny(set, kKindProbes, tSet::kProbeIndex, {{kKindProbes, spec.fProbes}});
    CreateIfAny(set, kKindCargo, tSet::kCargoIndex, {{kKindCargo, spec.fCargo}});
    // Facings without shield boxes get no member, so the group may hold fewer than six. GetShield
    // counts from 1, and the facings run from the fore shield by the right side round to the left
    // fore.
    CreateIfAny(set, kKindShieldGenerator, tSet::kShieldGroupIndex,
                {{kKindForeShield, spec.GetShield(1)},
                 {kKindRightForeShield, spec.GetShield(2)},
                 {kKindRightAftShield, spec.GetShield(3)},
                 {kKindAftShield, spec.GetShield(4)},
                 {kKindLeftAftShield, spec.GetShield(5)},
                 {kKindLeftForeShield, spec.GetShield(6)}});
    // The row gives a cloak a cost and no box count, so the cost decides whether there is one. It
    // enters with health 0, and the cost is handed over once the system exists.
    if (spec.fCloakCost > 0) {
        tMembers cloak;
        cloak.Add(kKindCloak, 0);
        cloak.CreateIn(set, kKindCloak, tSet::kCloakIndex);
        if (tCloakSystem* made = set.GetCloak())
            made->SetCloakCost(spec.fCloakCost);
    }
    CreateIfAny(set, kKindBarracks, tSet::kBarracksIndex, {{kKindBarracks, spec.fBarracks}});
    CreateIfAny(set, kKindArmor, tSet::kArmorIndex, {{kKindArmor, spec.fArmor}});
}
