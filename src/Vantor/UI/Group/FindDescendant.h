#pragma once
// Finding an object in the tree below an object (the object itself included).
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tObjBase;

// Depth first: the object's own id, then each child in list order; the first match.
tObjBase* FindDescendantById(tObjBase* object, int32_t id);
// The cast member registered under the name, found as by FindDescendantById; null when
// no member has the name.
tObjBase* FindDescendantByName(tObjBase* object, const tString& name);
