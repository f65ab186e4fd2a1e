/*
 * Links a repairable system to its parent and owner, then hands it to the shared set-up with its
 * kind.
 */
#include "shipsys/damage/ExcessDamageSystem.h"

#include "shipsys/set/SystemSetUp.h"

tExcessDamageSystem::tExcessDamageSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                         const tSystemDescriptor* descriptors, int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindExcessDamage, 20, 0, 0}, descriptors);
}
