/*
 * Works out how much the player's side knows of a ship and limits the schematic of the player's
 * target to that. GetShipInformationLevel takes the best level among the observing ships, using
 * LevelOfObserver for one observer and SeesNoMoreThan to skip those that cannot improve it.
 * tShadowTarget::Update follows the player's target, settles fLevel and fTrend, then runs the base
 * refresh, whose steps are held back or coarsened here by that level. Watch resets this state for
 * a new target. CreateShipShadow makes the shadows of both schematics.
 */
#include "battle/panels/PanelShip.h"
#include "battle/panels/SchematicShadows.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/StateTactical.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/SpatialGrid.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "ui/ButtonGroups.h"
#include "ui/SystemButtons.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace nSchematicShadowTarget {
namespace {

using namespace nSchematicShadow;

constexpr int32_t kTeams = 20;
// A whole distance at or below entry i gives plain level i or lower: 90 lies above 80 and within
// 100, so it gives level 4. Beyond 1000 the plain level is 13.
constexpr std::array<int32_t, 13> kThresholds = {0, 40, 60, 80, 100, 120, 140, 160, 200, 300, 400, 500, 1000};

// The science officer's factor by rank.
float RankFactor(int32_t rank)
{
    switch (rank) {
    case 1:
        return 0.2f * 1.1f;
    case 2:
    case 3:
        return 0.2f * 1.3f;
    case 4:
        return 0.2f * 1.4f;
    case 5:
        return 0.2f * 1.5f;
    default:
        return 0.2f;
    }
}

// Added to the level, so a negative shift means knowing more: rank 1 loses one level, ranks 4 and
// 5 gain one and two.
int32_t RankShift(int32_t rank)
{
    switch (rank) {
    case 1:
        return 1;
    case 4:
        return -1;
    case 5:
        return -2;
    default:
        return 0;
    }
}

// The scan level of a science officer (0 to 1 by its charge), as the player shadow shows it.
float ScanLevelOf(const tScienceOfficerSystem& science)
{
    const float charge = science.GetCharge();
    return charge >= 3.0f ? 1.0f : charge * 0.3333f;
}

// The level one observer gives at that distance with that officer (0 to 13).
int32_t LevelOfObserver(float distance, float scanLevel, int32_t rank)
{
    float d = distance;
    // Distance 120 without an officer gives level 5. A full scan at rank 5 makes the factor 0.7,
    // so it counts as about 84, which gives level 4, and the shift of -2 leaves 2.
    if (rank > 0)
        d = (1.0f - scanLevel * RankFactor(rank)) * d;
    // Clamped before the cast, because converting a float beyond the range of int32_t is
    // undefined. A distance that is not finite counts as very far. The fraction is cut off, so
    // 40.9 still meets the threshold 40.
    const int32_t whole = std::isfinite(d) ? static_cast<int32_t>(std::clamp(d, -1.0e9f, 1.0e9f)) : 1000000000;
    int32_t level = kNothingKnown - 1;
    while (level >= 0 && whole <= kThresholds[static_cast<size_t>(level)])
        --level;
    ++level;
    if (rank > 0)
        level += RankShift(rank);
    return std::clamp(level, 0, kNothingKnown);
}

// The least factor an officer puts on the distance (a full scan at the highest rank), a
// little below it.
constexpr float kLeastOfficerFactor = 0.69f;
// Radii beyond this are not trusted to the bound below.
constexpr float kLargestBoundRadius = 1.0e6f;

// By plain level (before the rank's shift): the surface distance from which an observer
// sees no better, without an officer and with one.
constexpr auto kNearestAbove = [](float factor) {
    std::array<float, kThresholds.size()> nearest{};
    for (size_t i = 0; i < kThresholds.size(); ++i)
        nearest[i] = static_cast<float>(kThresholds[i] + 1) / factor;
    return nearest;
};
constexpr std::array<float, kThresholds.size()> kNearestPlain = kNearestAbove(1.0f);
constexpr std::array<float, kThresholds.size()> kNearestWithOfficer = kNearestAbove(kLeastOfficerFactor);

// The ship an observer looks at: its centre and radius.
struct tSeenShip {
    tVector3 fCentre;
    float fRadius;
};

// Whether the observer surely sees no more than level, told from the squared distance of
// the centres alone: true only when its surface distance is at least the nearest at
// which its officer's rank (0: none) could still give a lower level. False tells nothing.
bool SeesNoMoreThan(const tEntity& observer, const tSeenShip& ship, int32_t level, int32_t rank)
{
    // A lower level needs the plain level at most this.
    const int32_t plain = level - (rank > 0 ? RankShift(rank) : 0) - 1;
    // Even plain level 13 would come out lower after the shift: level 13 with rank 5 gives 13 + 2
    // - 1 = 14, so distance proves nothing.
    if (plain >= kNothingKnown)
        return false;
    // No plain level lies below 0, so no distance can help: level 1 with rank 1 gives 1 - 1 - 1 =
    // -1.
    if (plain < 0)
        return true;
    const float radius = observer.GetRadius();
    if (!(radius >= 0.0f && radius <= kLargestBoundRadius))
        return false;
    // To beat level 5 without an officer, plain level 4 is needed, so reach is 101 plus both
    // radii. A NaN ship radius makes the comparison below false, which leads to the exact
    // measurement.
    const float reach =
        (rank > 0 ? kNearestWithOfficer : kNearestPlain)[static_cast<size_t>(plain)] + radius + ship.fRadius;
    const tVector3 apart = observer.GetPosition() - ship.fCentre;
    // The margin covers the rounding of the root and the two subtractions.
    return apart.fX * apart.fX + apart.fY * apart.fY + apart.fZ * apart.fZ >= reach * reach * 1.0001f;
}

}  // namespace
}  // namespace nSchematicShadowTarget

