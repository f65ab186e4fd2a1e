#pragma once
// Script variables: one program-wide table of named variables shared by every script.
// A variable is made on the first use of its name (integer 0 or empty text) and keeps
// the type of that use; ClearGlobalObjectMap deletes them all when the UI stage shuts
// down. Every clear starts a new generation, so a script's resolved reference to a
// deleted variable is never used again. Main thread only.
#include "Vantor/Base/String/String.h"

#include <cstdint>

struct tScriptVarRef;

struct tScriptVariable {
    tString fName;
    int32_t fType = 1;  // 1 integer, 7 text
    int32_t fInteger = 0;
    tString fText;
};

// The variable of that name; any type but 7 counts as 1. A variable found with the
// other type is reported on the UI trace channel and used with its own type.
tScriptVariable* FindScriptVariable(const tString& name, int32_t type);
// The reference's variable, resolved on its first use in this generation.
tScriptVariable* ResolveScriptVariable(tScriptVarRef& ref);
void ClearGlobalObjectMap();
int32_t ScriptVariableCount();
