/*
 * Holds one CPU back surface and copies it into a window. Both working open calls close first,
 * check the window, make the back surface and store the window last, after which mSwapBuffers and
 * mCopyToFront can present. When the asked mode size differs from the desktop's, the mode is
 * changed through gOSDisplayMgr, and mClose hands it back. Get shares one manager, kept in
 * gGDISurfMgr until the destructor clears it.
 */
#include "CORE/vxr3d/glsurface/GDISurfMgr.h"

#include "CORE/vxr3d/glsurface/DisplayMgr.h"
#include "CORE/vxr3d/glsurface/SurfacePresent.h"
#include "CORE/vxr3d/glsurface/SystemPalette.h"
#include "platform/Window.h"

#include <new>

namespace {
tGDISurfMgr* gGDISurfMgr = nullptr;

bool IsWindow(tGLWindowHandle handle)
{
    return handle && WindowOf(handle)->IsOpen();
}
}  // namespace

tGDISurface::tGDISurface(const tGLPixFmt& format, int width, int height) : tGLSurfMgrSurf(format, width, height)
{
    if (format.mIsPalettized())
        mSetPaletteEntries(0, kGLPaletteSize, SystemPalette());
}

bool tGDISurface::mLock()
{
    // Without pixels the lock is refused before the base class can count it.
    if (!mOwnedBits())
        return false;
    return tGLSurfMgrSurf::mLock();
}

tGDISurfMgr* tGDISurfMgr::Get()
{
    if (!gGDISurfMgr)
        gGDISurfMgr = new tGDISurfMgr;
    gGDISurfMgr->mAddRef();
    return gGDISurfMgr;
}

tGDISurfMgr* GetGDISurfMgr()
{
    return tGDISurfMgr::Get();
}

tGDISurfMgr::~tGDISurfMgr()
{
    mClose();
    // Clearing the pointer makes a later Get build a new manager instead of handing out a
    // destroyed one.
    if (gGDISurfMgr == this)
        gGDISurfMgr = nullptr;
}

bool tGDISurfMgr::mEnumDispModes(tDispModeCallback callback, void* user)
{
    // mForEachMode fails on an empty list, so the list is filled first. It stays cached until the
    // next mReset, which mClose calls.
    if (!gOSDisplayMgr->mEnumerate())
        return false;
    return gOSDisplayMgr->mForEachMode(callback, user);
}

bool tGDISurfMgr::mOpenFullScreen(int, int, int, tGLWindowHandle, tGLWindowHandle, int)
{
    fError = kSurfMgrNotSupported;
    return false;
}

bool tGDISurfMgr::mOpenModeWindow(int bitsPerPixel, int modeWidth, int modeHeight, int width, int height,
                                  tGLWindowHandle window, tGLWindowHandle)
{
    // Closing first undoes any earlier mode change before the desktop mode is read below. It also
    // means that an open which fails on its window still ends the previous session.
    mClose();
    if (!IsWindow(window)) {
        fError = kSurfMgrInvalidArgument;
        return false;
    }
    nPlatform::tDisplayMode desktop;
    nPlatform::DesktopDisplayMode(desktop);
    // A mode of the desktop's size needs no switch, whatever depth was asked for. Otherwise the
    // asked depth is tried first and the desktop's second: 1024x768 at 16 bits on a larger 32-bit
    // desktop tries 1024x768x16, then 1024x768x32.
    if (desktop.fWidth != modeWidth || desktop.fHeight != modeHeight) {
        if (!gOSDisplayMgr->mEnumerate() || (!gOSDisplayMgr->mSetMode(modeWidth, modeHeight, bitsPerPixel) &&
                                             !gOSDisplayMgr->mSetMode(modeWidth, modeHeight, desktop.fBitsPerPixel))) {
            fError = kSurfMgrNotSupported;
            return false;
        }
    }
    if (!mCreateBackSurface(bitsPerPixel, width, height)) {
        // The display mode may have changed by now, so mClose is needed to put it back; the error
        // is set aside so that the caller reads why the surface failed.
        int error = fError;
        mClose();
        fError = error;
        return false;
    }
    fWindow = window;
    fError = kSurfMgrOK;
    return true;
}

bool tGDISurfMgr::mOpenWindowed(int bitsPerPixel, int width, int height, tGLWindowHandle window, tGLWindowHandle)
{
    mClose();
    if (!IsWindow(window)) {
        fError = kSurfMgrInvalidArgument;
        return false;
    }
    if (!mCreateBackSurface(bitsPerPixel, width, height))
        return false;
    fWindow = window;
    fError = kSurfMgrOK;
    return true;
}

