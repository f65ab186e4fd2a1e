/*
 * Sets and shows several selected weapons at once. The loops draw their weapons from NextSelected,
 * which walks the ship's mounts and which the family panels narrow to a range of types. A command
 * reads the radio and gives the choice to the weapons of the ship driven here; RefreshChoice goes
 * the other way and sets the radio from the weapons, with position 0 when they have no common
 * choice. The generic panel works on on-line state and mode, a family panel on a table entry, and
 * the QRB and plasma panels add their own radius, size and status handling.
 */
#include "battle/panels/MultiplePanels.h"

#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/WeaponPanels.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"
#include "weapons/QRB2.h"

namespace nMultiplePanels {
namespace {

constexpr const char* kMultipleRadio = "MultiRadio";
constexpr int32_t kMixed = 41;
constexpr int32_t kPlasmaI = 15;
// Radio values stand one above the radius setting, so off line, 5 here, becomes 4 once HandleEvent
// has taken 1 away.
constexpr int32_t kQRBOffLine = 5;

// The two numbers are the first and last weapon type of the family, both included. Gauge names
// left out of the array are null, as the fourth is here, and PickGauges passes over them.
const tMultiFamily kDisruptors{
    &nWeaponPanels::kDisruptor, 2, 5, {"A6_Disruptor_Gauge_2", "A6_Disruptor_Gauge_3", "A6_Disruptor_Gauge_4"}};
const tMultiFamily kQXLs{
    &nWeaponPanels::kQXL, 18, 18, {"A6_QXL_Gauge_1", "A6_QXL_Gauge_2", "A6_QXL_Gauge_3", "A6_QXL_Gauge_4"}};
const tMultiFamily kFusions{
    &nWeaponPanels::kFusion, 7, 7, {"fusiongauge1", "fusiongauge2", "fusiongauge3", "fusiongauge4"}};
const tMultiFamily kVortanes{&nWeaponPanels::kVortane, 9, 9, {"vrtgauge1", "vrtgauge2", "vrtgauge3", "vrtgauge4"}};
const tMultiFamily kLumenars{&nWeaponPanels::kLumenar, 33, 37, {}};
const tMultiFamily kQuellons{&nWeaponPanels::kQuellon,
                             0,
                             0,
                             {"A6_Quellon_Gauge_1", "A6_Quellon_Gauge_2", "A6_Quellon_Gauge_3", "A6_Quellon_Gauge_4"}};
const tMultiFamily kPlasmas{
    &nWeaponPanels::kPlasma, 11, 16, {"plasmagauge1", "plasmagauge2", "plasmagauge3", "plasmagauge4"}};
// The QRB panel overrides both RefreshChoice and HandleEvent, so the radio and command named here
// are not read through the family panel's versions.
const tWeaponPanelKind kQRBKind{nArea6::kQRBScene, &tPlayerShadow::SelectQRB, "QRBRadius", 0x1009F, {}, 0, 2, {}};
const tMultiFamily kQRBs{&kQRBKind, 17, 17, {"qrbgauge1", "qrbgauge2"}};

// The plasma size radio's choice of a load, and the sizes a launcher's class holds.
int32_t SizeChoice(int32_t load)
{
    // Load 3 or more is choice 1 and load 0 or less is choice 4, so the result stays within 1 to
    // 4.
    return load <= 0 ? 4 : load == 1 ? 3 : load == 2 ? 2 : 1;
}
int32_t ClassSizes(int32_t type)
{
    return type == 11 ? 4 : type == 12 ? 3 : type == 13 ? 2 : 1;
}
// Indexed by choice - 1 and the inverse of SizeChoice: choice 2 gives load 2, and load 2 gives
// choice 2 again. The two must be changed together.
constexpr int32_t kLoadOfChoice[] = {3, 2, 1, 0};

void Arm(tBaseWeapon& weapon)
{
    // The weapon keeps the mode it had, which is set again after it goes on line. Callers with a
    // mode of their own set that afterwards.
    weapon.SetOnLine();
    weapon.SetMode(weapon.GetMode());
}

}  // namespace
}  // namespace nMultiplePanels

int32_t MultiFamilyOf(int32_t type)
{
    // A family goes by its lowest type: 3 gives 2 and 35 gives 33, while a type outside the
    // families, such as 6, gives kMixed.
    if (type == 0 || type == 7 || type == 9 || type == 17 || type == 18)
        return type;
    if (type >= 2 && type <= 5)
        return 2;
    if (type >= 11 && type <= 15)
        return 11;
    if (type >= 33 && type <= 37)
        return 33;
    return nMultiplePanels::kMixed;
}

