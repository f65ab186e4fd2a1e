/*
 * Builds the damage control branch of a ship's systems and passes updates down it. The constructor
 * fills in the group's own fields, then makes a child for each matching descriptor, with the group
 * as parent; Update reaches the damage control through the pointer kept there.
 */
#include "shipsys/damage/DamageControlGroupSystem.h"

#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/damage/InternalRepairSystem.h"
#include "shipsys/set/SystemDescriptor.h"

tDamageControlGroupSystem::tDamageControlGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                                     const tSystemDescriptor* descriptors, int32_t count)
{
    fParent = parent;
    SetOwner(owner);
    fKind = kKindDamageControlGroup;
    fPowerPriority = 20;
    MakeGroup();
    // A null array adds no children, and descriptors of other kinds are skipped.
    for (int32_t i = 0; descriptors != nullptr && i < count; ++i) {
        const tSystemDescriptor& descriptor = descriptors[i];
        if (descriptor.fKind == kKindDamageControl) {
            fDamageControl = new tDamageControlSystem(owner, this, &descriptor);
            AddSubSystem(fDamageControl);
        } else if (descriptor.fKind == kKindInternalRepair) {
            fInternalRepair = new tInternalRepairSystem(owner, this, &descriptor);
            AddSubSystem(fInternalRepair);
        }
    }
}

void tDamageControlGroupSystem::Update(float step)
{
    if (fDamageControl != nullptr)
        fDamageControl->Update(step);
}

int32_t tDamageControlGroupSystem::GetPowerCategory() const
{
    return 2;
}
