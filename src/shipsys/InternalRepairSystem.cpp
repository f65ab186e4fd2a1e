/*
 * Links the system to its parent and owner, applies the shared set-up with the internal repair
 * kind, then stores the point value.
 */
#include "shipsys/InternalRepairSystem.h"

#include "shipsys/BPVTable.h"
#include "shipsys/SystemSetUp.h"

tInternalRepairSystem::tInternalRepairSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                             const tSystemDescriptor* descriptor)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindInternalRepair, 20, 0, 6}, descriptor);
    SetBPV(LookUpBPV("Internal Repair", 0));
}
