/*
 * Builds one hull section from its descriptor, with power priority 20, repair importance 0, repair
 * cost 1 and a fallback of 5000 points a box.
 */
#include "shipsys/systems/HullSystem.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemSetUp.h"

tHullSystem::tHullSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor& entry)
{
    fOwner = owner;
    fParent = parent;
    nSystemSetUp::Apply(*this, {entry.fKind, 20, 0, 1}, &entry);
    SetBPV(LookUpBPV("Hull", 5000));
}
