/*
 * Keeps the schematic of the player's own ship up to date on top of the record refresh in
 * tShadowBase. Update is the driver: it follows a change of player ship, advances the power-up
 * sequence while it lasts, refreshes the records, then passes on the weapon summary, the alert and
 * the flashing panels. NoteAlert and AfterWeaponUpdate collect fAlert and fFireReady during the
 * refresh, so Update clears both first. Selections, groups and the off-line orders apply only
 * while the ship driven here is also the watched one.
 */
#include "Vantor/UI/Values/VisNotifiee.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/SchematicShadows.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "fx/hud/HUDText.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/ButtonGroups.h"
#include "ui/SystemButtons.h"
#include "ui/UITextFormat.h"
#include "ui/VQXAppConnector.h"
#include "weapons/BaseWeapon.h"

#include <string>

namespace nSchematicShadowPlayer {
namespace {

using namespace nSchematicShadow;

constexpr int32_t kWeaponStep = 6;
constexpr int32_t kShieldStep = 3;

tObjBase* PanelControl(tVarButtonGroup* panel, const std::string& name)
{
    return panel != nullptr ? FindChildByName(panel, name.c_str()) : nullptr;
}

}  // namespace
}  // namespace nSchematicShadowPlayer

using namespace nSchematicShadowPlayer;
using namespace nSchematicShadow;

tShadowPlayer::tShadowPlayer()
{
    fPowerUpActive = true;
    fFirstUpdate = true;
}

tShadowPlayer::~tShadowPlayer() = default;

// Asks the current player ship, not the watched one, so the answer can change before Update has
// called Watch; -2 stands for no player ship.
int32_t tShadowPlayer::GetRace() const
{
    tEntityShip* player = nBattlePanels::PanelPlayerShip();
    return player != nullptr ? player->GetRace() : -2;
}

void tShadowPlayer::BindSystems(tVarButtonGroup* panel)
{
    BindInternalSystems(panel, nBattlePanels::PanelPlayerShip());
}

bool tShadowPlayer::WireControl(tVarButtonGroup* panel, const char* name, tIndividualShipSystem* system, int32_t type)
{
    tObjBase* control = PanelControl(panel, name);
    if (control == nullptr)
        return false;
    if (auto* button = dynamic_cast<tSystemButton*>(control)) {
        const char* image = ImageName(type, false);
        if (system != nullptr && image != nullptr) {
            const tString picture(image);
            button->mSetPicture(&picture);
        }
        // The adapter comes from the actual player, so it is used only while the recorded player
        // ship is also the watched one; otherwise the button gets no system.
        const bool sameShip = RecordedPlayerShip() != nullptr && RecordedPlayerShip() == GetSubject();
        tActualPlayer* actual = GetActualPlayer();
        button->mSetSystem(sameShip && system != nullptr && actual != nullptr ? actual->SystemAdapter(system)
                                                                              : nullptr);
    }
    const std::string text = name;
    // Shield and reinforcement controls wired during the power-up start disabled; the step
    // kShieldStep enables those on fShieldsPanel.
    if (fPowerUpActive && (text.starts_with("Shield") || text.starts_with("Reinf")))
        control->mSetDisabled(1);
    return true;
}

// Keeps the highest level noted since Update set fAlert to 0: notes of 1, 3 and 2 leave 3. At -1,
// set when the ship changes, notes are dropped.
void tShadowPlayer::NoteAlert(int32_t level)
{
    if (fAlert >= 0 && level > fAlert)
        fAlert = level;
}

void tShadowPlayer::AfterWeaponUpdate(int32_t mount)
{
    const tWeaponStat& record = fWeapons[static_cast<size_t>(mount)].Record();
    if (record.fSelected != 0 && record.fHighlight != 0 && record.fDisplayMode == 0)
        fFireReady = true;
}

void tShadowPlayer::DisarmAll()
{
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    if (driven == nullptr || driven != GetSubject())
        return;
    for (int32_t i = 0; i < kMounts; ++i)
        if (tBaseWeapon* weapon = MountWeapon(i))
            weapon->SetOffLine();
}

