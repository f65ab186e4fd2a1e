/*
 * Builds barracks with power priority 20, no repair importance and a repair cost of 1 a box.
 */
#include "shipsys/systems/BarracksSystem.h"

#include "shipsys/set/SystemSetUp.h"

tBarracksSystem::tBarracksSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                 const tSystemDescriptor* descriptors, int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindBarracks, 20, 0, 1}, descriptors);
}
