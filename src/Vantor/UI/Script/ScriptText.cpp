/*
 * Turns engine strings into narrow text and finds UI objects by asset id, searching the tree under
 * the current stage recursively.
 */
#include "Vantor/UI/Script/ScriptText.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Stage/Stage.h"

std::string ScriptText(const tString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.mLength()));
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

namespace {

tObjBase* FindIn(tObjBase* object, int32_t id)
{
    // A child is tested before its own subtree, and that subtree before the next sibling; the
    // object passed in is not tested itself.
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        if (child->mGetAssetId() == id)
            return child;
        if (tObjBase* found = FindIn(child, id))
            return found;
    }
    return nullptr;
}

}  // namespace

tObjBase* FindObjectOnStage(int32_t id)
{
    tStageBase* stage = GetCurrentUIStage();
    if (stage == nullptr || id == 0 || id == -1)
        return nullptr;
    return FindIn(stage, id);
}

int32_t FindScriptObjectId(const tString& name)
{
    return static_cast<int32_t>(FindRegisteredObject(name));
}
