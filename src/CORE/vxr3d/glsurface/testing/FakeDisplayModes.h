#pragma once
// Test double of the system's display modes: a list the test sets, a record of the
// modes applied and restored, and a channel byte written when a fault restores.
#include "CORE/vxr3d/glsurface/DisplayMgr.h"
#include "platform/WriteAll.h"

#include <vector>

class tFakeDisplayModes : public tDisplayModeBackEnd {
public:
    bool mList(std::vector<tDisplayModeEntry>& modes) override
    {
        ++fListCalls;
        modes = fModes;
        return !fModes.empty();
    }
    bool mApply(const tDisplayModeEntry& mode) override
    {
        fApplied.push_back(mode);
        fCurrent = mode;
        return fAccept;
    }
    bool mTest(const tDisplayModeEntry& mode) override { return mode.fBitsPerPixel != fRefusedDepth; }
    bool mRestore() override
    {
        ++fRestores;
        fCurrent = fDesktop;
        return true;
    }
    void mRestoreAfterFault() override
    {
        if (fFaultFd >= 0)
            (void)nPlatform::WriteAll(fFaultFd, "R");
    }

    std::vector<tDisplayModeEntry> fModes;
    std::vector<tDisplayModeEntry> fApplied;
    tDisplayModeEntry fDesktop{1280, 1024, 24};
    tDisplayModeEntry fCurrent{1280, 1024, 24};
    bool fAccept = true;
    int fRefusedDepth = -1;
    int fListCalls = 0;
    int fRestores = 0;
    int fFaultFd = -1;
};
