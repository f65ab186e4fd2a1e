/*
 * Keeps the single installed string lookup and turns keys into texts, or into an exception that
 * carries the text with code 1.
 */
#include "Vantor/UI/Stage/X5EngineErr.h"

#include "Vantor/UI/Stage/UIStrings.h"

namespace {

tUIStringLookup& Lookup()
{
    static tUIStringLookup lookup = nullptr;
    return lookup;
}

}  // namespace

void SetUIStringLookup(tUIStringLookup lookup)
{
    Lookup() = lookup;
}

tString UIString(const char* key)
{
    tString text;
    // A lookup that answers false falls through to the question marks, whatever it left in text.
    if (Lookup() != nullptr && key != nullptr && Lookup()(key, text))
        return text;
    return tString("???");
}

tX5EngineErr tX5EngineErr::FromKey(const char* key)
{
    return tX5EngineErr(UIString(key), 1);
}
