/*
 * Builds one station by passing a fixed set-up row and the descriptors to nSystemSetUp::Apply; its
 * power category is the constant 2.
 */
#include "shipsys/systems/SecuritySystem.h"

#include "shipsys/set/SystemSetUp.h"

tSecuritySystem::tSecuritySystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                 const tSystemDescriptor* descriptors, int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindSecurity, 20, 0, 6}, descriptors);
}

int32_t tSecuritySystem::GetPowerCategory() const
{
    return 2;
}
