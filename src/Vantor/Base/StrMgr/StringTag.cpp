/*
 * Looks a key up in the string-manager part on first use and reuses the index from then on. In
 * fIndex, -1 means not looked up yet, while 0 is a cached miss. Loading or clearing the table does
 * not refresh a cached index; mSet or mResolve is needed for that.
 */
#include "Vantor/Base/StrMgr/StringTag.h"

#include "Vantor/Base/StrMgr/StrManagerPart.h"

#include <cstring>

tStringTag::tStringTag()
{
    fKey[0] = '\0';
}

tStringTag::tStringTag(const char* key)
{
    mSet(key);
}

void tStringTag::mSet(const char* key)
{
    // A null key is stored as an empty one, which resolves to 0.
    const size_t length = key ? strnlen(key, kMaxKey) : 0;
    std::memcpy(fKey, key ? key : "", length);
    fKey[length] = '\0';
    fIndex = -1;
}

void tStringTag::mResolve()
{
    fIndex = tStrManagerPart::Instance()->mGetIndex(fKey);
}

int32_t tStringTag::mIndex()
{
    if (fIndex == -1)
        mResolve();
    return fIndex;
}

tString tStringTag::mGetString()
{
    const int32_t index = mIndex();
    return tStrManagerPart::Instance()->mGetString(index);
}

int32_t tStringTag::mGetVariantCount()
{
    const int32_t index = mIndex();
    return tStrManagerPart::Instance()->mGetVariantCount(index);
}

tString tStringTag::mGetRandomVariant()
{
    const int32_t index = mIndex();
    return tStrManagerPart::Instance()->mGetRandomVariant(index);
}

tString tStringTag::mGetVariant(int32_t n)
{
    const int32_t index = mIndex();
    return tStrManagerPart::Instance()->mGetVariant(index, n);
}

bool tStringTag::mHasVariant(int32_t n)
{
    const int32_t index = mIndex();
    return tStrManagerPart::Instance()->mIsVariant(index, n);
}