using namespace nSchematicShadowTarget;
using namespace nSchematicShadow;

namespace nSchematicShadow {

bool FullInformation()
{
    return tState_Namespace_Tactical::tState_Tactical::IsObserver() ||
           nBattlePanels::PanelServices().mGetFilmState() != 0;
}

int32_t ObserverLevel(float distance, float scanLevel, int32_t rank)
{
    return nSchematicShadowTarget::LevelOfObserver(distance, scanLevel, rank);
}

int32_t GetShipInformationLevel(const tEntityShip* ship)
{
    if (ship == nullptr)
        return kNothingKnown;
    if (FullInformation())
        return 0;
    tEntityShip* player = nBattlePanels::PanelPlayerShip();
    if (player == nullptr)
        return ship->GetIntelligenceLevel();
    tEntityMgr& entities = ship->Manager();
    const tEntityTeams* teams = entities.Services().fTeams;
    const int32_t own = player->GetTeam();
    int32_t level = kNothingKnown;
    int32_t ceiling = kNothingKnown;
    // A planet or star is thus reported at 12 or lower, even when no ship observes it.
    if (HullTraitsOf(ship->GetHullType()).fPlanetOrStar)
        ceiling = kNothingKnown - 1;
    // The own team and those whose relation to it is 2 or 3 observe; each team's relation
    // is asked when one of its ships is first met (0 not asked yet, 1 observes, 2 not).
    std::array<int8_t, kTeams> observing{};
    // A ship of an untrusted radius is measured from every observer.
    const float radius = ship->GetRadius();
    const tSeenShip seen{ship->GetPosition(), radius >= 0.0f && radius <= kLargestBoundRadius
                                                  ? radius
                                                  : std::numeric_limits<float>::quiet_NaN()};
    // The team indexes the array, so callers must have checked its range. Without a team table, or
    // with the own team out of range, the relation counts as 0 and just the own team observes.
    const auto observes = [&](int32_t team) {
        int8_t& known = observing[static_cast<size_t>(team)];
        if (known == 0) {
            const int32_t relation = teams != nullptr && own >= 0 && own < kTeams ? teams->Relation(own, team) : 0;
            known = team == own || relation == 2 || relation == 3 ? 1 : 2;
        }
        return known == 1;
    };
    // Each observer starts from the same level, so the best of them does not depend on
    // their order; only one that would know more than the best so far needs its distance
    // and its line of sight.
    for (tEntity* entity = entities.FirstEntity(); entity != nullptr && level > 0; entity = entity->fNextEntity) {
        tEntityShip* observer = entity->AsShipObject();
        const int32_t team = observer != nullptr ? observer->GetTeam() : -1;
        if (team < 0 || team >= kTeams || !observes(team))
            continue;
        tShipSystems* set = observer->GetSystems();
        const tScienceOfficerSystem* science = set != nullptr ? set->GetScienceOfficer() : nullptr;
        const int32_t rank = science != nullptr ? science->GetOfficerRank() : 0;
        if (SeesNoMoreThan(*observer, seen, level, rank))
            continue;
        const int32_t observed = LevelOfObserver(entities.SurfaceDistance(observer, ship),
                                                 science != nullptr ? ScanLevelOf(*science) : 0.0f, rank);
        // The line of sight is asked last and only for a gain. With a best level of 6, an observer
        // that would give 4 but has its view blocked leaves 6 standing.
        if (observed < level && entities.Grid().HasLineOfSightByID(observer->fID, ship->fID, false))
            level = observed;
    }
    return std::min(level, ceiling);
}

}  // namespace nSchematicShadow

