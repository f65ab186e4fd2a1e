/*
 * Keeps the displayed values of one watched ship in step with its systems. Watch stores the ship's
 * id and clears the records, the Bind methods tie them to the controls of freshly shown scenes,
 * and Update then copies weapons, shields and internal systems into them. Binding has to follow
 * Watch, since Watch drops the panel pointers. Ships are looked up by id when needed, and during
 * one Update the system set is held in a short-lived cache that the lookups share.
 */
#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/SchematicShadows.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/SensorSystems.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "ui/ButtonGroups.h"
#include "ui/SystemButtons.h"
#include "ui/VQXAppConnector.h"
#include "weapons/BaseWeapon.h"

#include <cmath>
#include <string>

namespace nSchematicShadowBase {
namespace {

using namespace nSchematicShadow;

// The position here is the index into fInternals. The stat updates use the same numbers, 0 for
// sensors to 3 for shuttles, as does the system list in BindInternalSystems, so the order must
// change in all of them together.
constexpr std::array<const char*, kInternals> kInternalNames = {"Sensors", "Transporter", "Tractor", "Shuttle"};
// Indexed by facing like FacingShield: facing 0, the fore shield, is published as ShieldPowerR,
// and facing 3, the aft shield, as ShieldPowerL. The other facing values use plain numbers
// instead.
constexpr std::array<const char*, kFacings> kPowerNames = {"ShieldPowerR", "ShieldPowerBR", "ShieldPowerBL",
                                                           "ShieldPowerL", "ShieldPowerTL", "ShieldPowerTR"};
constexpr float kFloatEpsilon = 1e-6f;

// The share of a system's health left; 0 for no maximum.
float HealthRatio(const tIndividualShipSystem& system)
{
    // Both sides are converted before dividing, as whole-number division would give 0 for any
    // partly damaged system. Health 60 of 80 gives 0.75.
    const int32_t maximum = system.GetMaxHealth();
    return maximum > 0 ? static_cast<float>(system.GetHealth()) / static_cast<float>(maximum) : 0.0f;
}

// True when no box is intact or a repair order is pending. A system with no maximum health never
// counts as out of action, and one that is not a repairable kind is judged by its boxes alone.
bool OutOfAction(const tIndividualShipSystem& system)
{
    const auto* repairable = dynamic_cast<const tRepairableShipSystem*>(&system);
    return system.GetMaxHealth() > 0 &&
           (system.GetIntactBoxes() == 0 || (repairable != nullptr && repairable->HasRepairOrder()));
}

}  // namespace
}  // namespace nSchematicShadowBase

using namespace nSchematicShadowBase;
using namespace nSchematicShadow;

tShadowBase::tShadowBase()
{
    ResetRecords();
}

tShadowBase::~tShadowBase() = default;

// Drops only the ids. The records, the panel pointers and the hull type stay as they are until the
// next Watch or reset.
void tShadowBase::Unwatch()
{
    fShipId = -1;
    fPlayerShipId = -1;
}

// Asks for the ship by id on each call instead of keeping a pointer, so callers must handle null
// whenever the id finds no ship.
tEntityShip* tShadowBase::GetSubject() const
{
    return nBattlePanels::PanelShipById(fShipId);
}

tEntityShip* tShadowBase::RecordedPlayerShip() const
{
    return nBattlePanels::PanelShipById(fPlayerShipId);
}

