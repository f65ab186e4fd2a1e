/*
 * Puts the bound ship's weapons on the buttons of the current display and carries out the panel's
 * events. BuildWeaponLayouts has to run first: it records where each button is, and until then the
 * places are empty and Rebuild finds no button to fill. Rebuild reads CurrentDisplay, walks the
 * ship's weapon table and binds the listed weapons to the places in order. HandleEvent changes the
 * display, then calls Rebuild and Show; Update does the same after a rebind of the ship. The
 * display and the places live in function statics, so they outlast a single panel.
 */
#include "battle/panels/WeaponsPanel.h"

#include "battle/panels/Area3Schematic.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/ButtonGroups.h"
#include "ui/SystemButtons.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"
#include "weapons/BaseWeapon.h"

#include <array>
#include <utility>

namespace nWeaponsPanel {
namespace {

constexpr const char* kWeaponsScene = "A3_WEAPONS";
constexpr const char* kAllWeaponsScene = "A3_ALLWEAPONS";
// The order matters: BuildWeaponLayouts walks these from first to last as the button numbers rise.
constexpr std::array<const char*, 3> kAllLayouts = {"WeapLayout", "WeapLayout2", "WeapLayout3"};
constexpr std::array<const char*, 2> kMenuLayouts = {"WeapLayoutA", "WeapLayoutB"};

// A button by its layout and its own name; empty names: not found.
using tButtonPlace = std::pair<std::string, std::string>;
std::array<tButtonPlace, tWeaponsPanel::kAllButtons>& AllButtons()
{
    static std::array<tButtonPlace, tWeaponsPanel::kAllButtons> buttons;
    return buttons;
}
std::array<tButtonPlace, tWeaponsPanel::kMenuButtons>& MenuButtons()
{
    static std::array<tButtonPlace, tWeaponsPanel::kMenuButtons> buttons;
    return buttons;
}

tVarButtonGroup* Layout(const char* name)
{
    return dynamic_cast<tVarButtonGroup*>(FindTemplateControl(tString(name), tString("")));
}

// Looks the control up anew at each call, so no control pointer is kept between steps. Answers
// null for an empty place, a missing layout or button, or a control of another type; callers must
// check.
tSystemButton* Button(const tButtonPlace& place)
{
    if (place.first.empty())
        return nullptr;
    tVarButtonGroup* layout = Layout(place.first.c_str());
    return layout != nullptr ? dynamic_cast<tSystemButton*>(layout->FindButton(tString(place.second))) : nullptr;
}

// Rebuild clears buttons only when this holds, so one missing layout of the five leaves all of
// them uncleared.
bool AllLayoutsExist()
{
    for (const char* name : kAllLayouts)
        if (Layout(name) == nullptr)
            return false;
    for (const char* name : kMenuLayouts)
        if (Layout(name) == nullptr)
            return false;
    return true;
}

// The all-weapons display takes any weapon and the beam display only beams; any other display
// value lists the weapons that are not beams.
bool Listed(uint32_t display, const tBaseWeapon& weapon)
{
    const bool beam = tBaseWeapon::IsLumenarWeaponType(weapon.GetWeaponType());
    return display == tWeaponsPanel::kAllWeaponsDisplay ||
           (display == tWeaponsPanel::kLumenarWeaponsDisplay ? beam : !beam);
}

}  // namespace
}  // namespace nWeaponsPanel

using namespace nWeaponsPanel;

uint32_t& tWeaponsPanel::CurrentDisplay()
{
    static uint32_t display = kLumenarWeaponsDisplay;
    return display;
}

uint32_t& tWeaponsPanel::PreviousDisplay()
{
    static uint32_t display = kLumenarWeaponsDisplay;
    return display;
}

// Empties the places too, so Button answers null until BuildWeaponLayouts runs again.
void tWeaponsPanel::ResetDisplayState()
{
    CurrentDisplay() = kLumenarWeaponsDisplay;
    PreviousDisplay() = kLumenarWeaponsDisplay;
    AllButtons() = {};
    MenuButtons() = {};
}