bool tGDISurfMgr::mCreateBackSurface(int bitsPerPixel, int width, int height)
{
    tGLPixFmt format;
    if (!BackSurfaceFormat(bitsPerPixel, format)) {
        fError = kSurfMgrDepthNotSupported;
        return false;
    }
    fBackSurface = mCreateSurface(&format, width, height, true);
    if (!fBackSurface) {
        int error = fError;
        mClose();
        fError = error;
        return false;
    }
    return true;
}

// Also works on a manager that was never opened: a null back surface is skipped, and mReset
// touches the display only after a mode change. The surface loses just this manager's reference,
// so another holder can keep it alive.
void tGDISurfMgr::mClose()
{
    fWindow = nullptr;
    if (fBackSurface) {
        fBackSurface->mRelease();
        fBackSurface = nullptr;
    }
    gOSDisplayMgr->mReset();
}

bool tGDISurfMgr::mSwapBuffers(bool)
{
    if (!fBackSurface) {
        fError = kSurfMgrNotOpen;
        return false;
    }
    // While a lock is held the pixels may be half drawn, so nothing is presented until the count
    // is back at zero.
    if (fBackSurface->mGetLockCount() >= 1)
        return false;
    if (!fBackSurface->mGetNativeSurface()) {
        fError = kSurfMgrNoPlatformObject;
        return false;
    }
    // Source and destination are the same rectangle, so a swap keeps the surface's own size
    // whatever the window's is.
    tGLRect all = *fBackSurface->mGetBounds();
    return CopySurfaceToWindow(WindowOf(fWindow), fBackSurface, all, all);
}

bool tGDISurfMgr::mCopyToFront(const tGLRect* destination, const tGLRect* source, tGLSurface* surface, int)
{
    if (!surface)
        surface = fBackSurface;
    if (!surface) {
        fError = kSurfMgrNotOpen;
        return false;
    }
    if (surface->mGetLockCount() >= 1)
        return false;
    if (!surface->mGetNativeSurface()) {
        fError = kSurfMgrNoPlatformObject;
        return false;
    }
    if (!destination || !source || !IsWindow(fWindow))
        return false;
    tGLRect to = *destination;
    if (to.mWidth() == source->mWidth() && to.mHeight() == source->mHeight()) {
        // Equal sizes: a one-to-one copy, cut to what the source holds.
        tGLRect from = source->mIntersect(*surface->mGetBounds());
        // The destination moves by as much as was cut from the source's left and top. With a 32x24
        // surface, source (-4,0)-(28,24) and destination (10,10)-(42,34), the source becomes
        // (0,0)-(28,24) and the destination (14,10)-(42,34).
        to.fLeft += from.fLeft - source->fLeft;
        to.fTop += from.fTop - source->fTop;
        to.fRight = to.fLeft + static_cast<int32_t>(from.mWidth());
        to.fBottom = to.fTop + static_cast<int32_t>(from.mHeight());
        return !from.mIsEmpty() && CopySurfaceToWindow(WindowOf(fWindow), surface, from, to);
    }
    // Sizes differ, so the rectangles go on uncut: trimming only the source would change the
    // scale.
    return CopySurfaceToWindow(WindowOf(fWindow), surface, *source, to);
}

tGLSurface* tGDISurfMgr::mCreateSurface(const tGLPixFmt* format, int width, int height, bool platformMemory)
{
    if (!platformMemory)
        return tGLSurfMgr::mCreateSurface(format, width, height, false);
    if (!format) {
        fError = kSurfMgrCannotCreate;
        return nullptr;
    }
    uint32_t bits = format->mGetBitsPerPixel();
    int32_t code = format->mGetCode();
    // One format is allowed for each depth: at 16 bits RGB555 passes, while RGB565 fails although
    // its depth is the same.
    bool matches = (bits == 8 && code == kPixFmtPal8) || (bits == 16 && code == kPixFmtRGB555) ||
                   (bits == 24 && code == kPixFmtRGB888) || (bits == 32 && code == kPixFmtXRGB8888);
    if (!matches) {
        fError = kSurfMgrCannotCreate;
        return nullptr;
    }
    if (width <= 0) {
        fError = kSurfMgrWidthZero;
        return nullptr;
    }
    if (height <= 0) {
        fError = kSurfMgrHeightZero;
        return nullptr;
    }
    auto* surface = new (std::nothrow) tGDISurface(*format, width, height);
    if (!surface) {
        fError = kSurfMgrOutOfMemory;
        return nullptr;
    }
    // The object can exist without its pixels; it is then given up through its reference count,
    // not deleted directly.
    if (!surface->mOwnedBits()) {
        surface->mRelease();
        fError = kSurfMgrCannotCreate;
        return nullptr;
    }
    fError = kSurfMgrOK;
    return surface;
}
