/*
 * Runs the engineer's panel: a schematic of the bound ship, buttons for the systems in the
 * officer's repair queue, and the emergency repair control. The constructor puts up the queue
 * scene and Refresh the two schematic scenes, with fSchematic recording whether those exist; the
 * destructor hides them again. A due pass of Update follows a change of player ship and refills
 * the buttons, while HandleEvent starts an emergency repair on the ship driven here.
 */
#include "battle/panels/EngineeringPanel.h"

#include "battle/panels/Area3Schematic.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/ButtonGroups.h"
#include "ui/SystemButtons.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"

namespace nEngineeringPanel {
namespace {

constexpr const char* kEngineerScene = "A3_ENGINEER";
constexpr const char* kRepairQueue = "A3_RepairQueue";

// Slots count from 0 and control names from 1, so slot 0 looks for "Repair1". The result is null
// if no control is found or it is of another type, so callers must test it.
tRepairBtn* RepairButton(int32_t slot)
{
    return dynamic_cast<tRepairBtn*>(
        FindTemplateControl(tString(kRepairQueue), tString("Repair" + std::to_string(slot + 1))));
}

}  // namespace
}  // namespace nEngineeringPanel

using namespace nEngineeringPanel;

// Decides in Update whether the emergency repair control is enabled.
bool tEngineeringPanel::EmergencyRepairAllowed(const tDamageControlSystem& damageControl,
                                               const tEngineeringOfficerSystem& officer)
{
    return damageControl.CanStartEmergencyRepair() && officer.GetEmergencyRepairs() > 0;
}

tEngineeringPanel::tEngineeringPanel()
{
    fSceneName = kEngineerScene;
    fPanelNumber = 4;
    const uint32_t base = static_cast<uint32_t>(UIGetSceneIndex(tString("A3_TEMPLATE")));
    UIShowSceneAtOwner(tString(kRepairQueue), tString(""), FindTemplateControl(tString(kEngineerScene), tString("")),
                       base, nullptr);
    // Has to precede Show, which reveals the schematic scenes only once Refresh has set
    // fSchematic.
    Refresh();
    Show();
}

tEngineeringPanel::~tEngineeringPanel()
{
    HideSchematic();
    UIHideScene(tString(kRepairQueue));
}

void tEngineeringPanel::HideSchematic()
{
    // The flag makes a repeated call do nothing, so Refresh and the destructor can both call this
    // without knowing whether a schematic is up.
    if (!fSchematic)
        return;
    UIHideScene(tString(fHullScene));
    UIHideScene(tString(fSystemsScene));
    fSchematic = false;
}

void tEngineeringPanel::Show()
{
    tArea3Panel::Show();
    if (fSchematic) {
        UIRevealScene(tString(fHullScene));
        UIRevealScene(tString(fSystemsScene));
    }
    UIRevealScene(tString(kRepairQueue));
}

void tEngineeringPanel::Refresh()
{
    // The previous schematic goes first, while fSchematic still describes it; the build below sets
    // the flag anew. Without a bound ship the panel stays without a schematic.
    HideSchematic();
    if (tEntityShip* ship = BoundShip()) {
        tVarButtonGroup* group = BuildArea3Schematic(ship, 1, fHullScene, fSystemsScene,
                                                     FindTemplateControl(tString(kEngineerScene), tString("")));
        // A null group counts as no schematic, so Show and HideSchematic then leave both scenes
        // alone.
        fSchematic = group != nullptr;
        if (group != nullptr)
            group->mBindPrefix(tString("PlayerSchem"));
        tShipSystems* set = ship->GetSystems();
        if (tEngineeringOfficerSystem* officer = set != nullptr ? set->GetEngineeringOfficer() : nullptr)
            UISetNamedString("A3_EngineerName", officer->GetOfficerName());
    }
    fOccupied = 0;
}

void tEngineeringPanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType == kEngineOption) {
        IncrementControlValue(static_cast<int32_t>(kEngineOption));
        return;
    }
    if (event.fType == kEmergencyRepair) {
        tEntityShip* ship = nBattlePanels::PanelDrivenShip();
        tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
        tDamageControlSystem* damageControl = set != nullptr ? set->GetDamageControl() : nullptr;
        tEngineeringOfficerSystem* officer = set != nullptr ? set->GetEngineeringOfficer() : nullptr;
        // The spending comes last in the condition, so no repair is used up when either system is
        // absent, and the repair and its voice cue follow only if the spending succeeds. The event
        // goes on to the base in either case.
        if (damageControl != nullptr && officer != nullptr && officer->SpendEmergencyRepair()) {
            damageControl->StartEmergencyRepair();
            ship->PlayVoiceCue(kRepairVoice);
        }
    }
    tArea3Panel::HandleEvent(event);
}

void tEngineeringPanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    // Cleared ahead of the early return below, so a ship without an engineering officer leaves the
    // count at 0.
    fOccupied = 0;
    if (RebindPlayerShip())
        Refresh();
    tEntityShip* ship = BoundShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    tEngineeringOfficerSystem* officer = set != nullptr ? set->GetEngineeringOfficer() : nullptr;
    if (officer == nullptr)
        return;
    for (int32_t slot = 0; slot < kRepairSlots; ++slot) {
        tRepairableShipSystem* queued = officer->GetQueued(slot);
        tRepairBtn* button = RepairButton(slot);
        if (queued == nullptr) {
            if (button != nullptr)
                button->mSetBlank(1);
            continue;
        }
        // Counted before the button is tested, so a queued system counts even when its button is
        // not found.
        ++fOccupied;
        if (button == nullptr)
            continue;
        if (const char* picture = SystemPicture(*queued)) {
            const tString name(picture);
            button->mSetPicture(&name);
        }
        button->mSetSystem(GetActualPlayer()->SystemAdapter(queued));
        // Undoes the blanking from a pass in which this slot was empty.
        button->mSetBlank(0);
    }
    // The set cannot be null here, since the officer came from it. The state is worked out again
    // on each pass that gets this far, so the control follows the officer's remaining repairs.
    if (tDamageControlSystem* damageControl = set->GetDamageControl())
        SetControlDisabled(static_cast<int32_t>(kEmergencyRepair), !EmergencyRepairAllowed(*damageControl, *officer));
}
