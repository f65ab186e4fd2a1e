/*
 * Lets a test read the order of the application's calls from one list of strings. Openings are
 * logged first and then checked against the accepted list, while frame calls are logged and
 * succeed. Hooks are kept by their setters and run in mEndFrame on the surface manager's back
 * surface, where a test can look at the drawn pixels through mBack.
 */
#pragma once
// Test support: a view for the 3D application's tests. It writes what is asked of it
// into a shared log ("windowed 1", "fullscreen 800x600 0", "begin", "end", "present",
// "device 0", "released"), accepts only the openings it is told to, calls the two
// overlay hooks with its back surface at the end of a frame (as the views do), and has
// a surface manager over a 16-bit memory surface.
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"

#include <memory>
#include <string>
#include <vector>

namespace nShellTest {

class tFakeSurfMgr : public tGLSurfMgr {
public:
    // The count starts at 1 for the view that holds this as a member, so balanced references do
    // not bring it to zero.
    tFakeSurfMgr(int width, int height) : fBack(tGLPixFmt(kPixFmtRGB565), width, height, 0x55) { fRefCount = 1; }

    bool mEnumDispModes(tDispModeCallback, void*) override { return false; }
    bool mOpenFullScreen(int, int, int, tGLWindowHandle, tGLWindowHandle, int) override { return true; }
    bool mOpenModeWindow(int, int, int, int, int, tGLWindowHandle, tGLWindowHandle) override { return true; }
    bool mOpenWindowed(int, int, int, tGLWindowHandle, tGLWindowHandle) override { return true; }
    // Front and back are the same surface, so drawing to one shows in the other.
    tGLSurface* mGetFrontSurface() override { return fBack.mGet(); }
    tGLSurface* mGetBackSurface() override { return fBack.mGet(); }
    bool mSwapBuffers(bool) override { return true; }
    bool mReserved13() override { return false; }
    bool mCopyToFront(const tGLRect*, const tGLRect*, tGLSurface*, int) override { return true; }
    bool mReserved15() override { return false; }
    void mDestroy() override {}

    nSurfaceTest::tMemorySurface fBack;
};

// Both flags must match: {true, false} accepts a windowed opening without depth and nothing else.
struct tOpening {
    bool fWindowed;
    bool fDepth;
};

class tFakeView : public tRecordingView3D {
public:
    // The log is borrowed and must outlive the view. With an empty accepted list every opening
    // fails.
    tFakeView(std::vector<std::string>* log, std::vector<tOpening> accepted, int width = 800, int height = 600)
        : fViewLog(log),
          fAccepted(std::move(accepted)),
          fManager(width, height)
    {
        // The base class gets the same list, so a release takes its place in order among the other
        // calls.
        fReleaseLog = log;
    }

    bool mOpenWindowed(void* window, void* secondary, const tGLRect* rect, bool depth) override
    {
        // Logged before the decision, so refused attempts show too; the base opens only when the
        // pair is accepted.
        fViewLog->push_back(std::string("windowed ") + (depth ? "1" : "0"));
        return Accepts(true, depth) && tRecordingView3D::mOpenWindowed(window, secondary, rect, depth);
    }
    bool mOpenFullScreen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect* rect,
                         bool depth) override
    {
        fViewLog->push_back("fullscreen " + std::to_string(width) + "x" + std::to_string(height) + " " +
                            (depth ? "1" : "0"));
        // The base's windowed opening serves full screen as well; the width and height reach only
        // the log.
        return Accepts(false, depth) && tRecordingView3D::mOpenWindowed(window, secondary, rect, depth);
    }
    void mSetDevice(int32_t index) override { fViewLog->push_back("device " + std::to_string(index)); }
    tViewFrameHook mSetBeginFrameHook(tViewFrameHook hook, void* user) override
    {
        // Kept here for mEndFrame and also passed to the base, whose result is what the caller
        // gets back.
        fBegin = hook;
        fBeginUser = user;
        return tRecordingView3D::mSetBeginFrameHook(hook, user);
    }
    tViewFrameHook mSetEndFrameHook(tViewFrameHook hook, void* user) override
    {
        fEnd = hook;
        fEndUser = user;
        return tRecordingView3D::mSetEndFrameHook(hook, user);
    }
    bool mBeginFrame() override
    {
        fViewLog->push_back("begin");
        return true;
    }
    bool mEndFrame() override
    {
        fViewLog->push_back("end");
        // The begin hook runs here, not in mBeginFrame, and ahead of the end hook. Either may be
        // null and is then skipped.
        if (fBegin)
            fBegin(fManager.mGetBackSurface(), fBeginUser);
        if (fEnd)
            fEnd(fManager.mGetBackSurface(), fEndUser);
        return true;
    }
    bool mPresent() override
    {
        fViewLog->push_back("present");
        return true;
    }
    tGLSurfMgr* mGetSurfaceManager() override { return &fManager; }

    nSurfaceTest::tMemorySurface& mBack() { return fManager.fBack; }

private:
    bool Accepts(bool windowed, bool depth) const
    {
        for (const tOpening& opening : fAccepted)
            if (opening.fWindowed == windowed && opening.fDepth == depth)
                return true;
        return false;
    }

    std::vector<std::string>* fViewLog;
    std::vector<tOpening> fAccepted;
    tFakeSurfMgr fManager;
    tViewFrameHook fBegin = nullptr;
    void* fBeginUser = nullptr;
    tViewFrameHook fEnd = nullptr;
    void* fEndUser = nullptr;
};

}  // namespace nShellTest
