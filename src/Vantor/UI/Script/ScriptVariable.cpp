/*
 * Keeps script variables in one map and hands out plain pointers to them. A reference caches such
 * a pointer with the table's generation number. Clearing the map raises that number, so the next
 * resolve looks the name up again instead of following a pointer to a deleted variable.
 */
#include "Vantor/UI/Script/ScriptVariable.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Script/ScriptCode.h"

#include <map>
#include <memory>

namespace {

struct tVariableTable {
    std::map<tString, std::unique_ptr<tScriptVariable>> fVariables;
    uint32_t fGeneration = 1;
};

tVariableTable& Table()
{
    static tVariableTable table;
    return table;
}

}  // namespace

tScriptVariable* FindScriptVariable(const tString& name, int32_t type)
{
    // Folding the type first keeps the mismatch test below quiet for, say, type 3 asked of a
    // variable stored as 1.
    if (type != tScriptVarRef::kString)
        type = tScriptVarRef::kInteger;
    auto& variables = Table().fVariables;
    auto found = variables.find(name);
    if (found == variables.end()) {
        auto variable = std::make_unique<tScriptVariable>();
        variable->fName = name;
        variable->fType = type;
        found = variables.emplace(name, std::move(variable)).first;
    } else if (found->second->fType != type) {
        char text[256];
        name.mCopyChars(text, sizeof text);
        UITrace().mPrintf("variable '%s' has type %d not %d!\n", text, found->second->fType, type);
    }
    return found->second.get();
}

tScriptVariable* ResolveScriptVariable(tScriptVarRef& ref)
{
    if (ref.fVariable == nullptr || ref.fGeneration != Table().fGeneration) {
        ref.fVariable = FindScriptVariable(ref.fName, ref.fType);
        ref.fGeneration = Table().fGeneration;
    }
    return ref.fVariable;
}

void ClearGlobalObjectMap()
{
    Table().fVariables.clear();
    ++Table().fGeneration;
}

int32_t ScriptVariableCount()
{
    return static_cast<int32_t>(Table().fVariables.size());
}
