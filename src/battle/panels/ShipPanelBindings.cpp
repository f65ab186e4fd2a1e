#include "battle/panels/ShipPanelBindings.h"

#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/ShipPanelActions.h"

namespace nShipPanelBindings {
namespace {

// The driven ship's repairable system the button watches, and its engineering officer;
// false when either is missing.
bool FindRepair(const tUIShipSystem& watched, tRepairableShipSystem*& system, tEngineeringOfficerSystem*& officer)
{
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    officer = set != nullptr ? set->GetEngineeringOfficer() : nullptr;
    if (officer == nullptr)
        return false;
    const tIndividualShipSystemList* list = set->GetSystemList();
    if (list == nullptr)
        return false;
    for (tIndividualShipSystem* candidate = list->First(); candidate != nullptr;
         candidate = tIndividualShipSystemList::Next(candidate))
        if (GetActualPlayer()->IsAdapterOf(watched, candidate)) {
            system = dynamic_cast<tRepairableShipSystem*>(candidate);
            return system != nullptr;
        }
    return false;
}

}  // namespace
}  // namespace nShipPanelBindings

void BindRepairPanelActions()
{
    using nShipPanelBindings::FindRepair;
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
