/*
 * Builds armor with power priority 20 and neither repair importance nor repair cost, then sets the
 * BPV looked up for it.
 */
#include "shipsys/systems/ArmorSystem.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemSetUp.h"

tArmorSystem::tArmorSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                           int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindArmor, 20, 0, 0}, descriptors);
    SetBPV(LookUpBPV("Armor", 15000));
}
