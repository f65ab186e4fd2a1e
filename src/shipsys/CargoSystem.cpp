/*
 * Builds a cargo box: kind and links first, then the passive set-up if a descriptor was given,
 * last the point value looked up by name.
 */
#include "shipsys/CargoSystem.h"

#include "shipsys/BPVTable.h"
#include "shipsys/SystemDescriptor.h"
#include "shipsys/SystemSetup.h"

tCargoSystem::tCargoSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                           int32_t)
{
    fKind = kKindCargo;
    fOwner = owner;
    fParent = parent;
    if (descriptors != nullptr)
        nSystemSetup::SetUpPassive(*this, *descriptors, 1);
    SetBPV(LookUpBPV("Cargo", 5000));
}
