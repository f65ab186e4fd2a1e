// The player shadow's weapon selection and its refresh of every frame.
#include "battle/panels/Area6PanelSeam.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DefenceRack.h"
#include "weapons/DroneRack.h"

#include <algorithm>
#include <cstdint>

namespace nPlayerShadowRefresh {
namespace {

// clang-format off
constexpr uint32_t kArcMasks[70] = {
    0xFFF, 0xFFF, 0xFFF, 0xFFF, 0x0FF, 0x0EF, 0x03F, 0x00F, 0xC03, 0x03F,
    0x00F, 0xF00, 0xE07, 0x1F8, 0xFC0, 0xF0F, 0x3FC, 0x03C, 0x3C0, 0xC0F,
    0xF03, 0xFFF, 0x3CF, 0xF3C, 0xE0F, 0xF07, 0x0F0, 0xFF0, 0x0FF, 0xC0F,
    0xF03, 0x0FC, 0x3F0, 0x00F, 0xF00, 0xFFB, 0xBFF, 0x70F, 0xF0E, 0xEF7,
    0xC3F, 0xFC3, 0xBFB, 0xCF3, 0xE3F, 0xFC7, 0x1FF, 0xFF8, 0xF3F, 0xFCF,
    0x3F8, 0xFF7, 0xFF3, 0x3FC, 0xEFF, 0xCFF, 0xFFC, 0x3FF,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

// The command whose control shows the tractor beam engaged.
constexpr int32_t kTractorEngageControl = 0x100C5;
// RefreshMultiple walks the weapons as kFirstWeaponIndex plus a slot from 0 up to this count.
constexpr int32_t kWeaponSlots = tShipSystems::kWeaponTableSize;

// The mount of a weapon of the set; -1 when the set does not carry it.
int32_t MountOf(tShipSystems* set, const tBaseWeapon* weapon)
{
    // A null set or weapon gives -1 as well, so callers may pass BoundSystems() and their argument
    // unchecked.
    if (set == nullptr || weapon == nullptr)
        return -1;
    // The weapon is found by comparing pointers and is not dereferenced, so a weapon of another
    // ship's set simply isn't found.
    for (int32_t mount = tShipSystems::kFirstWeaponIndex; mount <= tShipSystems::kLastWeaponIndex; ++mount)
        if (set->GetWeapon(mount) == weapon)
            return mount;
    return -1;
}

// The maximum goes in first, so the range already fits when the value is written.
void SetShown(tMinMaxFloat& value, float maximum, float now)
{
    value.mSetMax(maximum);
    value.mSetValue(now);
}

}  // namespace
}  // namespace nPlayerShadowRefresh

using namespace nPlayerShadowRefresh;

namespace nPlayerShadow {

// Codes 58 to 69 are within the table but hold 0, so they add no sector to a combined mask.
uint32_t ArcMask(int32_t arcCode)
{
    return arcCode >= 0 && arcCode < 70 ? kArcMasks[arcCode] : 0;
}

// Several codes share a mask and the lowest wins: 0x0FF stands at codes 4 and 28 and gives 4. A
// mask of 0 is not "none" here, it matches the first zero row, code 58.
int32_t ArcCodeOfMask(uint32_t mask)
{
    for (int32_t code = 0; code < 70; ++code)
        if (kArcMasks[code] == mask)
            return code;
    return -1;
}

float StageCharge(const tBaseWeapon& weapon, int32_t stage)
{
    switch (stage) {
    case 0:
        return weapon.GetCharge();
    case 1:
        return weapon.GetCharge2();
    case 2:
        return weapon.GetCharge3();
    default:
        return weapon.GetCharge4();
    }
}

// The order of the tests decides the code: off line outranks the rest, and a ready weapon reports
// 0 whatever its health.
int32_t GetWeaponHealthCode(const tBaseWeapon& weapon, bool drivenHere)
{
    if (!weapon.IsOnLine())
        return 2;
    // Elsewhere a repair order is passed over, and the weapon is judged by its readiness and
    // health.
    if (weapon.HasRepairOrder() && drivenHere)
        return 2;
    if (weapon.IsReady())
        return 0;
    // Health counts 128 to a box and is rounded to the nearest: 63 gives (63 + 64) >> 7 = 0 and so
    // code 1, while 64 gives 1 and code 3.
    return ((weapon.GetHealth() + 64) >> 7) < 1 ? 1 : 3;
}

}  // namespace nPlayerShadow

// The common part of the selections. It turns the weapon into a mount and records which gauges
// RefreshShownWeapon fills from now on; a null argument means that stage has no gauge. The charges
// themselves are not written here but by the next Refresh.
void tActualPlayer::SelectInto(tBaseWeapon* weapon, tMinMaxFloat* s1, tMinMaxFloat* s2, tMinMaxFloat* s3,
                               tMinMaxFloat* s4)
{
    const int32_t mount = MountOf(BoundSystems(), weapon);
    // Stored even when it is -1, because the callers read fShownMount to learn whether the
    // selection succeeded.
    fShownMount = mount;
    if (mount < 0)
        return;
    fShownStatus = {s1, s2, s3, s4};
    // Only the id of the bound ship is kept, so the driven ship is compared by id.
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    const bool drivenHere = driven != nullptr && driven->fID == fShipId;
    fWeaponHealth.SetAndNotify(nPlayerShadow::GetWeaponHealthCode(*weapon, drivenHere));
    fWeaponArc.SetAndNotify(weapon->GetArcCode());
}

void tActualPlayer::SelectFamily(tBaseWeapon* weapon, int32_t family)
{
    auto& s = fStatus[static_cast<size_t>(family)];
    SelectInto(weapon, &s[0], &s[1], &s[2], &s[3]);
}

void tActualPlayer::SelectDisruptor(tBaseWeapon* weapon)
{
    SelectFamily(weapon, kDisruptor);
}

void tActualPlayer::SelectQRB(tBaseWeapon* weapon)
{
    SelectFamily(weapon, kQRB);
}

void tActualPlayer::SelectFusion(tBaseWeapon* weapon)
{
    SelectFamily(weapon, kFusion);
}

void tActualPlayer::SelectVortane(tBaseWeapon* weapon)
{
    SelectFamily(weapon, kVortane);
}

void tActualPlayer::SelectQuellon(tBaseWeapon* weapon)
{
    SelectFamily(weapon, kQuellon);
}

void tActualPlayer::SelectQXL(tBaseWeapon* weapon)
{
    SelectFamily(weapon, kQXL);
}

// This kind has no status gauges of its own. The mount is still recorded, so each Refresh keeps
// the health code current and its stage loop skips the four nulls.
void tActualPlayer::SelectLumenar(tBaseWeapon* weapon)
{
    SelectInto(weapon, nullptr, nullptr, nullptr, nullptr);
}

void tActualPlayer::SelectMissileRack(tBaseWeapon* weapon)
{
    SelectFamily(weapon, kMissile);
    // A negative mount also covers a null weapon, so this test must stay ahead of the dereference
    // below.
    if (fShownMount < 0)
        return;
    // RefreshShownWeapon compares the shown mount with this one to know that it is showing a
    // missile rack.
    fMissileMount = fShownMount;
    SetRackTexts(*weapon, true);
}

void tActualPlayer::SelectAMD(tBaseWeapon* weapon)
{
    // One gauge only: RefreshShownWeapon handles this mount in a branch of its own, which writes
    // fAMDStatus1 directly.
    SelectInto(weapon, &fAMDStatus1, nullptr, nullptr, nullptr);
    if (fShownMount < 0)
        return;
    fAMDMount = fShownMount;
    SetRackTexts(*weapon, false);
}

void tActualPlayer::SelectPlasmaD(tBaseWeapon* weapon)
{
    SelectInto(weapon, &fPlasmaDStatus1, nullptr, nullptr, nullptr);
    if (fShownMount < 0)
        return;
    fPlasmaDMount = fShownMount;
    SetRackTexts(*weapon, false);
}

void tActualPlayer::SelectPlasma(tBaseWeapon* weapon)
{
    SelectFamily(weapon, kPlasma);
    if (fShownMount < 0)
        return;
    // "NumPlasma" follows the launcher's count of special shots from here on.
    tValue<int32_t>* shots = weapon->GetSpecialShotsValue();
    // A launcher without such a count shows the placeholder, so the shadow always has a subject.
    fNumPlasmaShadow.SetSubject(shots != nullptr ? shots : &fIntPlaceholder);
    // The shadow observes the weapon's own value, so the gauge needs no copying in Refresh.
    fPseudoGaugeShadow.SetSubject(&weapon->SpecialReadinessValue());
}

// A mount of -1 together with a first status gauge is the state that Refresh takes as several
// weapons shown, and it then calls RefreshMultiple.
void tActualPlayer::SelectMultiple()
{
    fShownMount = -1;
    fShownStatus = {&fMultStatus1, nullptr, nullptr, nullptr};
    // The missile family is not in this list, so its gauges keep their last values.
    for (int32_t family : {kDisruptor, kQRB, kFusion, kVortane, kQuellon, kPlasma, kQXL})
        for (tMinMaxFloat& value : fStatus[static_cast<size_t>(family)])
            value.mSetValue(0.0f);
    fAMDStatus1.mSetValue(0.0f);
    fPlasmaDStatus1.mSetValue(0.0f);
}

// A rack's counts into the named texts: a missile rack's ready, reload and rack
// number; an AMD or plasma-D rack's ready, per-rack and reload counts.
void tActualPlayer::SetRackTexts(tBaseWeapon& rack, bool missile)
{
    if (missile) {
        // A weapon that isn't of the expected rack class leaves the texts as they were.
        if (const auto* drones = dynamic_cast<const tDroneRack*>(&rack)) {
            fTextValues[0].SetAndNotify(drones->GetNumberLoaded());
            fTextValues[1].SetAndNotify(drones->GetReloads());
            fTextValues[2].SetAndNotify(drones->GetNumberOfRacks());
        }
        return;
    }
    if (const auto* defence = dynamic_cast<const tDefenceRack*>(&rack)) {
        fTextValues[4].SetAndNotify(defence->GetNumberLoaded());
        fTextValues[5].SetAndNotify(defence->GetCapacity());
        fTextValues[6].SetAndNotify(defence->GetReloads());
    }
}

void tActualPlayer::RefreshShownWeapon(tShipSystems& set, tEntityShip& ship)
{
    // The weapon is looked up by mount each frame; if the mount is empty now, the selection is
    // dropped, and Refresh then has nothing to show.
    tBaseWeapon* weapon = set.GetWeapon(fShownMount);
    if (weapon == nullptr) {
        fShownMount = -1;
        fShownStatus = {};
        return;
    }
    // A weapon the player has deselected asks for an empty area-6 panel, and its gauges are not
    // updated this frame.
    if (!weapon->IsSelected()) {
        Area6PanelSeam().ShowArea6Panel(nullptr);
        return;
    }
    // Refresh calls this only with a mount of 0 or more, so a recorded rack mount still at -1
    // can't match. A missile rack goes on to the four stages below, while the other two racks
    // return with their single gauge. Its rack number is written at selection only.
    if (fShownMount == fMissileMount) {
        if (const auto* drones = dynamic_cast<const tDroneRack*>(weapon)) {
            fTextValues[0].SetAndNotify(drones->GetNumberLoaded());
            fTextValues[1].SetAndNotify(drones->GetReloads());
        }
    } else if (fShownMount == fAMDMount) {
        SetRackTexts(*weapon, false);
        SetShown(fAMDStatus1, weapon->GetMaxCharge(), weapon->GetCharge());
        return;
    } else if (fShownMount == fPlasmaDMount) {
        // A plasma-D rack's counts go into the named texts, as an AMD rack's do.
        SetRackTexts(*weapon, false);
        SetShown(fPlasmaDStatus1, weapon->GetMaxCharge(), weapon->GetCharge());
        return;
    }
    // The four stages share one maximum; a null gauge is skipped.
    const float maximum = weapon->GetMaxCharge();
    for (int32_t stage = 0; stage < 4; ++stage)
        if (tMinMaxFloat* value = fShownStatus[static_cast<size_t>(stage)])
            SetShown(*value, maximum, nPlayerShadow::StageCharge(*weapon, stage));
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    fWeaponHealth.SetAndNotify(nPlayerShadow::GetWeaponHealthCode(*weapon, driven == &ship));
}

// Sums the selected weapons into one gauge and one arc, then lets the number selected decide what
// the panel shows: two or more stay here, one gets its own panel, none ends the selection.
void tActualPlayer::RefreshMultiple(tShipSystems& set)
{
    int32_t selected = 0;
    tBaseWeapon* only = nullptr;
    uint32_t mask = 0;
    float beamTotal = 0.0f;
    float totalMaximum = 0.0f;
    float totalCharge = 0.0f;
    bool beams = false;
    for (int32_t slot = 0; slot < kWeaponSlots; ++slot) {
        tBaseWeapon* weapon = set.GetWeapon(tShipSystems::kFirstWeaponIndex + slot);
        if (weapon == nullptr || !weapon->IsSelected())
            continue;
        ++selected;
        // Holds the last selected weapon, which is the single one when the count ends at 1.
        only = weapon;
        // An off-line weapon still counts as selected but adds neither arc nor charge.
        if (!weapon->IsOnLine())
            continue;
        mask |= nPlayerShadow::ArcMask(weapon->GetArcCode());
        // These weapons draw on one charge held by the set, so only their maxima are added up here
        // and the charge is taken once after the loop.
        if (weapon->IsLumenarKind()) {
            beamTotal += weapon->GetMaxCharge();
            beams = true;
        } else {
            totalMaximum += weapon->GetMaxCharge();
            totalCharge += weapon->GetCharge();
        }
    }
    if (beams) {
        totalMaximum += beamTotal;
        // The shared charge is capped at what the selected ones can hold: a set charge of 10 with
        // maxima of 3 and 3 adds 6.
        totalCharge += std::min(set.GetLumenarCharge(), beamTotal);
    }
    SetShown(fMultStatus1, totalMaximum, totalCharge);
    // Codes 7 and 26, for instance, combine as 0x00F | 0x0F0 = 0x0FF and show code 4. A
    // combination without a code leaves the last arc standing.
    if (selected >= 2) {
        const int32_t code = nPlayerShadow::ArcCodeOfMask(mask);
        if (code >= 0)
            fWeaponArc.SetAndNotify(code);
    } else if (selected == 1) {
        // The mount stays -1 here, so this repeats each frame until a selection call records the
        // weapon.
        Area6PanelSeam().ShowArea6Panel(only);
    } else {
        Area6PanelSeam().ShowArea6Panel(nullptr);
        // Clearing the status too makes Refresh skip both weapon branches, so the empty panel is
        // asked for once.
        fShownMount = -1;
        fShownStatus = {};
    }
}

void tActualPlayer::RefreshComputed(tShipSystems& set)
{
    tEngineGroupSystem* engines = set.GetEngineGroup();
    // Whole boxes of 128 health: 640 gives 5, and anything under 128 gives 0.
    const int32_t cloakMaximum = engines != nullptr ? engines->GetMaxHealth() >> 7 : 0;
    fCloakPower.mSetMax(static_cast<float>(cloakMaximum));
    fShuttleStatus1.mSetMax(1.0f);
    tCloakSystem* cloak = set.GetCloak();
    const bool cloakOn = cloak != nullptr && cloak->IsOnLine();
    // 3 means no cloak at all, 1 on line, 0 off line.
    fCloakStatus.SetAndNotify(cloak == nullptr ? 3 : cloakOn ? 1 : 0);
    fCloakPower.mSetValue(cloakOn ? static_cast<float>(cloakMaximum) : 0.0f);
    if (tDamageControlSystem* damageControl = set.GetDamageControl())
        fEngineRepairProg.mSetValue(damageControl->GetFlashFraction());
    float launch = 0.0f;
    if (tShuttleBaySystem* bay = set.GetShuttleBay()) {
        if (const tMinMaxFloat* readiness = bay->GetBayReadiness(0)) {
            // Readiness becomes a fraction of its range, such as 2 in a range of 0 to 8 giving
            // 0.25. An empty range, or no bay, shows 0 instead of dividing by zero.
            const float range = readiness->mGetMax() - readiness->mGetMin();
            launch = range != 0.0f ? (readiness->GetFloatValue() - readiness->mGetMin()) / range : 0.0f;
        }
    }
    fShuttleStatus1.mSetValue(launch);
}

void tActualPlayer::Refresh()
{
    tEntityShip* ship = nBattlePanels::PanelPlayerShip();
    if (ship == nullptr) {
        ReleaseShip();
        return;
    }
    // The set is compared as well as the id, since a ship can keep its id and get another system
    // set, whose values need new shadows.
    if (ship->fID != fShipId || ship->GetSystems() != fBoundSet)
        AttachToShip(*ship);
    tShipSystems* set = ship->GetSystems();
    if (set == nullptr)
        return;
    const int32_t targetId = ship->GetTargetID();
    // fTargetId starts at -2, so even "no target" (-1) counts as a change the first time and
    // AttachTarget runs.
    if (targetId != fTargetId) {
        fTargetId = targetId;
        AttachTarget(targetId >= 0 ? nBattlePanels::PanelShipById(targetId) : nullptr);
    }
    RefreshComputed(*set);
    RefreshAdapters();
    // A mount means one weapon; no mount but a first gauge means several; neither means nothing is
    // selected.
    if (fShownMount >= 0)
        RefreshShownWeapon(*set, *ship);
    else if (fShownStatus[0] != nullptr)
        RefreshMultiple(*set);
    if (tTractorSystem* tractor = set->GetTractor()) {
        const bool onLine = tractor->IsOnLine();
        // The control is written only when the state flips, not on every frame.
        if (onLine != fTractorOnLine) {
            tState_Namespace_Tactical::BattleScreenServices().mSetControlValue(kTractorEngageControl, onLine ? 1 : 0);
            fTractorOnLine = onLine;
        }
    }
    if (tScienceOfficerSystem* science = set->GetScienceOfficer()) {
        const float charge = science->GetCharge();
        // Full scale is reached at 3. The exact 1 matters there, because 3 * 0.3333 would stop at
        // 0.9999.
        fScanPower.mSetValue(charge >= 3.0f ? 1.0f : charge * 0.3333f);
    }
    if (tTransporterSystem* transporters = set->GetTransporters())
        for (int32_t i = 0; i < kTransporters; ++i)
            fTransporterShadows[static_cast<size_t>(i)].SetState(transporters->GetTransporterStatus(i));
    // 32 units make one shown party and the remainder is dropped: 70 shows 2.
    if (tBridgeGroupSystem* bridge = set->GetBridgeGroup())
        fTextValues[3].SetAndNotify(static_cast<uint16_t>(bridge->GetBoardingParties(true) / 32));
}