void tShadowPlayer::Update()
{
    fAlert = 0;
    fFireReady = false;
    tEntityShip* player = nBattlePanels::PanelPlayerShip();
    tEntityShip* watched = GetSubject();
    if (watched != player || (player != nullptr && fShipId != player->fID)) {
        // An alert of -1 holds the send back, because the test further down needs at least 0. The
        // new ship's alert thus goes out on a later update, once its records were refreshed.
        fAlert = -1;
        fAlertToSend = true;
        Watch(player);
        if (watched != nullptr && player != nullptr)
            ShowArea6MultiPanel();
    } else {
        // Kept apart from the power-up flag, so the weapons go off line once here even if
        // FinishPowerUp has already ended the sequence.
        if (fFirstUpdate && watched != nullptr) {
            DisarmAll();
            fFirstUpdate = false;
        }
        // The sequence waits for a ship to power up.
        if (fPowerUpActive && watched != nullptr) {
            // Repeated on each update of the sequence, so a weapon put on line meanwhile goes off
            // again.
            DisarmAll();
            StepPowerUp();
        }
        tShadowBase::Update();
    }
    if (player != nullptr && fWeaponsPanel != nullptr && RecordedPlayerShip() != nullptr && gHUDTextUpper != nullptr)
        WriteWeaponSummary(*player, *gHUDTextUpper);
    if (fAlertToSend && fAlert >= 0) {
        fAlertToSend = false;
        nBattlePanels::PanelServices().mSetControlValue(nArea6::kAlertStatus, fAlert);
    }
    FlashGroups().fFirst = fWeaponsPanel;
    FlashGroups().fSecond = fSystemsPanel;
}

void tShadowPlayer::RefreshWeaponsPanel()
{
    if (fWeaponsPanel != nullptr)
        fWeaponsPanel->mInvalidate();
}

// Runs the rest of the sequence at once by using up the countdown. The loop ends because each
// expiry moves on by a mount or a step; losing the player ship stops it early.
void tShadowPlayer::FinishPowerUp()
{
    while (fPowerUpActive && nBattlePanels::PanelPlayerShip() != nullptr)
        StepPowerUp();
}

void tShadowPlayer::Report(int32_t variant) const
{
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    tCommunicationsOfficerSystem* comm = set != nullptr ? set->GetCommunicationsOfficer() : nullptr;
    if (comm == nullptr)
        return;
    tString text;
    LookupUIString("Powerup", variant, text);
    text += "\n";
    comm->AddMessage(0, text);
}

void tShadowPlayer::SetShieldControlsDimmed(bool dimmed)
{
    for (int32_t f = 0; f < kFacings; ++f)
        for (const char* stem : {"Shield", "Reinf"})
            if (tObjBase* control = PanelControl(fShieldsPanel, Numbered(stem, f)))
                control->mSetDisabled(dimmed ? 1 : 0);
}

