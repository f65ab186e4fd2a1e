#include "Vantor/Base/StrMgr/StrManagerPart.h"

tgStrManager::~tgStrManager()
{
    tgStrManager::mClear();
}

void tgStrManager::mStop()
{
    mClear();
}

void tgStrManager::mClear()
{
    fCore.mClear();
}

bool tgStrManager::mLoad(tBasicFile* file, bool bigEndian)
{
    return fCore.mLoad(file, bigEndian);
}

bool tgStrManager::mLoadFile(const char* path, bool bigEndian)
{
    return fCore.mLoadFile(path, bigEndian);
}

int32_t tgStrManager::mGetIndex(const tString& tag)
{
    return fCore.mGetIndex(tag);
}

int32_t tgStrManager::mGetIndex(const char* tag)
{
    return fCore.mGetIndex(tag);
}

const tString& tgStrManager::mGetString(const tString& tag)
{
    return fCore.mGetString(tag);
}

const tString& tgStrManager::mGetString(const char* tag)
{
    return fCore.mGetString(tag);
}

const tString& tgStrManager::mGetString(int32_t index)
{
    return fCore.mGetString(index);
}

int32_t tgStrManager::mGetVariantCount(const char* tag)
{
    return fCore.mGetVariantCount(tag);
}

int32_t tgStrManager::mGetVariantCount(int32_t index)
{
    return fCore.mGetVariantCount(index);
}

const tString& tgStrManager::mGetRandomVariant(const char* tag)
{
    return fCore.mGetRandomVariant(tag);
}

const tString& tgStrManager::mGetRandomVariant(int32_t index)
{
    return fCore.mGetRandomVariant(index);
}

const tString& tgStrManager::mGetVariant(const char* tag, int32_t n)
{
    return fCore.mGetVariant(tag, n);
}

const tString& tgStrManager::mGetVariant(int32_t index, int32_t n)
{
    return fCore.mGetVariant(index, n);
}

bool tgStrManager::mContainsText(const char* tag, const tString& text)
{
    return fCore.mContainsText(tag, text);
}

bool tgStrManager::mContainsText(int32_t index, const tString& text)
{
    return fCore.mContainsText(index, text);
}

bool tgStrManager::mIsVariant(const char* tag, int32_t n)
{
    return fCore.mIsVariant(tag, n);
}

bool tgStrManager::mIsVariant(int32_t index, int32_t n)
{
    return fCore.mIsVariant(index, n);
}
