/*
 * Connects the weapon panels of area 6 to the weapons they show. A constructor sets the scene,
 * makes the weapon the player's selected one, keeps it and sets the radio or control to its
 * present state; a command event then reads the choice back and applies it to the driven weapon.
 * Most weapons share one status panel steered by a table entry, while plasma, QRB and missile
 * racks add their own conversions. Reads use the shown weapon and changes the driven one, either
 * of which may be null.
 */
#include "battle/panels/WeaponPanels.h"

#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"
#include "weapons/QRB2.h"

namespace nWeaponPanels {

// Radio choice 1 is off line and choice i + 2 stands for fModes[i]. Only the first fModeCount
// modes count, the rest being filler: here choices 2 and 3 give modes 0 and 1. The last number is
// the alert level required before arming.
const tWeaponPanelKind kDisruptor{nArea6::kDisruptorScene,
                                  &tPlayerShadow::SelectDisruptor,
                                  "DisruptRadio",
                                  0x1009C,
                                  {0, 1, 0},
                                  2,
                                  2,
                                  {"A6_Disruptor_Gauge_2", "A6_Disruptor_Gauge_3", "A6_Disruptor_Gauge_4"}};
// An empty gauge list makes PickGauges leave the scene's gauges alone.
const tWeaponPanelKind kAMD{nArea6::kAMDScene, &tPlayerShadow::SelectAMD, "AMDRadio", 0x1009D, {0, 0, 0}, 1, 1, {}};
const tWeaponPanelKind kQXL{nArea6::kQXLScene,
                            &tPlayerShadow::SelectQXL,
                            "QXLRadio",
                            0x100A8,
                            {0, 1, 2},
                            3,
                            2,
                            {"A6_QXL_Gauge_2", "A6_QXL_Gauge_3", "A6_QXL_Gauge_4"}};
// The modes need not run on: choice 4 gives mode 7 here.
const tWeaponPanelKind kFusion{nArea6::kFusionScene,
                               &tPlayerShadow::SelectFusion,
                               "FusionRadio",
                               0x100A3,
                               {0, 1, 7},
                               3,
                               2,
                               {"fusiongauge2", "fusiongauge3", "fusiongauge4"}};
const tWeaponPanelKind kVortane{nArea6::kVortaneScene,
                                &tPlayerShadow::SelectVortane,
                                "VortaneRadio",
                                0x100A4,
                                {0, 1, 0},
                                2,
                                2,
                                {"vrtgauge2", "vrtgauge3", "vrtgauge4"}};
// With a mode count of 0, a choice above 1 only arms the weapon and keeps the mode it has.
const tWeaponPanelKind kLumenar{
    nArea6::kLumenarScene, &tPlayerShadow::SelectLumenar, "LumenarRadio", 0x100A6, {0, 0, 0}, 0, 1, {}};
const tWeaponPanelKind kQuellon{nArea6::kQuellonScene,
                                &tPlayerShadow::SelectQuellon,
                                "QuellonRadio",
                                0x100A7,
                                {0, 1, 3},
                                3,
                                2,
                                {"A6_Quellon_Gauge_2", "A6_Quellon_Gauge_3", "A6_Quellon_Gauge_4"}};
// The radio named here is the one for ordinary plasma; tPlasmaPanel swaps it for "PlasmaIRadio"
// when the weapon is of kind kPlasmaI.
const tWeaponPanelKind kPlasma{nArea6::kPlasmaScene,
                               &tPlayerShadow::SelectPlasma,
                               "PlasmaRadio",
                               tPlasmaPanel::kPlasmaStatus,
                               {0, 8, 10},
                               3,
                               2,
                               {"plasmagauge2", "plasmagauge3", "plasmagauge4"}};

namespace {

constexpr int32_t kPlasmaD = 16;
constexpr int32_t kPlasmaR = 11;
constexpr int32_t kPlasmaI = 15;
constexpr int32_t kFirstDroneRack = 21;
constexpr int32_t kVessori = 4;
constexpr int32_t kQRBOffLine = 5;
constexpr int32_t kMaxQRBRadius = 3;
constexpr const char* kMissileGauges[] = {"A6_Missilegauge2", "A6_Missilegauge3", "A6_Missilegauge4"};
constexpr int32_t kDroneOption = 0x1009E;

// The size radio's choices: sizes F, G, S and R.
constexpr int32_t kSizeOfChoice[] = {3, 2, 1, 0};

// Shown mount index + 1 gauges (at most four): the ones past them concealed.
void ConcealGaugesFrom(int32_t shown, const std::array<const char*, 3>& gauges)
{
    // The list begins with the second gauge, so two shown gauges start at index 1 and conceal the
    // third and fourth. With 1 or fewer all three go, with 4 none.
    for (int32_t i = shown > 0 ? shown - 1 : 0; i < 3; ++i)
        if (gauges[static_cast<size_t>(i)] != nullptr)
            nBattlePanels::PanelServices().mConcealScene(gauges[static_cast<size_t>(i)]);
}

void Select(void (tPlayerShadow::*select)(tBaseWeapon*), tBaseWeapon* weapon)
{
    (GetActualPlayer()->*select)(weapon);
}

// The mode keeps its value, but SetMode is run again now that the weapon is on line. A caller that
// wants another mode sets it afterwards.
void Arm(tBaseWeapon& weapon)
{
    weapon.SetOnLine();
    weapon.SetMode(weapon.GetMode());
}

}  // namespace
}  // namespace nWeaponPanels

