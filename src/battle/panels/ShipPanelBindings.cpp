/*
 * Fills the action slots of the system buttons with functions that turn the pressed button back
 * into a ship system and act on it. A button knows only an adapter of the player shadow, so each
 * press searches the ship's weapons, shields and system list for the system behind that adapter.
 * Actions that change something search the driven ship and so do nothing while observing; opening
 * a panel and asking whether a weapon is selected search the player's ship. Nothing found is kept
 * between presses.
 */
#include "battle/panels/ShipPanelBindings.h"

#include "battle/panels/Area6Panel.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "ui/ShipPanelActions.h"
#include "weapons/BaseWeapon.h"

namespace nShipPanelBindings {
namespace {

// The system of the list, or of a group in it (the sensors are a member of the sensor
// group), whose player-shadow adapter the button watches; null when none is.
tIndividualShipSystem* WatchedIn(const tIndividualShipSystemList* list, const tUIShipSystem& watched)
{
    const tActualPlayer& player = *GetActualPlayer();
    // The search goes depth first: each system is tested before its own sub-systems, and a null
    // list ends the recursion.
    for (tIndividualShipSystem* candidate = list != nullptr ? list->First() : nullptr; candidate != nullptr;
         candidate = tIndividualShipSystemList::Next(candidate)) {
        if (player.IsAdapterOf(watched, candidate))
            return candidate;
        if (tIndividualShipSystem* member = WatchedIn(candidate->GetSubSystems(), watched))
            return member;
    }
    return nullptr;
}

// The system of the ship whose player-shadow adapter the button watches: a weapon mount,
// a shield facing or any system of its list or of its groups; null when none is.
tIndividualShipSystem* WatchedSystem(tEntityShip* ship, const tUIShipSystem& watched)
{
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return nullptr;
    tActualPlayer& player = *GetActualPlayer();
    // Weapons come first, then the shields, then the list, and the first match ends the search.
    // Empty mounts are skipped.
    for (int32_t mount = tShipSystems::kFirstWeaponIndex; mount <= tShipSystems::kLastWeaponIndex; ++mount)
        if (tBaseWeapon* weapon = set->GetWeapon(mount); weapon != nullptr && player.IsAdapterOf(watched, weapon))
            return weapon;
    // The getters return different classes, and the braced list needs one element type, hence the
    // casts to the common base.
    for (tIndividualShipSystem* shield : {static_cast<tIndividualShipSystem*>(set->GetShieldGroup()),
                                          static_cast<tIndividualShipSystem*>(set->GetForeShield()),
                                          static_cast<tIndividualShipSystem*>(set->GetRightForeShield()),
                                          static_cast<tIndividualShipSystem*>(set->GetRightAftShield()),
                                          static_cast<tIndividualShipSystem*>(set->GetAftShield()),
                                          static_cast<tIndividualShipSystem*>(set->GetLeftAftShield()),
                                          static_cast<tIndividualShipSystem*>(set->GetLeftForeShield())})
        if (shield != nullptr && player.IsAdapterOf(watched, shield))
            return shield;
    return WatchedIn(set->GetSystemList(), watched);
}

// The driven ship's repairable system the button watches, and its engineering officer;
// false when either is missing.
bool FindRepair(const tUIShipSystem& watched, tRepairableShipSystem*& system, tEngineeringOfficerSystem*& officer)
{
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    // The officer is written even when the function returns false, while the system stays
    // untouched if there is no officer, so callers may use the two only after true.
    officer = set != nullptr ? set->GetEngineeringOfficer() : nullptr;
    if (officer == nullptr)
        return false;
    // A watched system that cannot be repaired fails the cast and counts as not found.
    system = dynamic_cast<tRepairableShipSystem*>(WatchedSystem(ship, watched));
    return system != nullptr;
}

// The weapon the button watches on the ship driven here; null for another ship's.
tBaseWeapon* DrivenWeapon(const tUIShipSystem& watched)
{
    // Without a driven ship the search returns null and the cast passes it on, so callers have a
    // single null check to make.
    return dynamic_cast<tBaseWeapon*>(WatchedSystem(nBattlePanels::PanelDrivenShip(), watched));
}

}  // namespace
}  // namespace nShipPanelBindings

void BindRepairPanelActions()
{
    using nShipPanelBindings::FindRepair;
    // The slots are shared by all buttons, and the functions capture nothing: ship and officer are
    // looked up at the press, so binding may come before any ship exists.
    tShipPanelActions& actions = ShipPanelActions();
    actions.fQueueRepair = [](tUIShipSystem& watched) {
        tRepairableShipSystem* system = nullptr;
        tEngineeringOfficerSystem* officer = nullptr;
        if (FindRepair(watched, system, officer))
            officer->QueueEmergencyRepair(system);
    };
    actions.fRemoveRepair = [](tUIShipSystem& watched) {
        tRepairableShipSystem* system = nullptr;
        tEngineeringOfficerSystem* officer = nullptr;
        if (FindRepair(watched, system, officer))
            officer->RemoveEmergencyRepair(system);
    };
}

void BindSelectionPanelActions()
{
    using nShipPanelBindings::DrivenWeapon;
    using nShipPanelBindings::WatchedSystem;
    tShipPanelActions& actions = ShipPanelActions();
    actions.fOpenDetailPanel = [](tUIShipSystem& watched) {
        // Looking at a system's panel is not an order, so the player's ship is enough here.
        if (tIndividualShipSystem* system = WatchedSystem(nBattlePanels::PanelPlayerShip(), watched))
            ShowArea6Panel(system);
    };
    // The button is ignored, because this panel belongs to the weapons selected and not to the one
    // pressed.
    actions.fOpenMultiWeaponPanel = [](tUIShipSystem&) { ShowArea6MultiPanel(); };
    actions.fDeselectAllWeapons = [] {
        tEntityShip* ship = nBattlePanels::PanelDrivenShip();
        if (tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr)
            set->SelectAllWeapons(false);
    };
    actions.fSelectWeapon = [](tUIShipSystem& watched, bool selected) {
        // The search covers only the driven ship, so the button of another ship finds no weapon
        // and the selection stays as it is.
        if (tBaseWeapon* weapon = DrivenWeapon(watched))
            weapon->SetSelected(selected);
    };
    actions.fIsWeaponSelected = [](tUIShipSystem& watched) {
        // Reading uses the player's ship, unlike the setter above, so a button still shows its
        // weapon's state while changes are refused.
        const auto* weapon = dynamic_cast<const tBaseWeapon*>(WatchedSystem(nBattlePanels::PanelPlayerShip(), watched));
        return weapon != nullptr && weapon->IsSelected();
    };
}