// The beam and heavy displays share one scene; only the all-weapons display has its own.
const char* tWeaponsPanel::SceneOf(uint32_t display)
{
    return display == kAllWeaponsDisplay ? kAllWeaponsScene : kWeaponsScene;
}

void tWeaponsPanel::BuildWeaponLayouts()
{
    const uint32_t base = static_cast<uint32_t>(UIGetSceneIndex(tString("A3_TEMPLATE")));
    const auto show = [base](const char* layout, const char* scene) {
        UIShowSceneAtOwner(tString(layout), tString(""), FindTemplateControl(tString(scene), tString("")), base,
                           nullptr);
    };
    for (const char* layout : kAllLayouts)
        show(layout, kAllWeaponsScene);
    for (const char* layout : kMenuLayouts)
        show(layout, kWeaponsScene);
    UIShowScene(tString("WeapPnlIcons"), nullptr);
    UIHideScene(tString("WeapPnlIcons"));
    // Forgets the earlier places first, so a button not found this time stays empty instead of
    // keeping an old place.
    AllButtons() = {};
    MenuButtons() = {};
    const auto find = [](const char* layout, const std::string& name) -> bool {
        tVarButtonGroup* group = Layout(layout);
        return group != nullptr && group->FindButton(tString(name)) != nullptr;
    };
    if (Layout(kAllLayouts[0]) != nullptr && Layout(kAllLayouts[1]) != nullptr && Layout(kAllLayouts[2]) != nullptr) {
        size_t layout = 0;
        // The layout index only moves forward, at most one step per number, so the numbers must
        // run on from layout to layout without a gap. If the first layout ends at Weap6, the
        // search for Weap7 fails there, moves to the second layout and finds it.
        for (int32_t n = 1; n <= kAllButtons; ++n) {
            const std::string name = "Weap" + std::to_string(n);
            if (!find(kAllLayouts[layout], name) && layout + 1 < kAllLayouts.size())
                ++layout;
            if (find(kAllLayouts[layout], name))
                AllButtons()[static_cast<size_t>(n - 1)] = {kAllLayouts[layout], name};
        }
    }
    if (Layout(kMenuLayouts[0]) != nullptr && Layout(kMenuLayouts[1]) != nullptr) {
        for (int32_t n = 1; n <= kMenuButtons; ++n) {
            const std::string name = "Weap" + std::to_string(n);
            // Here each number is sought from the first layout again, so the two may share out the
            // numbers in any order; the first hit wins.
            for (const char* layout : kMenuLayouts) {
                if (find(layout, name)) {
                    MenuButtons()[static_cast<size_t>(n - 1)] = {layout, name};
                    break;
                }
            }
        }
    }
}

// The scene name is set before Show. Rebuild is virtual, but called from a constructor it runs
// this class's version, not an override in a derived class.
tWeaponsPanel::tWeaponsPanel()
{
    fSceneName = SceneOf(CurrentDisplay());
    fPanelNumber = 2;
    Rebuild();
    Show();
    nBattlePanels::PanelServices().mSetTemplateControlValue(fSceneName.c_str(), "A3WEAPMENU", 1);
}

