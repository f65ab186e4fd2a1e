#pragma once
// What the traits of the props share: their end, the world a trait lives in (its owner's, else the
// process's) and the matrix it is placed by (its source's, else its physical owner's
// transform; null for neither).
#include "entity/core/ETrait.h"

class tEntityMgr;

tEntityMgr& TraitWorld(const tETrait& trait);
// A finished trait leaves its owner and is deleted; nothing may touch it afterwards.
void LeaveOwnerAndDelete(tETrait* trait);
const tMatrix4* TraitPlacement(const tETrait& trait, tTraitMatrixSource source, void* context);
