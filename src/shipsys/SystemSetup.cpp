/*
 * Configures a passive system through its own setters, with maximum and health from the descriptor
 * and the repair cost from the caller.
 */
#include "shipsys/SystemSetup.h"

#include "shipsys/RepairableShipSystem.h"
#include "shipsys/SystemDescriptor.h"

namespace nSystemSetup {

void SetUpPassive(tRepairableShipSystem& system, const tSystemDescriptor& descriptor, int32_t repairCostPerBox)
{
    system.SetPowerPriority(kPassivePowerPriority);
    system.SetRepairImportance(0);
    system.SetRepairCost(repairCostPerBox, -1);
    system.SetMaxHealth(descriptor.fMaxHealth);
    system.SetHealth(descriptor.fHealth);
}

}  // namespace nSystemSetup
