/*
 * Finds an object's sibling by the name of its cast member, searching backwards from the object
 * first and forwards after that, and cuts a text at its first dot.
 */
#include "ui/SiblingSearch.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/ObjBase.h"

namespace {

bool IsNamed(const tObjBase& object, const tString& name)
{
    return object.mGetAssetId() > 0 && GetAssetName(static_cast<uint32_t>(object.mGetAssetId())).mCompare(name) == 0;
}

}  // namespace

tObjBase* FindSiblingByName(const tObjBase& object, const tString& name)
{
    // An empty name would otherwise match siblings whose member has no name.
    if (name.mLength() == 0 || object.mGetParent() == nullptr)
        return nullptr;
    for (tObjBase* sibling = object.mGetPrevious(); sibling != nullptr; sibling = sibling->mGetPrevious())
        if (IsNamed(*sibling, name))
            return sibling;
    for (tObjBase* sibling = object.mGetNext(); sibling != nullptr; sibling = sibling->mGetNext())
        if (IsNamed(*sibling, name))
            return sibling;
    return nullptr;
}

tString TextBeforeDot(const tString& text)
{
    const int32_t dot = text.mFind(".", 0);
    // ".x" stays whole, "a.b" gives "a".
    return dot > 0 ? text.mSubString(0, dot) : text;
}