// The address of the record decides, compared over the panel's direct children; the name is the
// fallback, Weapon3 for mount 2.
tObjBase* tShadowPlayer::MountButton(int32_t mount) const
{
    if (fWeaponsPanel == nullptr)
        return nullptr;
    const tNotifier* record = &fWeapons[static_cast<size_t>(mount)];
    for (tObjBase* child = fWeaponsPanel->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (const auto* bound = dynamic_cast<const tVisNotifiee*>(child);
            bound != nullptr && bound->mGetNotifier() == record)
            return child;
    return PanelControl(fWeaponsPanel, Numbered("Weapon", mount));
}

// Works from the last mount down: fWeaponIndex starts at 25, so the first call looks at mount 24,
// and empty mounts are passed over within one call. With weapons at mounts 0 and 4 alone, the
// first call takes 4, the second 0, and the third runs below 0, selects all weapons and ends the
// step.
void tShadowPlayer::PowerUpMount()
{
    --fWeaponIndex;
    while (fWeaponIndex >= 0 && MountWeapon(fWeaponIndex) == nullptr)
        --fWeaponIndex;
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    tShipSystems* drivenSet = driven != nullptr && driven == GetSubject() ? driven->GetSystems() : nullptr;
    if (fWeaponIndex < 0) {
        if (drivenSet != nullptr)
            drivenSet->SelectAllWeapons(true);
        RefreshWeaponsPanel();
        ShowArea6MultiPanel();
        ++fStep;
        return;
    }
    if (MountButton(fWeaponIndex) == nullptr) {
        // Without a button there is nothing to wait for: the next StepPowerUp call goes straight
        // to the next mount.
        fCountdown = 0;
        return;
    }
    fWeapons[static_cast<size_t>(fWeaponIndex)].SetState(0);
    // The weapon button's press: this weapon alone selected, its panel shown.
    tBaseWeapon* weapon = MountWeapon(fWeaponIndex);
    if (drivenSet != nullptr) {
        drivenSet->SelectAllWeapons(false);
        weapon->SetSelected(true);
    }
    ShowArea6Panel(weapon);
    if (tCommunicationsOfficerSystem* comm = drivenSet != nullptr ? drivenSet->GetCommunicationsOfficer() : nullptr) {
        tString text;
        SetScreenTextValueInt("Powerup", kWeaponStep, "Weapon", weapon->GetKind(), text);
        text += "\n";
        comm->AddMessage(0, text);
    }
}

// The first call acts at once, since fCountdown starts at 0; after that nine calls return early
// and the tenth acts. Steps 0 to 5 and 7 report and advance here, while step 6 repeats until
// PowerUpMount raises fStep. Reaching 8 ends the sequence.
void tShadowPlayer::StepPowerUp()
{
    if (!fPowerUpActive)
        return;
    if (--fCountdown >= 1)
        return;
    fCountdown = kPowerUpCountdown;
    if (fStep < 0)
        fStep = 0;
    if (fStep == kWeaponStep) {
        PowerUpMount();
    } else {
        Report(fStep);
        if (fStep == kShieldStep) {
            SetShieldControlsDimmed(false);
            if (fShieldsPanel != nullptr)
                fShieldsPanel->mInvalidate();
        }
        ++fStep;
    }
    if (fStep >= kPowerUpEnd)
        fPowerUpActive = false;
}

// A group that does not exist leaves the selection alone. Otherwise the selection is replaced, and
// a group without a mounted weapon leaves nothing selected and the shown panel unchanged.
void tShadowPlayer::SelectWeaponGroup(int32_t group)
{
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    if (driven == nullptr || driven != GetSubject() || driven->GetSystems() == nullptr)
        return;
    const tEntityShip::tWeaponGroup* slots = driven->GetWeaponGroup(group);
    if (slots == nullptr)
        return;
    driven->GetSystems()->SelectAllWeapons(false);
    tBaseWeapon* last = nullptr;
    int32_t count = 0;
    for (int32_t i = 0; i < kMounts; ++i) {
        tBaseWeapon* weapon = MountWeapon(i);
        // The slot is tested for null but not followed: the weapon selected is the one mounted
        // now, so a slot whose mount is empty is skipped.
        if (weapon != nullptr && (*slots)[static_cast<size_t>(i)] != nullptr) {
            weapon->SetSelected(true);
            last = weapon;
            ++count;
        }
    }
    RefreshWeaponsPanel();
    if (count >= 2)
        ShowArea6MultiPanel();
    else if (count == 1)
        ShowArea6Panel(last);
}

// The group's mark is wiped from every record first, so a mount no longer selected loses it. Slot
// and mark are then set together, and AddToWeaponGroup and RemoveFromWeaponGroup keep them in step
// too.
void tShadowPlayer::StoreWeaponGroup(int32_t group)
{
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    if (driven == nullptr || driven != GetSubject() || group < 0 || group >= kGroups)
        return;
    for (tValueWeaponStat& record : fWeapons)
        record.SetGroup(group, 0);
    tEntityShip::tWeaponGroup* slots = driven->MakeWeaponGroup(group);
    for (int32_t i = 0; i < kMounts; ++i) {
        tBaseWeapon* weapon = MountWeapon(i);
        if (weapon != nullptr && weapon->IsSelected()) {
            (*slots)[static_cast<size_t>(i)] = weapon;
            fWeapons[static_cast<size_t>(i)].SetGroup(group, 1);
        }
    }
}

void tShadowPlayer::AddToWeaponGroup(int32_t group, int32_t mount)
{
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    tBaseWeapon* weapon = MountWeapon(mount);
    if (driven == nullptr || driven != GetSubject() || weapon == nullptr || group < 0 || group >= kGroups)
        return;
    tEntityShip::tWeaponGroup* slots = driven->GetWeaponGroup(group);
    if (slots == nullptr)
        slots = driven->MakeWeaponGroup(group);
    (*slots)[static_cast<size_t>(mount)] = weapon;
    fWeapons[static_cast<size_t>(mount)].SetGroup(group, 1);
}

void tShadowPlayer::RemoveFromWeaponGroup(int32_t group, int32_t mount)
{
    tEntityShip* driven = nBattlePanels::PanelDrivenShip();
    if (driven == nullptr || driven != GetSubject() || MountWeapon(mount) == nullptr)
        return;
    tEntityShip::tWeaponGroup* slots = driven->GetWeaponGroup(group);
    if (slots == nullptr)
        return;
    (*slots)[static_cast<size_t>(mount)] = nullptr;
    fWeapons[static_cast<size_t>(mount)].SetGroup(group, 0);
}
