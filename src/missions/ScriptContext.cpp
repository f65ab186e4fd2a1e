/*
 * Builds the program's script context on the first call and returns that same object afterwards.
 */
#include "missions/ScriptContext.h"

tScriptContext& ProgramScriptContext()
{
    static tScriptContext context;
    return context;
}
