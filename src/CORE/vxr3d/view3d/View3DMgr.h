#pragma once
// The 3D-view manager part. Its start looks for the renderer plug-ins ("vxr3d_*" shared
// objects) in the program's folder, then in the folder "vxr3d" under the current
// folder; its stop lets them go. Loading and checking a plug-in is the renderer
// loader's work: this part only knows where they are.
#include <string>
#include <vector>

#include "Vantor/Base/Part/Part.h"

class tView3DMgr : public tPart {
public:
    static tView3DMgr* Instance() { return mFindKind<tView3DMgr>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tView3DMgr>(); }

    // Full paths of the plug-ins found by the start, program folder first, each folder
    // in name order.
    virtual const std::vector<std::string>& mGetRendererFiles() const = 0;

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};

class twView3DMgrDLL : public tView3DMgr {
public:
    static constexpr const char* kPrefix = "vxr3d_";
    static constexpr const char* kSuffix = ".so";
    static constexpr const char* kSubfolder = "vxr3d";

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override;
    void mStop() override;

    const std::vector<std::string>& mGetRendererFiles() const override { return fRendererFiles; }

    // The plug-in files in folder (names matched ignoring case), in name order.
    static std::vector<std::string> FindRenderers(const std::string& folder);

private:
    std::vector<std::string> fRendererFiles;
};
