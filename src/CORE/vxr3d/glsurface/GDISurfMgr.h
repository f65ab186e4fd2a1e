#pragma once
// The section-backed surface manager: the back surface is a CPU surface (a "DIB
// section") that the software view draws into, presented into the window through the
// platform window's frame, stretched when sizes differ. No full screen; a display mode
// change with a window goes through the process's display manager. A palettized
// surface starts with the system palette. Failures are false or null with mGetError
// set (tSurfMgrError); nothing throws. Main thread only.
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

// A surface over one section: its pixels are always reachable (a lock only counts).
class tGDISurface : public tGLSurfMgrSurf {
public:
    tGDISurface(const tGLPixFmt& format, int width, int height);

    // The section itself stands for its bitmap.
    void* mGetNativeSurface() override { return mOwnedBits() ? this : nullptr; }
    bool mLock() override;
};

class tGDISurfMgr : public tGLSurfMgr {
public:
    bool mEnumDispModes(tDispModeCallback callback, void* user) override;
    bool mOpenFullScreen(int bitsPerPixel, int width, int height, tGLWindowHandle window, tGLWindowHandle secondary,
                         int backBuffers) override;
    bool mOpenModeWindow(int bitsPerPixel, int modeWidth, int modeHeight, int width, int height, tGLWindowHandle window,
                         tGLWindowHandle secondary) override;
    bool mOpenWindowed(int bitsPerPixel, int width, int height, tGLWindowHandle window,
                       tGLWindowHandle secondary) override;
    void mClose() override;
    tGLSurface* mGetFrontSurface() override { return nullptr; }
    tGLSurface* mGetBackSurface() override { return fBackSurface; }
    bool mSwapBuffers(bool wait) override;
    bool mReserved13() override { return true; }
    bool mCopyToFront(const tGLRect* destination, const tGLRect* source, tGLSurface* surface, int flag) override;
    bool mReserved15() override { return true; }
    tGLSurface* mCreateSurface(const tGLPixFmt* format, int width, int height, bool platformMemory) override;

    // The process's manager, with one more reference for the caller.
    static tGDISurfMgr* Get();

protected:
    ~tGDISurfMgr() override;

private:
    tGDISurfMgr() = default;
    bool mCreateBackSurface(int bitsPerPixel, int width, int height);

    tGLSurface* fBackSurface = nullptr;
    tGLWindowHandle fWindow = nullptr;
};

tGDISurfMgr* GetGDISurfMgr();