tShadowTarget::tShadowTarget()
{
    fEnemyMarinesText.SetName("EnemyMarines");
    fFriendlyMarinesText.SetName("FriendlyMarines");
    fEnemyMarinesText.SetSubject(&fEnemyMarines);
    fFriendlyMarinesText.SetSubject(&fFriendlyMarines);
}

// The texts let go of the two values while those still exist, since members are destroyed after
// this body.
tShadowTarget::~tShadowTarget()
{
    fEnemyMarinesText.SetSubject(nullptr);
    fFriendlyMarinesText.SetSubject(nullptr);
}

int32_t tShadowTarget::GetRace() const
{
    tEntityShip* ship = GetSubject();
    if (ship == nullptr || ship->GetHullType() >= kShipHullTypeCount)
        return -2;
    return ship->GetRace();
}

void tShadowTarget::Watch(tEntityShip* ship)
{
    if (ship != nullptr) {
        fTeam = ship->GetTeam();
        const int32_t race = ship->GetRace() + 1;
        // The race is published one up, with 0 for no ship: 3 becomes 4. From 11 on the hull
        // decides instead, 0 for a planet and 16 for others.
        fShipRace.Set(race > 11 ? (ship->GetHullType() == kHullPlanet ? 0 : 16) : race);
        fCapture.Set({ship->GetRace(), kRaceNone, 0.0f});
    } else {
        fShipRace.Set(0);
        fCapture.Set({kRaceNone, kRaceNone, 0.0f});
    }
    // Starting from nothing known makes the first level below 13 count as a fall, which lets
    // UpdateWeapon fill the records of the new target.
    fLevel = kNothingKnown;
    fPreviousLevel = kNothingKnown;
    fTrend = 0;
    fLevelAge = 0;
    fShieldsUndimmed = false;
    fInternalsSet = false;
    fWeaponsBound = false;
    tShadowBase::Watch(ship);
}

void tShadowTarget::PublishValues()
{
    tShadowBase::PublishValues();
    SetNamedValue(&fShipRace, "ShipRace");
    SetNamedValue(&fCapture, "CaptureData");
}

// Unlike the player's, these buttons are given no system and the controls start disabled;
// UpdateShields later enables the shield ones.
bool tShadowTarget::WireControl(tVarButtonGroup* panel, const char* name, tIndividualShipSystem* system, int32_t type)
{
    tObjBase* control = panel != nullptr ? FindChildByName(panel, name) : nullptr;
    if (control == nullptr)
        return false;
    if (auto* button = dynamic_cast<tSystemButton*>(control)) {
        const char* image = ImageName(type, true);
        if (system != nullptr && image != nullptr) {
            const tString picture(image);
            button->mSetPicture(&picture);
        }
        button->mSetSystem(nullptr);
    }
    control->mSetDisabled(1);
    return true;
}

