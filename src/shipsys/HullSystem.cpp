#include "shipsys/HullSystem.h"

#include "shipsys/BPVTable.h"
#include "shipsys/SystemDescriptor.h"
#include "shipsys/SystemSetup.h"

tHullSystem::tHullSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor& entry)
{
    fKind = entry.fKind;
    fOwner = owner;
    fParent = parent;
    nSystemSetup::SetUpPassive(*this, entry, 1);
    SetBPV(LookUpBPV("Hull", 5000));
}
