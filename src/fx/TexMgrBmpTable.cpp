/*
 * Hands out counted image handles from a fixed array of reusable entries, and keeps the tables
 * themselves on one linked list. mInit fills the array, mLoad shares or fills an entry, and
 * mRelease counts down and closes it, so a load before mInit answers 0. A count above 0 marks an
 * entry as in use; the entry object stays allocated between uses. The list head, the test switch
 * and the loaded hook are shared by the whole process.
 */
#include "fx/TexMgrBmpTable.h"

#include "Vantor/Base/File/ErrInfo.h"
#include "platform/TextCase.h"

#include <new>

namespace {

tTexMgrBmpTable* gFirstTable = nullptr;
int32_t gFailEntry = -1;
tTexMgrBmpTable::tLoadedHook gLoadedHook = nullptr;

}  // namespace

// The program's table, made before the entry point like every user of it.
static tTexMgrBmpTable gGameTable(0);

tTexMgrBmpTable::tTexMgrBmpTable(int32_t id) : fNext(gFirstTable), fId(id)
{
    gFirstTable = this;
}

tTexMgrBmpTable::~tTexMgrBmpTable()
{
    mReleaseAll();
    // Walking the links instead of the tables lets the head and a later table be unlinked in the
    // same way. With the list 7 -> 0, removing table 7 writes table 0 straight into gFirstTable.
    for (tTexMgrBmpTable** link = &gFirstTable; *link != nullptr; link = &(*link)->fNext) {
        if (*link == this) {
            *link = fNext;
            break;
        }
    }
}

tTexMgrBmpTable* tTexMgrBmpTable::First()
{
    return gFirstTable;
}

tTexMgrBmpTable& tTexMgrBmpTable::GameTable()
{
    return gGameTable;
}

void tTexMgrBmpTable::FailEntryForTesting(int32_t index)
{
    gFailEntry = index;
}

bool tTexMgrBmpTable::mInit(tZipArchive* source)
{
    mReleaseAll();
    fSource = source;
    for (int32_t i = 0; i < kEntryCount; ++i) {
        if (i == gFailEntry) {
            // The switch disarms itself, so it spoils one mInit only.
            gFailEntry = -1;
            mReleaseAll();
            return false;
        }
        fEntries[static_cast<size_t>(i)].reset(new (std::nothrow) tTexMgrBmp);
        if (!fEntries[static_cast<size_t>(i)]) {
            mReleaseAll();
            return false;
        }
        fEntries[static_cast<size_t>(i)]->mSetVolume(source);
    }
    return true;
}

void tTexMgrBmpTable::mReleaseAll()
{
    for (size_t i = 0; i < fEntries.size(); ++i) {
        fEntries[i].reset();
        fRefCounts[i] = 0;
    }
}

bool tTexMgrBmpTable::mIsValid(uint32_t handle) const
{
    return handle >= 1 && handle <= static_cast<uint32_t>(kEntryCount) && fEntries[handle - 1] != nullptr;
}

void tTexMgrBmpTable::SetLoadedHook(tLoadedHook hook)
{
    gLoadedHook = hook;
}

uint32_t tTexMgrBmpTable::mLoad(const char* name)
{
    if (name == nullptr || *name == '\0' || !mHasEntries())
        return 0;
    for (size_t i = 0; i < fEntries.size(); ++i) {
        if (fRefCounts[i] > 0 && nPlatform::EqualNoCase(fEntries[i]->mGetName(), name)) {
            ++fRefCounts[i];
            return static_cast<uint32_t>(i + 1);
        }
    }
    for (size_t i = 0; i < fEntries.size(); ++i) {
        if (fRefCounts[i] != 0)
            continue;
        tTexMgrBmp& entry = *fEntries[i];
        bool loaded = false;
        try {
            loaded = entry.mInit(name);
        } catch (const tErrInfo&) {
            loaded = false;
        }
        // A failed read ends the load with 0 and tries no other entry. The count is still 0, so
        // the closed entry stays free.
        if (!loaded) {
            entry.mClose();
            return 0;
        }
        fRefCounts[i] = 1;
        if (gLoadedHook)
            gLoadedHook(entry);
        return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

void tTexMgrBmpTable::mRelease(uint32_t handle)
{
    // The count check stops a surplus release at 0. A negative count would leave the entry neither
    // shareable nor free for mLoad.
    if (!mIsValid(handle) || fRefCounts[handle - 1] <= 0)
        return;
    if (--fRefCounts[handle - 1] == 0)
        fEntries[handle - 1]->mClose();
}

tTexMgrBmp* tTexMgrBmpTable::mGetTexture(uint32_t handle) const
{
    if (!mIsValid(handle) || fRefCounts[handle - 1] == 0)
        return nullptr;
    return fEntries[handle - 1].get();
}

int32_t tTexMgrBmpTable::mGetRefCount(uint32_t handle) const
{
    return mIsValid(handle) ? fRefCounts[handle - 1] : 0;
}
