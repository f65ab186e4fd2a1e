#pragma once
// The surface manager base: what connects a renderer to the display. A manager opens
// full screen, in a changed display mode or in a window, owns the front (visible) and
// back (drawing) surfaces, presents, copies surfaces to the screen, lists display modes
// and creates off-screen surfaces. Operations report false or null and leave the
// reason in mGetError (the tSurfMgrError codes); none throws.
//
// The virtual operations keep this order, which concrete managers rely on:
//   0 mDestroy, 1 mAddRef, 2 mReleaseToNull, 3 mRelease, 4 mGetError,
//   5 mEnumDispModes, 6 mOpenFullScreen, 7 mOpenModeWindow, 8 mOpenWindowed, 9 mClose,
//   10 mGetFrontSurface, 11 mGetBackSurface, 12 mSwapBuffers, 13 mReserved13,
//   14 mCopyToFront, 15 mReserved15, 16 mCreateSurface.
// A new manager has error 3 (not open) and no reference; concrete managers are
// process-wide singletons that take one reference per requester, and the last release
// destroys them. Every open first closes; a closed manager can be opened again.
#include "CORE/vxr3d/glsurface/GLSurface.h"

#include <cstdint>

enum tSurfMgrError : int32_t {
    kSurfMgrOK = 0,
    kSurfMgrPlatformFailed = 2,
    kSurfMgrNotOpen = 3,  // also: no back surface
    kSurfMgrOutOfMemory = 4,
    kSurfMgrNotSupported = 6,
    kSurfMgrCannotCreate = 7,  // also: a depth or format the manager cannot create
    kSurfMgrWidthZero = 8,
    kSurfMgrHeightZero = 9,
    kSurfMgrDepthNotSupported = 10,
    kSurfMgrInvalidArgument = 12,  // not a window, an invalid pixel format or size
    kSurfMgrNoPlatformObject = 13,
};

// The platform's window, opaque to the managers' interface.
using tGLWindowHandle = void*;

// Called with each display mode until it returns false.
using tDispModeCallback = bool (*)(int width, int height, int bitsPerPixel, void* user);

class tGLSurfMgr {
public:
    tGLSurfMgr() = default;
    tGLSurfMgr(const tGLSurfMgr&) = delete;
    tGLSurfMgr& operator=(const tGLSurfMgr&) = delete;

    // Frees the object; concrete managers also clear their singleton pointer.
    virtual void mDestroy();
    virtual int mAddRef();
    // mRelease, then null: a holder drops its reference and clears its pointer at once.
    virtual tGLSurfMgr* mReleaseToNull();
    // A count that would go below 0 stays 0 and destroys nothing; reaching 0 destroys.
    virtual int mRelease();
    virtual int mGetError() { return fError; }
    virtual bool mEnumDispModes(tDispModeCallback callback, void* user) = 0;
    // Exclusive full screen at that mode with a flipping chain.
    virtual bool mOpenFullScreen(int bitsPerPixel, int width, int height, tGLWindowHandle window,
                                 tGLWindowHandle secondary, int backBuffers) = 0;
    // Changes the display mode and shows a width × height back surface in the window.
    virtual bool mOpenModeWindow(int bitsPerPixel, int modeWidth, int modeHeight, int width, int height,
                                 tGLWindowHandle window, tGLWindowHandle secondary) = 0;
    // Draws into the window at the current display mode.
    virtual bool mOpenWindowed(int bitsPerPixel, int width, int height, tGLWindowHandle window,
                               tGLWindowHandle secondary) = 0;
    virtual void mClose() {}
    virtual tGLSurface* mGetFrontSurface() = 0;
    virtual tGLSurface* mGetBackSurface() = 0;
    virtual bool mSwapBuffers(bool wait) = 0;
    virtual bool mReserved13() = 0;
    // Copies source (a rectangle of surface, the back surface when null) to destination
    // on the screen, stretching where the manager can.
    virtual bool mCopyToFront(const tGLRect* destination, const tGLRect* source, tGLSurface* surface, int flag) = 0;
    virtual bool mReserved15() = 0;
    // A memory surface of format and size with one reference for the caller. Platform
    // memory is the concrete managers' (error 6 here); a null or invalid format or a
    // size that is not positive gives error 12, a failed allocation 4 (the surface) or
    // 2 (its pixels).
    virtual tGLSurface* mCreateSurface(const tGLPixFmt* format, int width, int height, bool platformMemory);

protected:
    // Destroyed through mDestroy.
    virtual ~tGLSurfMgr() = default;

    int32_t fError = kSurfMgrNotOpen;
    int32_t fRefCount = 0;
};