void tWeaponsPanel::Rebuild()
{
    if (AllLayoutsExist()) {
        const auto clear = [](const tButtonPlace& place) {
            if (tSystemButton* button = Button(place)) {
                button->mSetSystem(nullptr);
                button->mSetBlank(1);
            }
        };
        // Both sets are cleared whatever the display, so the buttons of the display being left do
        // not stay bound to a weapon.
        for (const tButtonPlace& place : AllButtons())
            clear(place);
        for (const tButtonPlace& place : MenuButtons())
            clear(place);
    }
    const uint32_t display = CurrentDisplay();
    const bool all = display == kAllWeaponsDisplay;
    if (!all)
        nBattlePanels::PanelServices().mSetTemplateControlValue(kWeaponsScene, "A3_WEAPMENU",
                                                                display == kLumenarWeaponsDisplay ? 1 : 2);
    tEntityShip* ship = BoundShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    // Without a ship or its systems the panel stays as cleared above.
    if (set == nullptr)
        return;
    const size_t slots = all ? AllButtons().size() : MenuButtons().size();
    size_t next = 0;
    // Stops at the end of the weapon table or when the places run out: with ten beams, the beam
    // display shows the first eight.
    for (int32_t index = 0; index < tShipSystems::kWeaponTableSize && next < slots; ++index) {
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + index);
        if (weapon == nullptr || !Listed(display, *weapon))
            continue;
        const tButtonPlace& place = all ? AllButtons()[next] : MenuButtons()[next];
        // Counted before the button is looked up, so a weapon whose button is missing still uses
        // its place and the later ones do not move up.
        ++next;
        tSystemButton* button = Button(place);
        if (button == nullptr)
            continue;
        if (const char* picture = SystemPicture(*weapon)) {
            const tString name(picture);
            button->mSetPicture(&name);
        }
        button->mSetBlank(0);
        button->mSetSystem(GetActualPlayer()->SystemAdapter(weapon));
    }
    // The officer's toggle and name are refreshed only for the beam and heavy displays.
    if (all)
        return;
    if (tWeaponsOfficerSystem* officer = set->GetWeaponsOfficer()) {
        // The toggle reads 0 while the officer fires to disable (its full-damage mode off).
        nBattlePanels::PanelServices().mSetControlValue(static_cast<int32_t>(kFireToDisable),
                                                        officer->GetFireMode() ? 1 : 0);
        UISetNamedString("A3_WeaponsName", officer->GetOfficerName());
    }
}

// The order matters: the conceal needs the old scene name and the control set to 0 is the old
// display's, so both come before the change. From heavy to all weapons, A3_WEAPONS is concealed
// and control 0x10053 cleared, then A3_ALLWEAPONS is shown.
void tWeaponsPanel::SwitchDisplay(uint32_t display)
{
    UIConcealScene(tString(fSceneName));
    nBattlePanels::PanelServices().mSetControlValue(static_cast<int32_t>(CurrentDisplay()), 0);
    CurrentDisplay() = display;
    fSceneName = SceneOf(display);
    Rebuild();
    Show();
}

void tWeaponsPanel::HandleEvent(const tGameEvent& event)
{
    switch (event.fType) {
    case kFiringMethod:
        IncrementControlValue(static_cast<int32_t>(kFiringMethod));
        return;
    case kFireToDisable: {
        // The control already holds the new value when the event arrives. The order goes to the
        // ship driven here, not merely the bound one; without such a ship nothing changes.
        const int32_t value = nBattlePanels::PanelServices().mGetControlValue(static_cast<int32_t>(kFireToDisable));
        tEntityShip* ship = nBattlePanels::PanelDrivenShip();
        tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
        if (tWeaponsOfficerSystem* officer = set != nullptr ? set->GetWeaponsOfficer() : nullptr)
            officer->SetFireMode(value != 0);
        return;
    }
    case kAllWeaponsDisplay:
        if (CurrentDisplay() == kAllWeaponsDisplay) {
            SwitchDisplay(PreviousDisplay());
        } else {
            // Saved only when leaving another display, so the way back never leads to the
            // all-weapons display itself.
            PreviousDisplay() = CurrentDisplay();
            SwitchDisplay(kAllWeaponsDisplay);
        }
        return;
    case kLumenarWeaponsDisplay:
    case kHeavyWeaponsDisplay:
        // Choosing the display already shown does nothing.
        if (event.fType != CurrentDisplay()) {
            nBattlePanels::PanelServices().mSetControlValue(static_cast<int32_t>(CurrentDisplay()), 0);
            CurrentDisplay() = event.fType;
            Rebuild();
            Show();
        }
        return;
    default:
        tArea3Panel::HandleEvent(event);
        return;
    }
}

// The throttle limits how often the binding is checked; the buttons are rebuilt only when
// RebindPlayerShip answers true.
void tWeaponsPanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    if (RebindPlayerShip()) {
        Rebuild();
        Show();
    }
}
