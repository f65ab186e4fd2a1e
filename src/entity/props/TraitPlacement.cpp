/*
 * Small helpers the props' traits call to end themselves, find their world and find the matrix
 * that places them.
 */
#include "entity/props/TraitPlacement.h"

#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"

void LeaveOwnerAndDelete(tETrait* trait)
{
    // Removed while the trait still exists, so the owner's list keeps no pointer to freed memory.
    if (tEntity* owner = trait->GetOwner())
        owner->RemoveTrait(trait);
    delete trait;
}

tEntityMgr& TraitWorld(const tETrait& trait)
{
    const tEntity* owner = trait.GetOwner();
    return owner != nullptr ? owner->Manager() : EntityMgr();
}

const tMatrix4* TraitPlacement(const tETrait& trait, tTraitMatrixSource source, void* context)
{
    // A set source has the last word: its null is not replaced by the body's transform.
    if (source != nullptr)
        return source(context);
    tPhysicalEntity* body = tPhysicalEntity::Of(trait.GetOwner());
    return body != nullptr ? &body->GetDrawTransform() : nullptr;
}