tWeaponStatusPanel::tWeaponStatusPanel(tBaseWeapon& weapon, const tWeaponPanelKind& kind) : fKind(kind)
{
    SetScene(kind.fScene);
    void (tPlayerShadow::*select)(tBaseWeapon*) = kind.fSelect;
    // The AMD panel also serves weapons of kind kPlasmaD, which the player selects through a call
    // of their own. The entry is told by its address, so the table object itself must be passed,
    // not a copy.
    if (&kind == &nWeaponPanels::kAMD && weapon.GetKind() == nWeaponPanels::kPlasmaD)
        select = &tPlayerShadow::SelectPlasmaD;
    nWeaponPanels::Select(select, &weapon);
    KeepSystem(&weapon);
    SetRadio(kind.fRadio, ChoiceOf(weapon, kind));
}

// The reverse of CarryOut: on line in mode 3, a Quellon matches fModes[2] and gives choice 4. An
// off-line weapon gives 1 whatever its mode, and a mode not in the list falls back to 2.
int32_t tWeaponStatusPanel::ChoiceOf(const tBaseWeapon& weapon, const tWeaponPanelKind& kind)
{
    if (!weapon.IsOnLine())
        return 1;
    for (int32_t i = 0; i < kind.fModeCount; ++i)
        if (kind.fModes[static_cast<size_t>(i)] == weapon.GetMode())
            return i + 2;
    return 2;
}

void tWeaponStatusPanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType == fKind.fCommand)
        CarryOut(RadioValue(fKind.fRadio));
}

void tWeaponStatusPanel::CarryOut(int32_t choice)
{
    tBaseWeapon* weapon = DrivenWeapon();
    if (weapon == nullptr || choice < 1)
        return;
    // Going off line requires no alert level and leaves the mode as it was.
    if (choice == 1) {
        weapon->SetOffLine();
        return;
    }
    const bool keepsMode = fKind.fModeCount == 0;
    // Keeps choice - 2 inside the listed modes: with two modes, 2 and 3 pass and 4 is refused
    // before anything changes.
    if (!keepsMode && choice > fKind.fModeCount + 1)
        return;
    RequireAlert(fKind.fAlertLevel);
    // The weapon is armed in its old mode first and gets the chosen one after that.
    nWeaponPanels::Arm(*weapon);
    if (!keepsMode)
        weapon->SetMode(fKind.fModes[static_cast<size_t>(choice - 2)]);
}

void tWeaponStatusPanel::PickGauges()
{
    if (fKind.fGauges[0] == nullptr)
        return;
    // The last element index counts from 0, so index 1 means two mounts and two gauges.
    if (const tBaseWeapon* weapon = ShownWeapon())
        nWeaponPanels::ConcealGaugesFrom(weapon->GetLastElementIndex() + 1, fKind.fGauges);
}

// These seven constructors differ only in the table entry they pass on.
tDisruptorPanel::tDisruptorPanel(tBaseWeapon& weapon) : tWeaponStatusPanel(weapon, nWeaponPanels::kDisruptor) {}
tAMDPanel::tAMDPanel(tBaseWeapon& weapon) : tWeaponStatusPanel(weapon, nWeaponPanels::kAMD) {}
tQXLPanel::tQXLPanel(tBaseWeapon& weapon) : tWeaponStatusPanel(weapon, nWeaponPanels::kQXL) {}
tFusionPanel::tFusionPanel(tBaseWeapon& weapon) : tWeaponStatusPanel(weapon, nWeaponPanels::kFusion) {}
tVortanePanel::tVortanePanel(tBaseWeapon& weapon) : tWeaponStatusPanel(weapon, nWeaponPanels::kVortane) {}
tLumenarPanel::tLumenarPanel(tBaseWeapon& weapon) : tWeaponStatusPanel(weapon, nWeaponPanels::kLumenar) {}
tQuellonPanel::tQuellonPanel(tBaseWeapon& weapon) : tWeaponStatusPanel(weapon, nWeaponPanels::kQuellon) {}

