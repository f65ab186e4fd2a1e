/*
 * Hands out names from the loaded string table and remembers them in one list that PickName fills
 * and mClear empties. PickName does not load the table, so LoadIfNeeded has to come first. The
 * list is shared by the tags, so a name taken under one counts as used under another.
 */
#include "entity/ship/EntityNameManager.h"

tEntityNameManager::~tEntityNameManager()
{
    tEntityNameManager::mClear();
}

void tEntityNameManager::mClear()
{
    if (!fLoaded)
        return;
    fUsedNames.clear();
    fLoaded = false;
    tStrMgrCore::mClear();
}

bool tEntityNameManager::LoadIfNeeded()
{
    if (!fLoaded)
        fLoaded = mLoadFile(kFile, false);
    return fLoaded;
}

bool tEntityNameManager::IsUsed(const tString& name) const
{
    for (const tString& used : fUsedNames)
        if (used.mCompare(name) == 0)
            return true;
    return false;
}

tString tEntityNameManager::PickName(const char* tag)
{
    const tString pick = mGetRandomVariant(tag);
    if (!IsUsed(pick)) {
        fUsedNames.push_back(pick);
        return pick;
    }
    // With three alternatives and two used, this scan in table order finds the third; with all
    // used, the random pick is returned again and not listed twice.
    const int32_t count = mGetVariantCount(tag);
    for (int32_t i = 0; i < count; ++i) {
        const tString candidate = mGetVariant(tag, i);
        if (!IsUsed(candidate)) {
            fUsedNames.push_back(candidate);
            return candidate;
        }
    }
    return pick;
}

tEntityNameManager& EntityNameManager()
{
    static tEntityNameManager* sManager = new tEntityNameManager();
    return *sManager;
}