tMultiplePanel::tMultiplePanel()
{
    SetScene(nArea6::kMultipleScene);
    GetActualPlayer()->SelectMultiple();
    // The panel stands for several weapons, so it keeps no single system, only the ship's id.
    KeepSystem(nullptr);
    if (tEntityShip* ship = nBattlePanels::PanelPlayerShip())
        KeepShip(ship->fID);
}

int32_t tMultiplePanel::WeaponState(const tBaseWeapon& weapon)
{
    // Off line is tested first, so the mode of an off-line weapon does not count.
    if (!weapon.IsOnLine())
        return 0;
    return weapon.GetMode() == 1 || weapon.GetMode() == 8 ? 2 : 1;
}

tShipSystems* tMultiplePanel::Systems(bool driven) const
{
    tEntityShip* ship = driven ? nBattlePanels::PanelDrivenShip() : nBattlePanels::PanelPlayerShip();
    // Once the player's ship is no longer the one this panel was made for, no systems are given
    // and the loops end without touching the new ship.
    if (ship == nullptr || ship->fID != GetShipId())
        return nullptr;
    return ship->GetSystems();
}

// The position is kept in fCursor, not worked out from previous, which only tells a fresh start
// (null) from a continuation. One panel can therefore run only one walk at a time: a second begun
// inside the first would move the shared cursor. That is why RefreshChoice is called after the
// command loops and not within them.
tBaseWeapon* tMultiplePanel::NextSelected(tBaseWeapon* previous, bool driven)
{
    if (previous == nullptr)
        fCursor = 0;
    tShipSystems* set = Systems(driven);
    if (set == nullptr)
        return nullptr;
    while (fCursor < tShipSystems::kWeaponTableSize) {
        // The cursor moves on before the weapon is tested, so the next call starts at the
        // following mount whether or not this one was selected.
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + fCursor++);
        if (weapon != nullptr && weapon->IsSelected())
            return weapon;
    }
    return nullptr;
}

void tMultiplePanel::RefreshChoice()
{
    bool first = true;
    int32_t heavy = -1;
    int32_t beam = -1;
    int32_t result = -1;
    for (tBaseWeapon* weapon = NextSelected(nullptr); weapon != nullptr; weapon = NextSelected(weapon)) {
        const int32_t state = WeaponState(*weapon);
        if (weapon->IsHeavyWeaponKind()) {
            if (state != heavy) {
                heavy = first ? state : -1;
                first = false;
            }
        } else if (weapon->IsLumenarKind()) {
            if (state != beam && beam != 2) {
                beam = first ? state : -1;
                first = false;
            }
        }
        if (heavy == beam)
            result = heavy;
        else if ((beam == 1 && heavy == 2) || beam == -1)
            beam = heavy;
    }
    // States 0 to 2 become positions 1 to 3, and -1 becomes position 0.
    SetRadio(nMultiplePanels::kMultipleRadio, result + 1);
}

void tMultiplePanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType != kMultiStatus)
        return;
    const int32_t choice = RadioValue(nMultiplePanels::kMultipleRadio);
    if (choice < 1 || choice > 3)
        return;
    int32_t level = 0;
    for (tBaseWeapon* weapon = NextSelected(nullptr, true); weapon != nullptr; weapon = NextSelected(weapon, true)) {
        if (choice == 1) {
            weapon->SetOffLine();
            continue;
        }
        nMultiplePanels::Arm(*weapon);
        // Choice 3 sets mode 1, which WeaponState reports as 2. This must follow Arm, which would
        // otherwise set the old mode again.
        weapon->SetMode(choice == 2 ? 0 : 1);
        // The level only rises: a Lumenar alone asks for 1, any other weapon for 2, and a Lumenar
        // after that leaves it at 2. Choice 1 never gets here, so taking weapons off line asks for
        // no alert.
        if (level < 2)
            level = weapon->IsLumenarKind() ? 1 : 2;
    }
    if (level != 0)
        RequireAlert(level);
    RefreshChoice();
}

tBaseWeapon* tFamilyPanel::NextSelected(tBaseWeapon* previous, bool driven)
{
    tBaseWeapon* weapon = tMultiplePanel::NextSelected(previous, driven);
    // The inner calls pass a weapon that is not null, so the walk goes on from the cursor instead
    // of starting over.
    while (weapon != nullptr && (weapon->GetKind() < fFamily.fFirstType || weapon->GetKind() > fFamily.fLastType))
        weapon = tMultiplePanel::NextSelected(weapon, driven);
    return weapon;
}

