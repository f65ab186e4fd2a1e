/*
 * Keeps one string table in a function-local static and answers lookups by entry name, turning a
 * missing entry into index 0, a count of 0 or an empty string.
 */
#include "ui/UIStageStrings.h"

#include "Vantor/Base/StrMgr/StrMgrCore.h"

tStrMgrCore& UIStageStrings()
{
    static tStrMgrCore strings;
    return strings;
}

bool LoadUIStageStrings()
{
    // Cleared first, so entries of an earlier load do not remain when the file cannot be read.
    UIStageStrings().mClear();
    return UIStageStrings().mLoadFile(kUIStageStringsPath, false);
}

void ClearUIStageStrings()
{
    UIStageStrings().mClear();
}

int32_t UIStageStringIndex(const tString& name)
{
    const int32_t index = UIStageStrings().mGetIndex(name);
    return index > 0 ? index : 0;
}

int32_t UIStageVariantCount(const tString& name)
{
    const int32_t index = UIStageStringIndex(name);
    return index > 0 ? UIStageStrings().mGetVariantCount(index) : 0;
}

tString UIStageVariant(const tString& name, int32_t n)
{
    const int32_t index = UIStageStringIndex(name);
    // Variants count from 0, so with three of them n may be 0 to 2.
    if (index <= 0 || n < 0 || n >= UIStageStrings().mGetVariantCount(index))
        return tString();
    return UIStageStrings().mGetVariant(index, n);
}
