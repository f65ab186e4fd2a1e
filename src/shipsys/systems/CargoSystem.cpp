/*
 * Sets up a cargo hold from its descriptor with power priority 20 and repair cost 1 per box, then
 * its point value.
 */
#include "shipsys/systems/CargoSystem.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemSetUp.h"

tCargoSystem::tCargoSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                           int32_t)
{
    fOwner = owner;
    fParent = parent;
    nSystemSetUp::Apply(*this, {kKindCargo, 20, 0, 1}, descriptors);
    SetBPV(LookUpBPV("Cargo", 5000));
}
