/*
 * Finds renderer plug-ins, describes them to a callback and creates or destroys their views. All
 * of it goes through one shared finder: the start fills its records, the enumeration stamps each
 * description with its record's index, and creation and destruction use that index to get back to
 * the record.
 */
#include "CORE/vxr3d/view3d/View3DMgr.h"

#include "CORE/vxr3d/view3d/View3D.h"

twDLLMgrBase& twView3DMgrDLL::Finder()
{
    // Built on the first call and shared by every manager in the process, so a stop clears the
    // records for all of them.
    static twDLLMgrBase finder;
    return finder;
}

void twView3DMgrDLL::mStart()
{
    Finder().mScan(nullptr, kSubFolder, kPattern);
}

void twView3DMgrDLL::mStop()
{
    Finder().mClear();
}

std::vector<std::string> twView3DMgrDLL::mGetRendererFiles() const
{
    std::vector<std::string> files;
    for (const tDLLRecord* record = Finder().mGetHead(); record != nullptr; record = record->fNext.get())
        files.push_back(record->fPath);
    return files;
}

bool twView3DMgrDLL::Accept(tDLLRecord* record, void* user)
{
    auto* self = static_cast<twView3DMgrDLL*>(user);
    tView3DInfo* info = record->mInfo();
    if (info == nullptr)
        return true;
    info->fIndex = record->fIndex;
    info->fRecord = record;
    return self->fCallback == nullptr || self->fCallback(info, self->fCallbackUser);
}

bool twView3DMgrDLL::mEnumerate(tEnumCallback callback, void* user)
{
    // Accept is static and gets just one user pointer, so the callback and its argument travel in
    // the manager.
    fCallback = callback;
    fCallbackUser = user;
    return Finder().mQueryAll(kView3DInfoExport, &Accept, this, kView3DVersionExport, kView3DMinVersion);
}

tView3D* twView3DMgrDLL::mCreateView(tView3DInfo* info)
{
    if (info == nullptr)
        return nullptr;
    auto* view = static_cast<tView3D*>(Finder().mCreateFrom(kView3DCreateExport, info->fIndex));
    if (view != nullptr)
        info->fView = view;
    return view;
}

int twView3DMgrDLL::mDestroyView(tView3DInfo* info)
{
    if (info == nullptr || info->fView == nullptr)
        return 0;
    // The view's code lives in the library: it is released while the library is loaded.
    info->fView->mRelease();
    // With the pointer cleared, a second destroy returns early and does not drop the library
    // twice.
    info->fView = nullptr;
    // Only a record the finder still holds is touched (the part may have stopped since).
    tDLLRecord* record = Finder().mFindRecord(info->fIndex);
    if (record != nullptr && record == info->fRecord)
        Finder().mReleaseLibrary(record);
    return 0;
}
