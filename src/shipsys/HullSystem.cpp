/*
 * Builds a hull box whose kind comes from the descriptor entry, taken by reference because this
 * constructor cannot do without one.
 */
#include "shipsys/HullSystem.h"

#include "shipsys/BPVTable.h"
#include "shipsys/SystemDescriptor.h"
#include "shipsys/SystemSetUp.h"

tHullSystem::tHullSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor& entry)
{
    fOwner = owner;
    fParent = parent;
    nSystemSetUp::Apply(*this, {entry.fKind, 20, 0, 1}, &entry);
    SetBPV(LookUpBPV("Hull", 5000));
}