void tShadowTarget::BindWeapons(tVarButtonGroup* panel)
{
    fWeaponsPanel = panel;
    for (int32_t i = 0; i < kMounts; ++i) {
        tValueWeaponStat& record = fWeapons[static_cast<size_t>(i)];
        tBaseWeapon* weapon = MountWeapon(i);
        fMounted[static_cast<size_t>(i)] = weapon != nullptr;
        WireControl(panel, Numbered("Weapon", i).c_str(), weapon, weapon != nullptr ? weapon->GetKind() : -1);
        if (weapon == nullptr) {
            record.SetWeaponType(-1);
            record.SetDisplayMode(-1);
            continue;
        }
        record.SetWeaponType(weapon->GetKind());
        record.SetState(fLevel);
        record.SetDisplayMode(0);
        record.SetBarrelCount(weapon->GetLastElementIndex() + 1);
    }
    fWeaponsBound = false;
}

void tShadowTarget::BindSystems(tVarButtonGroup* panel)
{
    BindInternalSystems(panel, GetSubject());
}

// fTrend describes this update alone: 1 when less is known than before, -1 when more, 0 when
// nothing changed. Going from 9 to 5 gives -1 and the next update at 5 gives 0, so work tied to a
// fall happens once.
void tShadowTarget::UpdateInformationLevel()
{
    int32_t level = 0;
    if (!FullInformation()) {
        level = GetShipInformationLevel(GetSubject());
        tEntityShip* player = nBattlePanels::PanelPlayerShip();
        if (player != nullptr && player->GetSystems() != nullptr && player->GetSystems()->GetSensorGroup() != nullptr)
            level = std::clamp(level, 0, kNothingKnown);
    }
    fPreviousLevel = fLevel;
    if (level == fLevel) {
        fTrend = 0;
    } else {
        fTrend = level > fLevel ? 1 : -1;
        fLevel = level;
        fLevelAge = 0;
    }
    tEntityShip* ship = GetSubject();
    fLumenarPower.mSetValue(fLevel < 9 && ship != nullptr ? static_cast<float>(ship->GetHealth()) : 0.0f);
}

// Above level 6 the refresh is skipped and nothing is cleared here, so the last values stay. The
// shuttle, tractor and transporter methods below keep the same rule.
void tShadowTarget::UpdateSensorStat()
{
    if (fLevel <= 6)
        tShadowBase::UpdateSensorStat();
}

void tShadowTarget::UpdateShuttleStat()
{
    if (fLevel <= 6)
        tShadowBase::UpdateShuttleStat();
}

void tShadowTarget::UpdateTractorStat()
{
    if (fLevel <= 6)
        tShadowBase::UpdateTractorStat();
}

void tShadowTarget::UpdateTransporterStat()
{
    if (fLevel <= 6)
        tShadowBase::UpdateTransporterStat();
}

void tShadowTarget::UpdateShields()
{
    if (fLevel > 11)
        return;
    if (!fShieldsUndimmed) {
        fShieldsUndimmed = true;
        for (int32_t f = 0; f < kFacings; ++f) {
            const std::string name = Numbered("Shield", f);
            for (const std::string& control : {name, "OtherShip." + name})
                if (tObjBase* object =
                        fShieldsPanel != nullptr ? FindChildByName(fShieldsPanel, control.c_str()) : nullptr)
                    object->mSetDisabled(0);
        }
    }
    tShadowBase::UpdateShields();
    // Must follow the base refresh, or that would overwrite the coarse values. From level 5 on a
    // shield has two states: 2 becomes 0, while 3 and above become 3.
    if (fLevel > 4)
        for (tValue<int32_t>& shield : fShields)
            shield.Set(shield.Get() >= 3 ? 3 : 0);
    tEntityShip* player = nBattlePanels::PanelPlayerShip();
    HighlightFacing(player != nullptr ? player->fID : -1);
}

