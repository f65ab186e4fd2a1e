/*
 * Gives a newly built repairable system its fixed terms and then, where a descriptor exists, its
 * health; without one the terms still apply, while maximum and health keep the values they had.
 */
#include "shipsys/set/SystemSetUp.h"

#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/SystemDescriptor.h"

namespace nSystemSetUp {

void Apply(tRepairableShipSystem& system, const tTerms& terms, const tSystemDescriptor* descriptor)
{
    system.SetKind(terms.fKind);
    system.SetPowerPriority(terms.fPowerPriority);
    system.SetRepairImportance(terms.fRepairImportance);
    system.SetRepairCost(terms.fRepairCostPerBox, kKindNone);
    if (descriptor == nullptr)
        return;
    system.SetMaxHealth(descriptor->fMaxHealth);
    system.SetHealth(descriptor->fHealth);
}

int32_t KindOf(const tSystemDescriptor* descriptor)
{
    return descriptor != nullptr ? descriptor->fKind : kKindNone;
}

}  // namespace nSystemSetUp