tShipSystems* tShadowBase::WatchedSystems() const
{
    // Inside Update the cached set answers, which spares a ship lookup for each mount and facing.
    // Outside it the cache is empty and the ship is looked up.
    if (fUpdating.fSet != nullptr)
        return fUpdating.fSet;
    tEntityShip* ship = GetSubject();
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

tBaseWeapon* tShadowBase::MountWeapon(int32_t mount) const
{
    tShipSystems* set = WatchedSystems();
    // Weapons sit in the set after other systems, so mount 0 is the system at kFirstWeaponIndex.
    // The range check keeps a bad mount from reaching some other system.
    if (set == nullptr || mount < 0 || mount >= kMounts)
        return nullptr;
    return set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
}

tShieldSystem* tShadowBase::FacingShield(int32_t facing) const
{
    tShipSystems* set = WatchedSystems();
    if (set == nullptr)
        return nullptr;
    // Facings run clockwise from the bow, 0 to 5, in steps of 60 degrees. HighlightFacing computes
    // its facing in the same order.
    switch (facing) {
    case 0:
        return set->GetForeShield();
    case 1:
        return set->GetRightForeShield();
    case 2:
        return set->GetRightAftShield();
    case 3:
        return set->GetAftShield();
    case 4:
        return set->GetLeftAftShield();
    case 5:
        return set->GetLeftForeShield();
    default:
        return nullptr;
    }
}

// A null ship is allowed and leaves id and hull type at -1. The reset at the end also forgets the
// panels, so the scenes must be bound again after this.
void tShadowBase::Watch(tEntityShip* ship)
{
    fShipId = ship != nullptr ? ship->fID : -1;
    tEntityShip* player = nBattlePanels::PanelPlayerShip();
    fPlayerShipId = player != nullptr ? player->fID : -1;
    fHullType = ship != nullptr ? ship->GetHullType() : -1;
    ResetRecords();
}

// The panels and markers are plain pointers to controls that the shadow does not own. They have to
// be cleared before the scenes go away, because SetFacingDimmed writes through the markers.
void tShadowBase::ForgetPanels()
{
    fWeaponsPanel = nullptr;
    fSystemsPanel = nullptr;
    fShieldsPanel = nullptr;
    fFacingMarkers.fill(nullptr);
    fHighlighted = -1;
}

// Puts the records back to a state that stands for no data. The -1 for shields, reinforcement and
// power lies outside the values UpdateShields writes, so it marks a facing not yet updated. The
// arcs are switched off too, so they need a new ShowArcs call after a ship change.
void tShadowBase::ResetRecords()
{
    ForgetPanels();
    for (int32_t i = 0; i < kMounts; ++i) {
        tWeaponStat record;
        record.fDisplayMode = -1;
        record.fBarrelCount = -1;
        record.fChargeFraction = 0.0f;
        fWeapons[static_cast<size_t>(i)].mSet(record);
        fMounted[static_cast<size_t>(i)] = false;
    }
    for (int32_t f = 0; f < kFacings; ++f) {
        fShields[static_cast<size_t>(f)].Set(-1);
        fReinforcements[static_cast<size_t>(f)].Set(-1);
        fShieldPower[static_cast<size_t>(f)].Set(-1);
    }
    for (tValue<int32_t>& engine : fEngines)
        engine.Set(-1);
    for (tValueIntStat& internal : fInternals) {
        internal.SetCondition(tInternalStat::kNoSystem);
        internal.SetState(0);
        internal.SetSystemType(-1);
    }
    fLumenarPower.mSetValue(0.0f);
    fArcsShown = false;
}

// Registers each value under the name its control looks for. Numbers start at 1, so mount 0
// becomes Weapon1 and facing 5 becomes Shield6.
void tShadowBase::PublishValues()
{
    for (int32_t i = 0; i < kMounts; ++i)
        SetNamedValue(&fWeapons[static_cast<size_t>(i)], Numbered("Weapon", i).c_str());
    for (int32_t f = 0; f < kFacings; ++f) {
        SetNamedValue(&fShields[static_cast<size_t>(f)], Numbered("Shield", f).c_str());
        SetNamedValue(&fReinforcements[static_cast<size_t>(f)], Numbered("Reinf", f).c_str());
        SetNamedValue(&fShieldPower[static_cast<size_t>(f)], kPowerNames[static_cast<size_t>(f)]);
    }
    for (int32_t e = 0; e < 3; ++e)
        SetNamedValue(&fEngines[static_cast<size_t>(e)], Numbered("Engine", e).c_str());
    // The fourth engine slot is published as the cloak, which is why the loop above stops at 3.
    SetNamedValue(&fEngines[3], "Cloak");
    for (int32_t i = 0; i < kInternals; ++i)
        SetNamedValue(&fInternals[static_cast<size_t>(i)], kInternalNames[static_cast<size_t>(i)]);
    SetNamedValue(&fLumenarPower, "LumenarPower");
}

// Only reports whether the panel has a control of this name; system and type play no part here. A
// null panel gives false.
bool tShadowBase::WireControl(tVarButtonGroup* panel, const char* name, tIndividualShipSystem* system, int32_t type)
{
    (void)system, (void)type;
    return panel != nullptr && FindChildByName(panel, name) != nullptr;
}

void tShadowBase::BindShields(tVarButtonGroup* panel)
{
    fShieldsPanel = panel;
    for (int32_t f = 0; f < kFacings; ++f) {
        tShieldSystem* shield = FacingShield(f);
        const int32_t type = shield != nullptr ? shield->GetKind() : -1;
        WireControl(panel, Numbered("Shield", f).c_str(), shield, type);
        WireControl(panel, Numbered("Reinf", f).c_str(), shield, type);
        // Without a panel, or without such a control, the marker is null and SetFacingDimmed skips
        // it.
        fFacingMarkers[static_cast<size_t>(f)] =
            panel != nullptr ? FindChildByName(panel, Numbered("Tonk", f).c_str()) : nullptr;
        SetFacingDimmed(f, true);
    }
    // The new markers all start dimmed, so the remembered facing must go as well. Otherwise
    // HighlightFacing would see the same facing as before, return early and leave its marker dim.
    fHighlighted = -1;
}

void tShadowBase::BindWeapons(tVarButtonGroup* panel)
{
    fWeaponsPanel = panel;
    tEntityShip* ship = GetSubject();
    for (int32_t i = 0; i < kMounts; ++i) {
        tValueWeaponStat& record = fWeapons[static_cast<size_t>(i)];
        tBaseWeapon* weapon = MountWeapon(i);
        fMounted[static_cast<size_t>(i)] = weapon != nullptr;
        WireControl(panel, Numbered("Weapon", i).c_str(), weapon, weapon != nullptr ? weapon->GetKind() : -1);
        // An empty mount keeps the values from the last reset; only its mounted flag is updated.
        if (weapon == nullptr)
            continue;
        const int32_t type = weapon->GetKind();
        record.SetWeaponType(type);
        record.SetDisplayMode(0);
        record.SetBarrelCount(weapon->GetLastElementIndex() + 1);
        record.SetFullCharge(weapon->GetMaxCharge());
        record.SetA3ArcCode(-1);
        // Types 21 to 30, the missile entries of ImageName, have no arc shown and get 0. ShowArcs
        // applies the same test, so a change here belongs there too.
        record.SetFiringArc(fArcsShown && (type < 21 || type > 30) ? weapon->GetArcCode() : 0);
        for (int32_t g = 0; g < kGroups; ++g) {
            const tEntityShip::tWeaponGroup* group = ship != nullptr ? ship->GetWeaponGroup(g) : nullptr;
            // A group holds weapons by mount, so slot i of the group answers for mount i. Without
            // a ship or without the group the flag is 0.
            record.SetGroup(g, group != nullptr && (*group)[static_cast<size_t>(i)] != nullptr ? 1 : 0);
        }
        // During a power-up the state is left alone, so binding does not disturb a sequence under
        // way.
        if (!fPowerUpActive)
            record.SetState(0);
        // Has to come after the barrel count is set, because UpdateWeapon reads that count back
        // from the record to judge whether the weapon is fully charged.
        UpdateWeapon(i, false);
    }
}

// Takes its systems from the ship passed in, not from the watched one. A missing system gets type
// -1.
void tShadowBase::BindInternalSystems(tVarButtonGroup* panel, tEntityShip* ship)
{
    fSystemsPanel = panel;
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    // The casts bring four different classes to the common base the array needs. The order matches
    // kInternalNames.
    const std::array<tIndividualShipSystem*, kInternals> systems = {
        set != nullptr ? static_cast<tIndividualShipSystem*>(set->GetSensorGroup()) : nullptr,
        set != nullptr ? static_cast<tIndividualShipSystem*>(set->GetTransporters()) : nullptr,
        set != nullptr ? static_cast<tIndividualShipSystem*>(set->GetTractor()) : nullptr,
        set != nullptr ? static_cast<tIndividualShipSystem*>(set->GetShuttleBay()) : nullptr};
    for (int32_t i = 0; i < kInternals; ++i) {
        tIndividualShipSystem* system = systems[static_cast<size_t>(i)];
        WireControl(panel, kInternalNames[static_cast<size_t>(i)], system, system != nullptr ? system->GetKind() : -1);
        fInternals[static_cast<size_t>(i)].SetSystemType(system != nullptr ? system->GetKind() : -1);
    }
}

void tShadowBase::UpdateWeapon(int32_t mount, bool beamOnly)
{
    tBaseWeapon* weapon = MountWeapon(mount);
    // With beamOnly set, only the lumenar kinds are refreshed.
    if (weapon == nullptr || (beamOnly && !weapon->IsLumenarKind()))
        return;
    tValueWeaponStat& record = fWeapons[static_cast<size_t>(mount)];
    bool drivenHere = fUpdating.fDrivenHere;
    // Update has already worked out whether the ship is driven here. A call from elsewhere, such
    // as from BindWeapons, finds no active cache and must look it up.
    if (!fUpdating.fActive) {
        tEntityShip* driven = nBattlePanels::PanelDrivenShip();
        drivenHere = driven != nullptr && driven == GetSubject();
    }
    int32_t health = nPlayerShadow::GetWeaponHealthCode(*weapon, drivenHere);
    // The four stages' charges (nPlayerShadow::StageCharge 0 to 3), read directly.
    const std::array<float, 4> stages = {weapon->GetCharge(), weapon->GetCharge2(), weapon->GetCharge3(),
                                         weapon->GetCharge4()};
    // Slot 0 repeats the first stage, while slots 1 to 4 hold stages one to four, so the first
    // charge is stored twice.
    record.SetBarrelCharge(0, stages[0]);
    for (int32_t s = 0; s < 4; ++s)
        record.SetBarrelCharge(s + 1, stages[static_cast<size_t>(s)]);
    const int32_t count = record.Record().fBarrelCount;
    const float maximum = weapon->GetMaxCharge();
    // A multi-barrel weapon with code 0 drops to code 3 unless each barrel it has is at the
    // maximum. With 2 barrels, a maximum of 4 and charges 4 and 3, the code becomes 3; stages
    // beyond the barrel count are ignored. A single-barrel weapon keeps 0 whatever its charge.
    if (health == 0 && count > 1) {
        bool full = true;
        for (int32_t s = 1; s <= count && s <= 4; ++s)
            full = full && stages[static_cast<size_t>(s - 1)] == maximum;
        if (!full)
            health = 3;
    }
    record.SetDisplayMode(health);
    const bool lumenar = weapon->IsLumenarKind();
    // A lumenar keeps the full charge BindWeapons gave it and instead has its arc code follow the
    // mode, 1 in mode 12 and 0 otherwise.
    if (!lumenar)
        record.SetFullCharge(maximum);
    else
        record.SetA3ArcCode(weapon->GetMode() == 12 ? 1 : 0);
    record.SetSelected(weapon->IsSelected() ? 1 : 0);
    record.SetChargeFraction(HealthRatio(*weapon));
    record.SetHighlight(weapon->BearsOn(weapon->GetTargetID()) ? 1 : 0);
    if (weapon->IsOnLine())
        NoteAlert(lumenar ? 1 : 2);
    // Runs last, when the record already holds this update's values. It is not reached for empty
    // mounts.
    AfterWeaponUpdate(mount);
}

void tShadowBase::UpdateShields()
{
    bool anyRaised = false;
    for (int32_t f = 0; f < kFacings; ++f) {
        tShieldSystem* shield = FacingShield(f);
        // State 4 stands for a facing with nothing to show: no shield, a lowered one, or one with
        // a health share or strength below 0.01.
        int32_t state = 4;
        if (shield != nullptr) {
            const float ratio = HealthRatio(*shield);
            if (ratio >= 0.01f && shield->IsUp()) {
                anyRaised = true;
                // A raised shield shows 0 from 90 percent health, 1 from 45 percent and 2 below
                // that, so a share of 0.5 gives state 1.
                state = ratio >= 0.9f ? 0 : ratio >= 0.45f ? 1 : 2;
                if (shield->GetStrength() < 0.01f)
                    state = 4;
            }
            const int32_t r = shield->GetReinforcementLevel();
            if (r == 0) {
                fReinforcements[static_cast<size_t>(f)].Set(4);
                fShieldPower[static_cast<size_t>(f)].Set(state == 4 ? 0 : 1);
            } else {
                // The scale is reversed: level 1 stores 2, level 2 stores 1 and level 3 stores 0.
                // No reinforcement uses 4, which cannot be mistaken for a level. Any reinforcement
                // also sets the power value to 2, whatever the shield state.
                fReinforcements[static_cast<size_t>(f)].Set(3 - r);
                fShieldPower[static_cast<size_t>(f)].Set(2);
            }
        }
        fShields[static_cast<size_t>(f)].Set(state);
    }
    if (anyRaised)
        NoteAlert(1);
    tEntityShip* player = nBattlePanels::PanelPlayerShip();
    HighlightFacing(player != nullptr ? player->GetTargetID() : -1);
}

// Lights the marker of the facing turned towards the given entity. A negative id, an unknown
// entity or the watched ship itself lights none.
void tShadowBase::HighlightFacing(int32_t entityId)
{
    tEntityShip* ship = GetSubject();
    tEntity* other = ship != nullptr && entityId >= 0 ? ship->Manager().GetEntity(entityId) : nullptr;
    int32_t facing = -1;
    if (other != nullptr && other != ship) {
        // The bearing relative to the heading, in 1/8192 turns.
        const int32_t b = ship->Manager().RelativeBearing(ship, other) % 8192;
        const int32_t degrees = b * 360 / 8192;
        // Adding 30 centres each 60-degree sector on its facing, and the remainder folds the last
        // half sector back onto the bow. A bearing of 1024 is 45 degrees and gives facing 1; 8000
        // is 351 degrees, gives 6 and wraps to 0.
        facing = ((degrees + 30) / 60) % kFacings;
    }
    // An unchanged facing touches no control, and a change touches at most two markers, the old
    // one and the new one.
    if (facing == fHighlighted)
        return;
    if (fHighlighted >= 0)
        SetFacingDimmed(fHighlighted, true);
    fHighlighted = facing;
    if (facing >= 0)
        SetFacingDimmed(facing, false);
}

void tShadowBase::SetFacingDimmed(int32_t facing, bool dimmed)
{
    if (tObjBase* marker = fFacingMarkers[static_cast<size_t>(facing)])
        marker->mSetDisabled(dimmed ? 1 : 0);
}

void tShadowBase::UpdateInternal(int32_t index, tIndividualShipSystem* system, tIndividualShipSystem* second)
{
    if (system == nullptr)
        return;
    tValueIntStat& record = fInternals[static_cast<size_t>(index)];
    float ratio = HealthRatio(*system);
    bool out = OutOfAction(*system);
    // With a second system the record shows the mean of both shares, so 1.0 and 0.5 give 0.75, but
    // one of them out of action puts the whole entry out of action.
    if (second != nullptr) {
        ratio = (ratio + HealthRatio(*second)) * 0.5f;
        out = out || OutOfAction(*second);
    }
    // The limit is strict: a share of exactly 0.2 already counts as poor.
    record.SetCondition(out ? tInternalStat::kOutOfAction : ratio > 0.2f ? tInternalStat::kGood : tInternalStat::kPoor);
    record.SetHealthFraction(ratio);
}

void tShadowBase::UpdateSensorStat()
{
    tShipSystems* set = WatchedSystems();
    tSensorGroupSystem* group = set != nullptr ? set->GetSensorGroup() : nullptr;
    if (group == nullptr)
        return;
    tIndividualShipSystem* sensors = group->GetSensors();
    tIndividualShipSystem* scanners = group->GetScanners();
    // With the sensors missing the scanners stand alone, so their share is not halved by an absent
    // partner. If both are missing, the record stays as it was.
    if (sensors != nullptr)
        UpdateInternal(0, sensors, scanners);
    else
        UpdateInternal(0, scanners, nullptr);
}

void tShadowBase::UpdateTransporterStat()
{
    tShipSystems* set = WatchedSystems();
    UpdateInternal(1, set != nullptr ? set->GetTransporters() : nullptr, nullptr);
}

void tShadowBase::UpdateTractorStat()
{
    tShipSystems* set = WatchedSystems();
    UpdateInternal(2, set != nullptr ? set->GetTractor() : nullptr, nullptr);
}

void tShadowBase::UpdateShuttleStat()
{
    tShipSystems* set = WatchedSystems();
    UpdateInternal(3, set != nullptr ? set->GetShuttleBay() : nullptr, nullptr);
}

// Reads the player's ship, whichever ship is being watched. Without a system set the value is 0 of
// 1, which keeps the maximum above zero.
void tShadowBase::UpdateLumenarPower()
{
    tEntityShip* player = nBattlePanels::PanelPlayerShip();
    tShipSystems* set = player != nullptr ? player->GetSystems() : nullptr;
    if (set == nullptr) {
        fLumenarPower.mSetMax(1.0f);
        fLumenarPower.mSetValue(0.0f);
        return;
    }
    fLumenarPower.mSetMax(set->GetMaxLumenarCapacity());
    fLumenarPower.mSetValue(set->GetLumenarCharge());
}

void tShadowBase::ShowArcs(bool shown)
{
    if (shown == fArcsShown)
        return;
    fArcsShown = shown;
    for (int32_t i = 0; i < kMounts; ++i) {
        tValueWeaponStat& record = fWeapons[static_cast<size_t>(i)];
        const tBaseWeapon* weapon = MountWeapon(i);
        // The type comes from the record, so BindWeapons must have run before. An empty mount gets
        // arc 0.
        const int32_t type = record.Get().fWeaponType;
        record.SetFiringArc(shown && weapon != nullptr && (type < 21 || type > 30) ? weapon->GetArcCode() : 0);
    }
}

void tShadowBase::Update()
{
    tEntityShip* ship = GetSubject();
    // Without a ship the records keep their last values.
    if (ship == nullptr)
        return;
    // The ship's set and whether it is driven here, looked up once for this update.
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    // From here until the end, WatchedSystems and UpdateWeapon take their answers from this cache,
    // so the steps between all work on the same set.
    fUpdating = {ship->GetSystems(), driven != nullptr && driven == ship, true};
    for (int32_t i = 0; i < kMounts; ++i)
        UpdateWeapon(i, false);
    UpdateShields();
    UpdateHull();
    UpdateLumenarPower();
    UpdateSensorStat();
    UpdateShuttleStat();
    UpdateTractorStat();
    UpdateTransporterStat();
    // The cache must be emptied before returning. A set left in it would go on answering for later
    // calls, even after another ship is watched.
    fUpdating = {};
}

namespace nSchematicShadow {

// Turns a zero-based index into the one-based control name, so "Weapon" with 0 gives "Weapon1".
std::string Numbered(const char* stem, int32_t index)
{
    return stem + std::to_string(index + 1);
}

// Picks the picture name for a system type, with target choosing the A7 variant over the A5 one
// where both exist. A type outside 0 to kImageTypes - 1 gives null, which callers must expect.
const char* ImageName(int32_t type, bool target)
{
    if (type < 0 || type >= kImageTypes)
        return nullptr;
    // The weapon types (entries 19 and 20, the bay and fighters, carry the area's suffix).
    static constexpr std::array<const char*, 40> kWeapons = {"QUELLON",
                                                             "QUELLONFIGHTER",
                                                             "DISRUPTOR",
                                                             "DISRUPTOR",
                                                             "DISRUPTOR",
                                                             "DISRUPTOR",
                                                             "DISRUPTORFIGHTER",
                                                             "FUSION",
                                                             "FUSIONFIGHTER",
                                                             "VORTANE",
                                                             "VORTANEFIGHTER",
                                                             "PLASMA_R",
                                                             "PLASMA_S",
                                                             "PLASMA_G",
                                                             "PLASMA_F",
                                                             "PLASMA_I",
                                                             "PLASMA_D",
                                                             "QRB",
                                                             "QXL",
                                                             nullptr,
                                                             nullptr,
                                                             "MISSILE_A",
                                                             "MISSILE_B",
                                                             "MISSILE_C",
                                                             "MISSILE",
                                                             "MISSILE",
                                                             "MISSILE_F",
                                                             "MISSILE_G",
                                                             "MISSILE",
                                                             "MISSILE",
                                                             "MISSILE",
                                                             "QRB",
                                                             "QRB",
                                                             "LUMENAR_1",
                                                             "LUMENAR_2",
                                                             "LUMENAR_3",
                                                             "LUMENAR_G",
                                                             "LUMENAR_4",
                                                             "AMD_A",
                                                             "AMD_B"};
    static constexpr std::array<const char*, 4> kSuffixed5 = {"SHUTTLE_BAY_A5", "FIGHTERS_A5", "TRANSPORTER_A5",
                                                              "TRACTOR_A5"};
    static constexpr std::array<const char*, 4> kSuffixed7 = {"SHUTTLE_BAY_A7", "FIGHTERS_A7", "TRANSPORTER_A7",
                                                              "TRACTOR_A7"};
    const auto& suffixed = target ? kSuffixed7 : kSuffixed5;
    // Types 19 and 20 have to be answered before the table lookup below, since their entries there
    // are null. Type 51 shares the bay's picture.
    if (type == 19 || type == 51)
        return suffixed[0];
    if (type == 20)
        return suffixed[1];
    if (type < 40)
        return kWeapons[static_cast<size_t>(type)];
    if (type == 48)
        return "CLOAK";
    if (type >= 66 && type <= 69)
        return "BRIDGE";
    if (type == 72)
        return suffixed[2];
    if (type >= 73 && type <= 75)
        return suffixed[3];
    if (type >= 76)
        return target ? "SENSORS_A7" : "SENSORS_A5";
    // The valid types no test above has claimed, such as 40 to 47, get this general icon, so
    // within the range the result is never null.
    return "ICON_1";
}

}  // namespace nSchematicShadow