// Levels 0 and 1 follow the weapon live. From 2 to 7 the record changes only in an update where
// the level fell, up to 4 with a beam-only refresh, above that in state and display mode alone. A
// target held at level 3 thus keeps what was taken on reaching it.
void tShadowTarget::UpdateWeapon(int32_t mount, bool beamOnly)
{
    if (fLevel <= 1) {
        tShadowBase::UpdateWeapon(mount, beamOnly);
    } else if (fLevel <= 4) {
        if (fTrend < 0) {
            fWeapons[static_cast<size_t>(mount)].SetState(fLevel);
            tShadowBase::UpdateWeapon(mount, true);
        }
    } else if (fLevel <= 7 && fTrend < 0) {
        fWeapons[static_cast<size_t>(mount)].SetDisplayMode(0);
        fWeapons[static_cast<size_t>(mount)].SetState(fLevel);
    }
}

void tShadowTarget::Update()
{
    tEntityShip* player = nBattlePanels::PanelPlayerShip();
    fPlayerShipId = player != nullptr ? player->fID : -1;
    fObjectHull = -1;
    if (player == nullptr) {
        if (fShipId != -1 || fHullType != -1)
            Watch(nullptr);
    } else {
        tEntity* target = player->Manager().GetEntity(player->GetTargetID());
        tEntityShip* ship = target != nullptr ? target->AsShipObject() : nullptr;
        tEntityShip* watched = GetSubject();
        // The last test catches a target that is gone: GetSubject is then null just like ship, but
        // fShipId still holds the old id, and Watch is needed to reset the state.
        if (ship != watched || (ship != nullptr && ship->GetTeam() != fTeam) || (ship == nullptr && fShipId != -1))
            Watch(ship);
        if (ship == nullptr)
            fHullType = -1;
    }
    tEntityShip* ship = GetSubject();
    if (ship == nullptr || ship->GetSystems() == nullptr) {
        fLumenarPower.mSetValue(0.0f);
        fEnemyMarines.Set(0);
        fFriendlyMarines.Set(0);
        tCaptureStat capture = fCapture.Get();
        capture.fProgress = 0.0f;
        fCapture.Set(capture);
        return;
    }
    tBridgeGroupSystem* bridge = ship->GetSystems()->GetBridgeGroup();
    fEnemyMarines.Set(bridge != nullptr ? bridge->GetBoardingParties(true) : 0);
    fFriendlyMarines.Set(bridge != nullptr ? bridge->GetBoardingParties(false) : 0);
    // The level comes before the base refresh, since the overridden steps read fLevel and fTrend.
    UpdateInformationLevel();
    tShadowBase::Update();
    // Done once per watch, at the first update below level 7 with the systems panel bound; later
    // level changes do not repeat it.
    if (!fInternalsSet && fLevel < 7 && fSystemsPanel != nullptr) {
        fInternalsSet = true;
        for (tValueIntStat& internal : fInternals)
            internal.SetState(fLevel);
    }
}

namespace {

tShadowBase* gPlayerShadow = nullptr;
tShadowBase* gTargetShadow = nullptr;
tShadowBase* gNoShadow = nullptr;

}  // namespace

// The pointers have static storage, so the address answered stays valid and leads to the latest
// shadow. A repeated call overwrites the pointer without deleting the earlier shadow, so its owner
// must have dealt with that one first.
tShadowBase** CreateShipShadow(int32_t kind)
{
    switch (kind) {
    case 0:
        gPlayerShadow = new tShadowPlayer();
        return &gPlayerShadow;
    case 1:
        gTargetShadow = new tShadowTarget();
        return &gTargetShadow;
    default:
        gNoShadow = nullptr;
        return &gNoShadow;
    }
}
