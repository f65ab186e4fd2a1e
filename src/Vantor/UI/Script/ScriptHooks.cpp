/*
 * Holds the one scene pointer scripts use, without owning it.
 */
#include "Vantor/UI/Script/ScriptHooks.h"

namespace {
tScriptScene* gScene = nullptr;
}

void SetScriptScene(tScriptScene* scene)
{
    gScene = scene;
}
tScriptScene* GetScriptScene()
{
    return gScene;
}
