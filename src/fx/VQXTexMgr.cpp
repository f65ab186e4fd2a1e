/*
 * Counts the uses of each texture name on top of the engine's table and passes the images to the
 * current 3D view. The first load of a name takes one count in the table and further loads only
 * raise fUseCount, so the table is released once, when that count falls to 0. mUpload, called by
 * mLoad or directly, clears the pending mark only when the view accepts the image. Both sides use
 * the same handle, and fTexture is borrowed from the table, not owned.
 */
#include "fx/VQXTexMgr.h"

#include "CORE/vxr3d/common/BmpSurf.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "fx/CurrentView3D.h"
#include "platform/TextCase.h"

namespace {

tVQXTexMgrEx gGameTextureManager;

}  // namespace

tVQXTexMgr* gVQXTexMgr = &gGameTextureManager;

tVQXTexMgrEx& GameTextureManager()
{
    return gGameTextureManager;
}

tVQXTexMgrEx::~tVQXTexMgrEx()
{
    mReleaseEverything();
}

void tVQXTexMgrEx::mReleaseEverything()
{
    // The static manager and the static table live in different source files, so the order of
    // their destruction is not fixed. If the table goes first, it has left the list and the
    // entries here are just cleared.
    tTexMgrBmpTable* table = tTexMgrBmpTable::First();
    for (uint32_t handle = 1; handle <= kHandleCount; ++handle) {
        tEntry& entry = fEntries[handle - 1];
        // One release is enough for any fUseCount, because the manager holds a single table count
        // per handle.
        if (entry.fTexture != nullptr && table != nullptr)
            table->mRelease(handle);
        entry = tEntry{};
    }
}

tTexMgrBmp* tVQXTexMgrEx::GetTexture(const tTexMgrBmpTable* table, uint32_t handle)
{
    return table != nullptr ? table->mGetTexture(handle) : nullptr;
}

const tVQXTexMgrEx::tEntry* tVQXTexMgrEx::mGetEntry(uint32_t handle) const
{
    return mIsHandle(handle) ? &fEntries[handle - 1] : nullptr;
}

uint32_t tVQXTexMgrEx::mLoad(const char* name, uint8_t uploadNow, uint8_t texFlag, uint32_t texParam)
{
    if (name == nullptr || *name == '\0')
        return 0;
    for (uint32_t handle = 1; handle <= kHandleCount; ++handle) {
        tEntry& entry = fEntries[handle - 1];
        if (entry.fTexture == nullptr || !nPlatform::EqualNoCase(entry.fTexture->mGetName(), name))
            continue;
        ++entry.fUseCount;
        if (uploadNow != 0 && entry.fUploadPending != 0)
            mUpload(handle);
        return handle;
    }
    tTexMgrBmpTable* table = tTexMgrBmpTable::First();
    if (table == nullptr)
        return 0;
    const uint32_t handle = table->mLoad(name);
    if (!mIsHandle(handle))
        return 0;
    tEntry& entry = fEntries[handle - 1];
    // The mark must be set before mUpload runs, which returns at once for an entry that is not
    // pending.
    entry.fUploadPending = 1;
    entry.fUseCount = 1;
    entry.fTexture = GetTexture(table, handle);
    entry.fTexFlag = texFlag;
    entry.fTexParam = texParam;
    if (uploadNow != 0)
        mUpload(handle);
    return handle;
}

void tVQXTexMgrEx::mUpload(uint32_t handle)
{
    if (!mIsHandle(handle))
        return;
    tEntry& entry = fEntries[handle - 1];
    if (entry.fUploadPending == 0 || entry.fTexture == nullptr)
        return;
    tView3D* view = GetCurrentView3D();
    if (view == nullptr || tTexMgrBmpTable::First() == nullptr)
        return;
    bool accepted = false;
    try {
        tBmpSurf surface;
        if (!surface.mLoad(entry.fTexture))
            return;
        accepted = view->mLoadTexture(handle, &surface, entry.fTexFlag != 0, entry.fTexParam != 0);
    } catch (const tErrInfo&) {
        return;
    }
    // A refused image stays pending, so that a later load hands it over again.
    if (accepted)
        entry.fUploadPending = 0;
}

int32_t tVQXTexMgrEx::mRelease(uint32_t handle)
{
    if (!mIsHandle(handle) || fEntries[handle - 1].fUseCount < 1)
        return 0;
    tEntry& entry = fEntries[handle - 1];
    if (--entry.fUseCount == 0) {
        // The entry lets go of the image before the table can close it, and the null pointer keeps
        // mLoad from matching the old name.
        entry.fUploadPending = 0;
        entry.fTexture = nullptr;
        if (tTexMgrBmpTable* table = tTexMgrBmpTable::First())
            table->mRelease(handle);
    }
    return entry.fUseCount;
}

bool tVQXTexMgrEx::mIsPending(uint32_t handle)
{
    return mIsHandle(handle) && fEntries[handle - 1].fUploadPending != 0;
}
