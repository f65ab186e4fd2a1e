/*
 * Builds the lab as a passive system with power priority 20, repair cost 5 a box and a fallback of
 * 20000 points a box.
 */
#include "shipsys/systems/LabSystem.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemSetUp.h"

tLabSystem::tLabSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindLab, 20, 0, 5}, descriptors);
    SetBPV(LookUpBPV("LAB", 20000));
}

int32_t tLabSystem::GetPowerCategory() const
{
    return 2;
}