tPlasmaPanel::tPlasmaPanel(tBaseWeapon& weapon)
    : tWeaponStatusPanel(weapon, nWeaponPanels::kPlasma),
      fInterceptor(weapon.GetKind() == nWeaponPanels::kPlasmaI)
{
    // The base constructor has set the radio named in the table. This sets the one that fits the
    // weapon, now that fInterceptor is known, along with the size choices.
    RefreshChoices();
}

const char* tPlasmaPanel::StatusRadio() const
{
    return fInterceptor ? "PlasmaIRadio" : "PlasmaRadio";
}

void tPlasmaPanel::Show()
{
    if (fSceneName == nullptr)
        return;
    Reveal(fSceneName);
    // The scene has a status radio for each of the two cases, and only the fitting one may stay
    // visible.
    Conceal(fInterceptor ? "PlasmaRadio" : "PlasmaIRadio");
    Reveal(StatusRadio());
    PickGauges();
}

void tPlasmaPanel::RefreshChoices()
{
    const tBaseWeapon* weapon = ShownWeapon();
    if (weapon == nullptr || fSceneName == nullptr)
        return;
    SetRadio(StatusRadio(), ChoiceOf(*weapon, fKind));
    const int32_t type = weapon->GetKind();
    // Kinds 11, 12 and 13 get 4, 3 and 2 sizes; every other kind gets 1.
    const int32_t sizes = type >= nWeaponPanels::kPlasmaR && type < 14 ? 4 - (type - nWeaponPanels::kPlasmaR) : 1;
    nBattlePanels::PanelServices().mSetTemplateRadioEnabledCount(fSceneName, "PlasmaType", sizes);
    const int32_t load = weapon->GetLoad();
    // The inverse of kSizeOfChoice: loads 3, 2, 1 and 0 are choices 1, 2, 3 and 4. Change both
    // together. Loads outside that range go to the nearest end.
    SetRadio("PlasmaType", load <= 0 ? 4 : load == 1 ? 3 : load == 2 ? 2 : 1);
}

void tPlasmaPanel::HandleEvent(const tGameEvent& event)
{
    switch (event.fType) {
    case kPlasmaType: {
        const int32_t choice = RadioValue("PlasmaType");
        // The range check also guards the index into kSizeOfChoice.
        if (tBaseWeapon* weapon = DrivenWeapon(); weapon != nullptr && choice >= 1 && choice <= 4)
            weapon->SetLoad(nWeaponPanels::kSizeOfChoice[choice - 1]);
        // Runs even when nothing was set, which puts the radio back to the weapon's real load
        // after a refused choice.
        RefreshChoices();
        break;
    }
    case kPlasmaStatus:
        // Reads the radio in use instead of the table's, which is why the base handler is not
        // called here.
        CarryOut(RadioValue(StatusRadio()));
        RefreshChoices();
        break;
    case kFirePseudo:
        if (tBaseWeapon* weapon = DrivenWeapon())
            weapon->FireSpecial();
        break;
    default:
        break;
    }
}

// The raw scale is radius + 1 for 1 to 4, with 5 for off line. For kVessori the radio has off line
// first, so raw 5 becomes 1 and raw 1 to 4 become 2 to 5.
int32_t tQRBPanel::QRBChoiceFromRadius(int32_t raw, int32_t race)
{
    if (race != nWeaponPanels::kVessori)
        return raw;
    return raw == nWeaponPanels::kQRBOffLine ? 1 : raw + 1;
}

// Undoes QRBChoiceFromRadius for 1 to 5: for kVessori choice 1 gives 5 and choice 3 gives 2, for
// other races the choice is the raw value.
int32_t tQRBPanel::QRBRadiusFromChoice(int32_t choice, int32_t race)
{
    if (race != nWeaponPanels::kVessori)
        return choice;
    return choice == 1 ? nWeaponPanels::kQRBOffLine : choice - 1;
}

tQRBPanel::tQRBPanel(tBaseWeapon& weapon)
{
    SetScene(nArea6::kQRBScene);
    GetActualPlayer()->SelectQRB(&weapon);
    KeepSystem(&weapon);
    const auto* qrb = dynamic_cast<const tQRB2*>(&weapon);
    // A weapon that is on line but is no tQRB2 counts as radius 0, raw value 1.
    const int32_t raw =
        !weapon.IsOnLine() ? nWeaponPanels::kQRBOffLine : (qrb != nullptr ? qrb->GetRadiusSetting() : 0) + 1;
    SetRadio("QRBRadius", QRBChoiceFromRadius(raw, nBattlePanels::PanelServices().mGetPlayerRace()));
}

void tQRBPanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType != kQRBRadius)
        return;
    const int32_t choice = RadioValue("QRBRadius");
    tBaseWeapon* weapon = DrivenWeapon();
    if (weapon == nullptr || choice < 1 || choice > nWeaponPanels::kQRBOffLine)
        return;
    // Back to a radius counted from 0: choice 3 gives radius 1 for kVessori and 2 for the others.
    const int32_t radius = QRBRadiusFromChoice(choice, nBattlePanels::PanelServices().mGetPlayerRace()) - 1;
    // Off line is 4 on this scale, above the largest radius, so it has to be handled before the
    // range check.
    if (radius == nWeaponPanels::kQRBOffLine - 1) {
        weapon->SetOffLine();
        return;
    }
    if (radius < 0 || radius > nWeaponPanels::kMaxQRBRadius)
        return;
    RequireAlert(2);
    // A weapon already on line is not armed again when just its radius changes.
    if (!weapon->IsOnLine())
        nWeaponPanels::Arm(*weapon);
    if (auto* qrb = dynamic_cast<tQRB2*>(weapon))
        qrb->SetRadiusSetting(radius);
}

void tQRBPanel::PickGauges()
{
    // Index 0 as the last element means a single mount, so the second gauge has nothing to show.
    if (const tBaseWeapon* weapon = ShownWeapon(); weapon != nullptr && weapon->GetLastElementIndex() == 0)
        Conceal("qrbgauge2");
}

tMissilePanel::tMissilePanel(tIndividualShipSystem& system)
{
    SetScene(nArea6::kDronesScene);
    // The cast gives null for a system that is no drone rack. The player's selection then becomes
    // null, and the scene stays without option and names.
    auto* rack = dynamic_cast<tDroneRack*>(&system);
    GetActualPlayer()->SelectMissileRack(rack);
    KeepSystem(&system);
    if (rack == nullptr)
        return;
    tState_Namespace_Tactical::tBattleScreenServices& services = nBattlePanels::PanelServices();
    // The option runs opposite to the flag: 0 is fire all at once, 1 is not.
    services.mSetControlValue(nWeaponPanels::kDroneOption, rack->GetFireAllAtOnce() ? 0 : 1);
    uint8_t first = 0;
    uint8_t second = 0;
    rack->GetDroneBytes(first, second);
    // The names lie in rows of five: first 2 and second 1 give entry 7. An empty result leaves the
    // text on the panel as it was.
    const tString missile = services.mLookupUIString("MissileType", second * 5 + first);
    if (missile.mLength() > 0)
        services.mSetNamedString("MissileType", missile);
    // Rack names count from kind 21, so kind 23 takes entry 2; lower kinds would give a negative
    // index.
    if (rack->GetKind() >= nWeaponPanels::kFirstDroneRack) {
        const tString kind = services.mLookupUIString("RackType", rack->GetKind() - nWeaponPanels::kFirstDroneRack);
        if (kind.mLength() > 0)
            services.mSetNamedString("RackType", kind);
    }
}

void tMissilePanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType != kFireNumber)
        return;
    const int32_t value = nBattlePanels::PanelServices().mGetControlValue(nWeaponPanels::kDroneOption);
    auto* rack = dynamic_cast<tDroneRack*>(DrivenSystem());
    // A negative control value is no answer and leaves the rack's setting alone.
    if (rack == nullptr || value < 0)
        return;
    rack->SetFireAllAtOnce(value == 0);
}

void tMissilePanel::PickGauges()
{
    const auto* rack = dynamic_cast<const tDroneRack*>(ShownSystem());
    if (rack == nullptr)
        return;
    const int32_t racks = rack->GetNumberOfRacks();
    // One rack conceals all three extra gauges, two racks the last two, three racks the last. The
    // lower bound keeps a count of 0 from starting at index -1.
    if (racks >= 1 && racks <= 3)
        for (int32_t i = racks - 1; i < 3; ++i)
            Conceal(nWeaponPanels::kMissileGauges[i]);
}

// With no weapon to show, the selection call gets null. Show is named with its class because the
// panel is still being constructed, and unlike the other constructors here this one shows its
// scene at once.
tEmptyPanelA6::tEmptyPanelA6()
{
    SetScene(nArea6::kEmptyScene);
    GetActualPlayer()->SelectLumenar(nullptr);
    tArea6Panel::Show();
}
