/*
 * Forwards button presses to whatever functions have been put in one shared, process-wide set of
 * slots. Each Panel function looks its slot up at call time, so binding or resetting takes effect
 * from the next press.
 */
#include "ui/ShipPanelActions.h"

#include <utility>

tShipPanelActions& ShipPanelActions()
{
    static tShipPanelActions actions;
    return actions;
}

void ResetShipPanelActions()
{
    // Assigns a fresh set instead of replacing the object, so references from ShipPanelActions
    // stay valid.
    ShipPanelActions() = tShipPanelActions{};
}

namespace {

template <class F, class... A>
void CallIfBound(const F& slot, A&&... args)
{
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (slot)
        slot(std::forward<A>(args)...);
}

}  // namespace

void PanelOpenDetail(tUIShipSystem& system)
{
    CallIfBound(ShipPanelActions().fOpenDetailPanel, system);
}
void PanelOpenMultiWeapon(tUIShipSystem& system)
{
    CallIfBound(ShipPanelActions().fOpenMultiWeaponPanel, system);
}
void PanelDeselectAllWeapons()
{
    CallIfBound(ShipPanelActions().fDeselectAllWeapons);
}
void PanelSelectWeapon(tUIShipSystem& system, bool selected)
{
    CallIfBound(ShipPanelActions().fSelectWeapon, system, selected);
}
bool PanelIsWeaponSelected(tUIShipSystem& system)
{
    // Needs its own test because CallIfBound returns nothing.
    const auto& slot = ShipPanelActions().fIsWeaponSelected;
    return slot ? slot(system) : false;
}
void PanelQueueRepair(tUIShipSystem& system)
{
    CallIfBound(ShipPanelActions().fQueueRepair, system);
}
void PanelRemoveRepair(tUIShipSystem& system)
{
    CallIfBound(ShipPanelActions().fRemoveRepair, system);
}
void PanelAddRaidTarget(tUIShipSystem& system)
{
    CallIfBound(ShipPanelActions().fAddRaidTarget, system);
}
void PanelRemoveRaidTarget(tUIShipSystem& system)
{
    CallIfBound(ShipPanelActions().fRemoveRaidTarget, system);
}
void PanelWeaponAction(tUIShipSystem* weapon, int32_t index)
{
    CallIfBound(ShipPanelActions().fWeaponPanelAction, weapon, index);
}
