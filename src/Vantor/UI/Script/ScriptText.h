#pragma once
// Small helpers shared by the script machine's files.
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <string>

class tObjBase;

// The low byte of each character, for trace lines.
std::string ScriptText(const tString& text);
// The first object with the (global) asset id in the current UI stage's tree, depth
// first from the stage; null for id 0 or without a stage.
tObjBase* FindObjectOnStage(int32_t id);
// The id registered for the name in the UI name table (the cast's member names).
int32_t FindScriptObjectId(const tString& name);
