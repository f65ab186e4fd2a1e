/*
 * Sets up a plain repairable system from one descriptor, then gives it the BPV looked up under its
 * table name.
 */
#include "shipsys/damage/InternalRepairSystem.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemSetUp.h"

tInternalRepairSystem::tInternalRepairSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                             const tSystemDescriptor* descriptor)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindInternalRepair, 20, 0, 6}, descriptor);
    SetBPV(LookUpBPV("Internal Repair", 0));
}
