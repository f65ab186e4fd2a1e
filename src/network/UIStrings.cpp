/*
 * Checks the manager before touching its instance, so callers need no guard.
 */
#include "network/UIStrings.h"

#include "Vantor/Base/StrMgr/StrManagerPart.h"

tString LookupUIString(const char* key)
{
    if (!tStrManagerPart::IsAvailable())
        return tString();
    return tStrManagerPart::Instance()->mGetVariant(key, 0);
}
