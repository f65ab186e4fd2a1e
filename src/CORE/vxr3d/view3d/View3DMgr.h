#pragma once
// The 3D-view manager part. Its start searches for renderer plug-ins ("vxr3d_*.so")
// with the process-wide finder (DLLMgrBase.h): the program's own folder with its
// sub-folders "vxr3dDLL_Release", itself, "DLL" and "DRIVERS", then the folder named by
// "ZPDRIVERS"; never the current folder, a folder beside it or a fixed folder. The
// start only lists files; plug-ins are loaded by mEnumerate (while queried) and for the
// life of a view made by mCreateView, until mDestroyView. The stop forgets every record.
//
// Virtual operations after tPart's: 6 mEnumerate, 7 mCreateView, 8 mDestroyView.
#include "CORE/vxr3d/view3d/DLLMgrBase.h"
#include "CORE/vxr3d/view3d/View3DInfo.h"
#include "Vantor/Base/Part/Part.h"

#include <string>
#include <vector>

class tView3DMgr : public tPart {
public:
    using tEnumCallback = bool (*)(tView3DInfo* info, void* user);

    static tView3DMgr* Instance() { return mFindKind<tView3DMgr>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tView3DMgr>(fInstanceCache); }

    void mStart() override {}
    void mStop() override {}

    // Calls back with each accepted plug-in's description; true when there was one.
    virtual bool mEnumerate(tEnumCallback callback, void* user) = 0;
    // A view from the plug-in of that description, kept in it; null when refused.
    virtual tView3D* mCreateView(tView3DInfo* info) = 0;
    // Releases the description's view, then drops its library; 0.
    virtual int mDestroyView(tView3DInfo* info) = 0;

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};

class twView3DMgrDLL : public tView3DMgr {
public:
    static constexpr const char* kPattern = "vxr3d_*.so";
    static constexpr const char* kSubFolder = "vxr3dDLL_Release";

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override;
    void mStop() override;
    bool mEnumerate(tEnumCallback callback, void* user) override;
    tView3D* mCreateView(tView3DInfo* info) override;
    int mDestroyView(tView3DInfo* info) override;

    // Full paths of the plug-in files the start found, in the finder's order.
    std::vector<std::string> mGetRendererFiles() const;

    // The process-wide finder.
    static twDLLMgrBase& Finder();

private:
    static bool Accept(tDLLRecord* record, void* user);

    tEnumCallback fCallback = nullptr;
    void* fCallbackUser = nullptr;
};
