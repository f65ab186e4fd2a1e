/*
 * Searches an object tree recursively by asset id, and by name after turning the name into an id.
 */
#include "Vantor/UI/Group/FindDescendant.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/ObjBase.h"

tObjBase* FindDescendantById(tObjBase* object, int32_t id)
{
    if (object == nullptr)
        return nullptr;
    if (object->mGetAssetId() == id)
        return object;
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (tObjBase* found = FindDescendantById(child, id))
            return found;
    return nullptr;
}

tObjBase* FindDescendantByName(tObjBase* object, const tString& name)
{
    const uint32_t id = FindRegisteredObject(name);
    // Id 0 means the name is not registered; searching for it could match an object whose asset id
    // is 0.
    return id != 0 ? FindDescendantById(object, static_cast<int32_t>(id)) : nullptr;
}