// The value 0 means both "nothing found yet" and "they differ". Choices 2 and 2 give 2; choices 2,
// 2 and 3 give 0 as soon as the third is read.
int32_t tFamilyPanel::CommonChoice()
{
    int32_t common = 0;
    for (tBaseWeapon* weapon = NextSelected(nullptr); weapon != nullptr; weapon = NextSelected(weapon)) {
        const int32_t choice = tWeaponStatusPanel::ChoiceOf(*weapon, *fFamily.fKind);
        if (common != 0 && choice != common)
            return 0;
        common = choice;
    }
    return common;
}

void tFamilyPanel::RefreshChoice()
{
    // The base constructor left the generic scene in place, so the family's own scene is set
    // before its radio is written.
    SetScene(fFamily.fKind->fScene);
    SetRadio(fFamily.fKind->fRadio, CommonChoice());
}

void tFamilyPanel::CarryOut(int32_t choice)
{
    const tWeaponPanelKind& kind = *fFamily.fKind;
    // Choice 1 is off line and the modes follow from 2, so two modes allow choices 1 to 3. The
    // check also keeps the index choice - 2 inside the modes in use. A kind without modes takes
    // any choice above 1 as plain arming.
    if (choice < 1 || (kind.fModeCount > 0 && choice > kind.fModeCount + 1))
        return;
    for (tBaseWeapon* weapon = NextSelected(nullptr, true); weapon != nullptr; weapon = NextSelected(weapon, true)) {
        if (choice == 1) {
            weapon->SetOffLine();
            continue;
        }
        nMultiplePanels::Arm(*weapon);
        RequireAlert(kind.fAlertLevel);
        if (kind.fModeCount > 0)
            weapon->SetMode(kind.fModes[static_cast<size_t>(choice - 2)]);
    }
}

void tFamilyPanel::HandleEvent(const tGameEvent& event)
{
    // The radio is not refreshed here; the next Update sets it from the weapons' real state.
    if (event.fType == fFamily.fKind->fCommand)
        CarryOut(RadioValue(fFamily.fKind->fRadio));
}

void tFamilyPanel::PickGauges()
{
    for (const char* gauge : fFamily.fGauges)
        if (gauge != nullptr)
            Conceal(gauge);
}

// The panel keeps a reference to its family, not a copy, so the entry must outlive it, as these
// namespace constants do.
tMultiDisruptorPanel::tMultiDisruptorPanel() : tFamilyPanel(nMultiplePanels::kDisruptors) {}
tMultiQXLPanel::tMultiQXLPanel() : tFamilyPanel(nMultiplePanels::kQXLs) {}
tMultiFusionPanel::tMultiFusionPanel() : tFamilyPanel(nMultiplePanels::kFusions) {}
tMultiVortanePanel::tMultiVortanePanel() : tFamilyPanel(nMultiplePanels::kVortanes) {}
tMultiLumenarPanel::tMultiLumenarPanel() : tFamilyPanel(nMultiplePanels::kLumenars) {}
tMultiQuellonPanel::tMultiQuellonPanel() : tFamilyPanel(nMultiplePanels::kQuellons) {}
tMultiQRBPanel::tMultiQRBPanel() : tFamilyPanel(nMultiplePanels::kQRBs) {}
tMultiPlasmaPanel::tMultiPlasmaPanel() : tFamilyPanel(nMultiplePanels::kPlasmas) {}

void tMultiQRBPanel::RefreshChoice()
{
    SetScene(nArea6::kQRBScene);
    // The common radius as the single panel shows it (off line 5, else radius + 1).
    int32_t common = 0;
    for (tBaseWeapon* weapon = NextSelected(nullptr); weapon != nullptr; weapon = NextSelected(weapon)) {
        const auto* qrb = dynamic_cast<const tQRB2*>(weapon);
        // A radius setting of 2 becomes 3 here, and a weapon that is not a tQRB2 counts as setting
        // 0.
        const int32_t raw =
            !weapon->IsOnLine() ? nMultiplePanels::kQRBOffLine : (qrb != nullptr ? qrb->GetRadiusSetting() : 0) + 1;
        if (common != 0 && raw != common) {
            common = 0;
            break;
        }
        common = raw;
    }
    const int32_t race = nBattlePanels::PanelServices().mGetPlayerRace();
    // Differing weapons or none give 0, which goes to the radio directly without the conversion
    // for the player's race.
    SetRadio("QRBRadius", common != 0 ? tQRBPanel::QRBChoiceFromRadius(common, race) : 0);
}

void tMultiQRBPanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType != tQRBPanel::kQRBRadius)
        return;
    const int32_t choice = RadioValue("QRBRadius");
    if (choice < 1 || choice > nMultiplePanels::kQRBOffLine)
        return;
    // The choice is turned back by the same race into the value of the single panel, then lowered
    // by 1: 0 to 3 are radius settings and 4 is off line. Anything else is dropped before a weapon
    // is touched.
    const int32_t radius = tQRBPanel::QRBRadiusFromChoice(choice, nBattlePanels::PanelServices().mGetPlayerRace()) - 1;
    if (radius < 0 || radius > nMultiplePanels::kQRBOffLine - 1)
        return;
    for (tBaseWeapon* weapon = NextSelected(nullptr, true); weapon != nullptr; weapon = NextSelected(weapon, true)) {
        if (radius == nMultiplePanels::kQRBOffLine - 1) {
            weapon->SetOffLine();
            continue;
        }
        RequireAlert(2);
        // A weapon already on line gets only the new radius; its mode is not set again.
        if (!weapon->IsOnLine())
            nMultiplePanels::Arm(*weapon);
        if (auto* qrb = dynamic_cast<tQRB2*>(weapon))
            qrb->SetRadiusSetting(radius);
    }
    RefreshChoice();
}

const char* tMultiPlasmaPanel::StatusRadio() const
{
    // The choice of radio rests on fInterceptor, which RefreshChoice takes from the first selected
    // launcher. Reading, writing and showing all go through here, so they agree on the radio.
    return fInterceptor ? "PlasmaIRadio" : "PlasmaRadio";
}

void tMultiPlasmaPanel::RefreshChoice()
{
    SetScene(nArea6::kPlasmaScene);
    int32_t status = 0;
    int32_t size = 0;
    int32_t sizes = 1;
    bool first = true;
    for (tBaseWeapon* weapon = NextSelected(nullptr); weapon != nullptr; weapon = NextSelected(weapon)) {
        const int32_t own = tWeaponStatusPanel::ChoiceOf(*weapon, nWeaponPanels::kPlasma);
        const int32_t ownSize = nMultiplePanels::SizeChoice(weapon->GetLoad());
        // The first launcher gives the values that the others are compared with. With none
        // selected, status and size stay 0, one size is enabled, and fInterceptor keeps its last
        // value.
        if (first) {
            first = false;
            fInterceptor = weapon->GetKind() == nMultiplePanels::kPlasmaI;
            status = own;
            size = ownSize;
            sizes = nMultiplePanels::ClassSizes(weapon->GetKind());
            continue;
        }
        if (ownSize != size)
            size = 0;
        // The largest count wins: type 13 followed by type 11 raises it from 2 to 4.
        if (nMultiplePanels::ClassSizes(weapon->GetKind()) > sizes)
            sizes = nMultiplePanels::ClassSizes(weapon->GetKind());
        if (own != status) {
            status = 0;
            break;
        }
    }
    nBattlePanels::PanelServices().mSetTemplateRadioEnabledCount(fSceneName, "PlasmaType", sizes);
    SetRadio(StatusRadio(), status);
    SetRadio("PlasmaType", size);
}

void tMultiPlasmaPanel::Show()
{
    if (fSceneName == nullptr)
        return;
    Reveal(fSceneName);
    // The scene holds a status radio for each kind of launcher, and only the one in use may stay
    // visible. fInterceptor must be up to date by now, so RefreshChoice has to run before Show.
    Conceal(fInterceptor ? "PlasmaRadio" : "PlasmaIRadio");
    Reveal(StatusRadio());
    PickGauges();
}

void tMultiPlasmaPanel::HandleEvent(const tGameEvent& event)
{
    switch (event.fType) {
    case tPlasmaPanel::kPlasmaType: {
        const int32_t choice = RadioValue("PlasmaType");
        // The range test guards the index into kLoadOfChoice. A choice outside it changes no
        // launcher, and the refresh below still puts the radio back to the weapons' sizes.
        if (choice >= 1 && choice <= 4)
            for (tBaseWeapon* weapon = NextSelected(nullptr, true); weapon != nullptr;
                 weapon = NextSelected(weapon, true))
                weapon->SetLoad(nMultiplePanels::kLoadOfChoice[choice - 1]);
        RefreshChoice();
        break;
    }
    case tPlasmaPanel::kPlasmaStatus:
        // The status is read before the refresh, which may switch fInterceptor and with it the
        // radio that StatusRadio names.
        CarryOut(RadioValue(StatusRadio()));
        RefreshChoice();
        break;
    case tPlasmaPanel::kFirePseudo:
        for (tBaseWeapon* weapon = NextSelected(nullptr, true); weapon != nullptr; weapon = NextSelected(weapon, true))
            weapon->FireSpecial();
        break;
    default:
        break;
    }
}
