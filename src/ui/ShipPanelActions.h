#pragma once
// What the weapon and system buttons do to the player's ship, as slots the battle binds
// where the ship is driven: the detail and multi-weapon panels, weapon selection, the
// repair queue, the hit-and-run list (the binding keeps it to 8 entries) and the weapon
// panels' action. An unbound slot does nothing (a selection query answers false).
// Main thread only.
#include <cstdint>
#include <functional>

class tUIShipSystem;

struct tShipPanelActions {
    std::function<void(tUIShipSystem&)> fOpenDetailPanel;
    std::function<void(tUIShipSystem&)> fOpenMultiWeaponPanel;
    std::function<void()> fDeselectAllWeapons;
    std::function<void(tUIShipSystem&, bool selected)> fSelectWeapon;
    std::function<bool(tUIShipSystem&)> fIsWeaponSelected;
    std::function<void(tUIShipSystem&)> fQueueRepair;
    std::function<void(tUIShipSystem&)> fRemoveRepair;
    std::function<void(tUIShipSystem&)> fAddRaidTarget;
    std::function<void(tUIShipSystem&)> fRemoveRaidTarget;
    // The weapon panel's index 0 to 4 for the weapon, handed on to the weapon panels.
    std::function<void(tUIShipSystem*, int32_t index)> fWeaponPanelAction;
};

tShipPanelActions& ShipPanelActions();
// Every slot unbound again.
void ResetShipPanelActions();

void PanelOpenDetail(tUIShipSystem& system);
void PanelOpenMultiWeapon(tUIShipSystem& system);
void PanelDeselectAllWeapons();
void PanelSelectWeapon(tUIShipSystem& system, bool selected);
bool PanelIsWeaponSelected(tUIShipSystem& system);
void PanelQueueRepair(tUIShipSystem& system);
void PanelRemoveRepair(tUIShipSystem& system);
void PanelAddRaidTarget(tUIShipSystem& system);
void PanelRemoveRaidTarget(tUIShipSystem& system);
void PanelWeaponAction(tUIShipSystem* weapon, int32_t index);
