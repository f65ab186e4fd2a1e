/*
 * Sets up a power source with power priority 50, repair importance 1, repair cost 4 a box and
 * 20000 as the default point value.
 */
#include "shipsys/power/APRSystem.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemSetUp.h"

tAPRSystem::tAPRSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindAPR, 50, 1, 4}, descriptors);
    SetBPV(LookUpBPV("AuxPowerReserve", 20000));
}

int32_t tAPRSystem::GetPowerCategory() const
{
    return 1;
}
