/*
 * Opens a window or the whole screen for drawing, keeps a front and a back surface, and shows the
 * back one by having a tDDDisplay present it. The three public openings only choose arguments for
 * mOpen, which closes what was open, changes the mode if needed, builds the surfaces and then
 * lifts the pause. Two members steer the rest: fFlags says what kind of opening is active, and a
 * fPauseCount above zero refuses swaps and copies. mClose undoes an opening in reverse order and
 * ends in mReset, so the same manager can be opened again.
 */
#include "CORE/vxr3d/glsurface/DDSurfMgr.h"

#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "CORE/vxr3d/glsurface/SurfacePresent.h"
#include "CORE/vxr3d/glsurface/SystemPalette.h"
#include "platform/Window.h"

#include <cstdarg>
#include <cstdio>
#include <new>

namespace {

constexpr uint32_t kExclusive = 1u << 0;
constexpr uint32_t kFlipping = 1u << 3;
// Set only once the buffers exist and cleared first in mClose; without it mPause and
// mOnWindowEvent do nothing.
constexpr uint32_t kActive = 1u << 4;
constexpr uint32_t kCoopExclusiveFullScreen = 0x11;
constexpr uint32_t kCoopNormal = 8;
constexpr const char* kModule = "glsurface\\tDDSurfMgr";

// The destructor clears this, so a Get after the manager is gone makes a new one instead of
// handing out a dead pointer.
tDDSurfMgr* gDDSurfMgr = nullptr;

}  // namespace

// The threshold is worked out in 64 bits so that the product of the sides cannot overflow an int.
// A 64x32 surface gives 2048 / 32 = 64 pixels.
tDDSurface::tDDSurface(const tGLPixFmt& format, int width, int height)
    : tGLSurfMgrSurf(format, width, height),
      fFillThreshold(int64_t{width} * height / 32)
{
    if (format.mIsPalettized())
        mSetPaletteEntries(0, kGLPaletteSize, SystemPalette());
}

// Clips to the surface first, then picks between the fast row fill here and the base class's fill.
// A null rect means the whole surface; a rect wholly outside it draws nothing and returns false.
bool tDDSurface::mFillRect(uint32_t pixel, const tGLRect* rect)
{
    tGLRect area = rect ? rect->mIntersect(fBounds) : fBounds;
    if (area.mIsEmpty())
        return false;
    // An area exactly at the threshold takes the fast path, since only smaller ones are sent to
    // the base.
    if (area.mWidth() * area.mHeight() < fFillThreshold || !mOwnedBits())
        return tGLSurface::mFillRect(pixel, &area);
    // The platform's colour fill: whole rows of 16-bit pixels at once where it can.
    if (mGetPixFmt()->mGetBitsPerPixel() != 16 || !mLock())
        return tGLSurface::mFillRect(pixel, &area);
    ++fPlatformFills;
    for (int32_t y = area.fTop; y < area.fBottom; ++y) {
        // The pitch is added before the cast to uint16_t, because it counts in the units of
        // mGetBits() and not in pixels.
        auto* row = reinterpret_cast<uint16_t*>(mGetBits() + static_cast<ptrdiff_t>(y) * mGetPitch());
        std::fill(row + area.fLeft, row + area.fRight, static_cast<uint16_t>(pixel));
    }
    mUnlock();
    return true;
}

// The display matters only to the call that creates the manager; later calls get the existing one
// whatever they pass. The manager keeps a reference to the display, which therefore has to outlive
// it.
tDDSurfMgr* tDDSurfMgr::Get(tDDDisplay* display)
{
    if (!gDDSurfMgr)
        gDDSurfMgr = new tDDSurfMgr(display ? *display : SystemDDDisplay());
    gDDSurfMgr->mAddRef();
    return gDDSurfMgr;
}

tDDSurfMgr* GetDDSurfMgr()
{
    return tDDSurfMgr::Get();
}

tDDSurfMgr::tDDSurfMgr(tDDDisplay& display) : fDisplay(display)
{
    mReset();
}

tDDSurfMgr::~tDDSurfMgr()
{
    mClose();
    if (gDDSurfMgr == this)
        gDDSurfMgr = nullptr;
}

// Forgets all state without freeing or restoring anything, so mClose must have released the
// surfaces, the mode and the window before calling it. fError is left alone.
void tDDSurfMgr::mReset()
{
    fErrLocation[0] = fErrMessage[0] = fErrName[0] = 0;
    fFlags = 0;
    fFront = fBack = nullptr;
    fWidth = fHeight = 0;
    fBackBufferCount = 0;
    fCoopLevel = 0;
    fModeChanged = false;
    fBitsPerPixel = fModeWidth = fModeHeight = 0;
    fDDPalette.clear();
    fDDPaletteFlags.clear();
    // A manager that is not open counts as paused. mOpen's closing mPause(false) takes this 1 down
    // to 0.
    fPauseCount = 1;
    fWindow = nullptr;
}

// Returning false for a failure lets callers report and leave in one return statement. It fills
// only the texts; fError is set separately by the callers. A result of 0 leaves the earlier texts
// in place.
bool tDDSurfMgr::mRecordError(tHResult hr, int line, const char* format, ...)
{
    if (hr == 0)
        return true;
    std::snprintf(fErrLocation, sizeof fErrLocation, "Line: %5d, Module: %s", line, kModule);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(fErrMessage, sizeof fErrMessage, format, arguments);
    va_end(arguments);
    std::snprintf(fErrName, sizeof fErrName, "%s", DDErrorName(hr));
    return false;
}

// Needs no opening. A callback that returns false ends the listing early, which still counts as
// success; only a failed mode query returns false.
bool tDDSurfMgr::mEnumDispModes(tDispModeCallback callback, void* user)
{
    std::vector<tDDMode> modes;
    if (!fDisplay.mListModes(modes))
        return mRecordError(nDDErr::kGeneric, 189,
                            "tDDSurfMgr::mEnumDispModes(): IDirectDraw2::EnumDisplayModes() failed");
    for (const tDDMode& mode : modes) {
        // Palettized modes pass at whatever depth, while others must be RGB with at least 8 bits,
        // so a 4-bit RGB mode is dropped.
        if (!mode.fPalettized && !(mode.fRGB && mode.fBitsPerPixel >= 8))
            continue;
        if (!callback(mode.fWidth, mode.fHeight, mode.fBitsPerPixel, user))
            break;
    }
    return true;
}

bool tDDSurfMgr::mOpenFullScreen(int bitsPerPixel, int width, int height, tGLWindowHandle window, tGLWindowHandle,
                                 int backBuffers)
{
    return mOpen(bitsPerPixel, width, height, width, height, true, true, backBuffers, window);
}

// Exclusive but not flipping: the display changes mode, yet mSwapBuffers goes through
// mCopyToFront. Mind the order of the sizes, as this method takes the mode first and mOpen takes
// the back buffer first.
bool tDDSurfMgr::mOpenModeWindow(int bitsPerPixel, int modeWidth, int modeHeight, int width, int height,
                                 tGLWindowHandle window, tGLWindowHandle)
{
    return mOpen(bitsPerPixel, width, height, modeWidth, modeHeight, true, false, 1, window);
}

// The desktop size is passed on as the mode size, but without kExclusive no mode is set and
// mInitBuffers sizes the front surface from the client area.
bool tDDSurfMgr::mOpenWindowed(int bitsPerPixel, int width, int height, tGLWindowHandle window, tGLWindowHandle)
{
    tDDMode desktop;
    fDisplay.mDesktopMode(desktop);
    return mOpen(bitsPerPixel, width, height, desktop.fWidth, desktop.fHeight, false, false, 1, window);
}

// Shared by all three openings. Whatever was open is closed first, even if the new opening then
// fails, and each later failure goes back through mClose so that nothing stays half open.
bool tDDSurfMgr::mOpen(int bits, int width, int height, int modeWidth, int modeHeight, bool exclusive, bool flipping,
                       int buffers, tGLWindowHandle window)
{
    mClose();
    // Checked before fWindow is stored, so a refused handle is never watched or used by a later
    // mClose.
    if (!fDisplay.mIsWindow(window)) {
        fError = kSurfMgrInvalidArgument;
        return false;
    }
    fWidth = width;
    fHeight = height;
    fBitsPerPixel = bits;
    fModeWidth = modeWidth;
    fModeHeight = modeHeight;
    fFlags = (exclusive ? kExclusive : 0) | (flipping ? kFlipping : 0);
    fWindow = window;
    fDisplay.mWatch(window, this);
    fCoopLevel = exclusive ? kCoopExclusiveFullScreen : kCoopNormal;
    // Only an exclusive opening changes the display; a windowed one keeps the
    // desktop's mode and converts at present.
    if (exclusive) {
        tDDMode desktop;
        fDisplay.mDesktopMode(desktop);
        // If the desktop already has the wanted depth and size, no mode is set, fModeChanged stays
        // false and closing has nothing to restore.
        if ((desktop.fBitsPerPixel != bits || desktop.fWidth != modeWidth || desktop.fHeight != modeHeight) &&
            !mSetDisplayMode(modeWidth, modeHeight, bits)) {
            int error = fError;
            mClose();
            fError = error;
            return false;
        }
    }
    if (!mInitBuffers(buffers)) {
        int error = fError;
        mClose();
        fError = error;
        return false;
    }
    fError = kSurfMgrOK;
    // Must come before mPause(false), which refuses to act without kActive and would leave the new
    // opening paused.
    fFlags |= kActive;
    mPause(false);
    return true;
}

// Chooses the back buffer count, sizes and creates both surfaces, and fills the palette of an
// 8-bit display. On failure it may leave surfaces behind for mOpen's mClose to release.
bool tDDSurfMgr::mInitBuffers(int buffers)
{
    // Preset so that the early returns below that set no error of their own report a platform
    // failure.
    fError = kSurfMgrPlatformFailed;
    tGLPixFmt backFormat;
    if (!BackSurfaceFormat(fBitsPerPixel, backFormat)) {
        fError = kSurfMgrDepthNotSupported;
        return mRecordError(nDDErr::kInvalidParams, 1102,
                            "tDDSurfMgr::mInitBuffers(): Failed to create primary surface\n");
    }
    int32_t frontWidth = fModeWidth, frontHeight = fModeHeight;
    if (fFlags & kFlipping) {
        int wanted = buffers < 1 ? 1 : buffers;
        int allowed = fDisplay.mMaxBackBuffers();
        fBackBufferCount = 0;
        // Tries fewer and fewer buffers until the display accepts: with 2 wanted and 1 allowed, 2
        // is refused and 1 is taken. It fails only if not even one is allowed. The result is just
        // a count; a single fBack is made in any case.
        for (int count = wanted; count >= 1; --count) {
            if (count <= allowed) {
                fBackBufferCount = count;
                break;
            }
        }
        if (fBackBufferCount == 0)
            return mRecordError(nDDErr::kGeneric, 1102,
                                "tDDSurfMgr::mInitBuffers(): Failed to create primary surface\n");
    } else {
        fBackBufferCount = 0;
        if (!(fFlags & kExclusive))
            fDisplay.mClientSize(fWindow, frontWidth, frontHeight);
    }
    bool palettized = fDisplay.mFrontIsPalettized();
    tGLPixFmt frontFormat = palettized ? tGLPixFmt(kPixFmtPal8) : tGLPixFmt(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    // A client area can be empty, so each side is raised to at least 1 pixel.
    fFront =
        new (std::nothrow) tDDSurface(frontFormat, frontWidth > 0 ? frontWidth : 1, frontHeight > 0 ? frontHeight : 1);
    fBack = new (std::nothrow) tDDSurface(backFormat, fWidth, fHeight);
    if (!fFront || !fBack) {
        mReleaseBuffers();
        fError = kSurfMgrOutOfMemory;
        return false;
    }
    // The nothrow new above covers only the object; its pixels are checked here on their own.
    if (!fFront->mOwnedBits())
        return mRecordError(nDDErr::kOutOfMemory, 1130, "tDDSurfMgr::mInitBuffers(): Failed to create front surface");
    if (!fBack->mOwnedBits())
        return mRecordError(nDDErr::kOutOfMemory, 1195,
                            "tD3DMgr::mInitD3DDevice(): Could not create back buffer\nin system memory");
    if (palettized) {
        // The display's palette from the system palette: exclusive keeps only the two
        // ends, a window the twenty static colours.
        const tGLColor* system = SystemPalette();
        fDDPalette.assign(system, system + kGLPaletteSize);
        fDDPaletteFlags.assign(kGLPaletteSize, kPaletteReserved);
        for (int i = 0; i < kGLPaletteSize; ++i) {
            // In a window, entries 0 to 9 and 246 to 255 are fixed, ten at each end.
            bool fixed = (fFlags & kExclusive) ? (i == 0 || i == 255) : (i < 10 || i >= 246);
            fDDPaletteFlags[i] = fixed ? kPaletteReadOnly : kPaletteReserved;
        }
        fFront->mSetPaletteEntries(0, kGLPaletteSize, fDDPalette.data());
        if (fBack->mGetPalette())
            fBack->mSetPaletteEntries(0, kGLPaletteSize, fDDPalette.data());
    }
    fError = kSurfMgrOK;
    return true;
}

bool tDDSurfMgr::mSetDisplayMode(int width, int height, int bits)
{
    // Exactly 8 bits asks for a palettized mode; every other depth asks for RGB.
    tDDMode mode{width, height, bits, bits == 8, bits != 8};
    if (!fDisplay.mSetMode(fWindow, mode)) {
        fError = kSurfMgrPlatformFailed;
        return mRecordError(nDDErr::kInvalidMode, 979,
                            "tDDSurfMgr::mSetDisplayMode(): Unable to set display mode to %dx%dx%dx", width, height,
                            bits);
    }
    fModeChanged = true;
    return true;
}

// Also returns false when there was nothing to restore. The flag is cleared before the platform
// call, so a failed restore is not tried again.
bool tDDSurfMgr::mRestoreDisplayMode()
{
    if (!fModeChanged)
        return false;
    fModeChanged = false;
    if (!fDisplay.mRestoreMode(fWindow))
        return mRecordError(nDDErr::kGeneric, 1038,
                            "tDDSurfMgr::mRestoreDisplayMode(): Could not restore display mode");
    return true;
}

void tDDSurfMgr::mReleaseBuffers()
{
    if (fFront) {
        fFront->mRelease();
        fFront = nullptr;
    }
    if (fBack) {
        fBack->mRelease();
        fBack = nullptr;
    }
}

// Harmless when nothing is open. The mode and the window are dealt with before mReset, which
// clears fModeChanged and fWindow.
void tDDSurfMgr::mClose()
{
    fFlags &= ~kActive;
    mReleaseBuffers();
    mRestoreDisplayMode();
    if (fWindow) {
        fDisplay.mWatch(fWindow, nullptr);
        fDisplay.mSetCursorVisible(true);
    }
    mReset();
}

// A flipping opening presents the whole back surface itself, while the others hand over to
// mCopyToFront. Both stretch to the current client area: a 64x48 back buffer in a 640x480 client
// is enlarged ten times. A refusal because of the pause leaves fError unchanged.
bool tDDSurfMgr::mSwapBuffers(bool wait)
{
    if (fPauseCount > 0)
        return false;
    if (!fFront || !fBack) {
        fError = kSurfMgrNotOpen;
        return false;
    }
    if (fFlags & kFlipping) {
        int32_t width = fModeWidth, height = fModeHeight;
        fDisplay.mClientSize(fWindow, width, height);
        if (!fDisplay.mPresent(fWindow, fBack, *fBack->mGetBounds(), {0, 0, width, height})) {
            fError = kSurfMgrPlatformFailed;
            return mRecordError(nDDErr::kGeneric, 401, "tDDSurfMgr::mSwapBuffers(): DirectDraw flip failure");
        }
        fError = kSurfMgrOK;
        return true;
    }
    int32_t width = 0, height = 0;
    fDisplay.mClientSize(fWindow, width, height);
    tGLRect destination{0, 0, width, height};
    tGLRect source{0, 0, fWidth, fHeight};
    return mCopyToFront(&destination, &source, fBack, wait);
}

bool tDDSurfMgr::mReserved13()
{
    fError = kSurfMgrOK;
    return true;
}

bool tDDSurfMgr::mReserved15()
{
    fError = kSurfMgrOK;
    return true;
}

// Null arguments have defaults: the back surface, that surface's full bounds, and a destination
// equal to the source rectangle. A surface without a native surface, such as one made with
// platformMemory false, is refused.
bool tDDSurfMgr::mCopyToFront(const tGLRect* destination, const tGLRect* source, tGLSurface* surface, int)
{
    if (fPauseCount > 0)
        return false;
    if (!fFront) {
        fError = kSurfMgrNotOpen;
        return false;
    }
    if (!surface)
        surface = fBack;
    if (!surface || !surface->mGetNativeSurface()) {
        fError = kSurfMgrNoPlatformObject;
        return false;
    }
    tGLRect from = source ? *source : *surface->mGetBounds();
    tGLRect to = destination ? *destination : from;
    if (!fDisplay.mPresent(fWindow, surface, from, to)) {
        fError = kSurfMgrPlatformFailed;
        return mRecordError(nDDErr::kGeneric, 535, "tDDSurfMgr::mCopyToFront(): DirectDraw BitBlt() failure");
    }
    fError = kSurfMgrOK;
    return true;
}

// Without platformMemory the base class makes the surface. Otherwise the width is checked before
// the height, so a 0x0 request reports the width. The caller releases the result.
tGLSurface* tDDSurfMgr::mCreateSurface(const tGLPixFmt* format, int width, int height, bool platformMemory)
{
    if (!platformMemory)
        return tGLSurfMgr::mCreateSurface(format, width, height, false);
    if (width <= 0) {
        fError = kSurfMgrWidthZero;
        return nullptr;
    }
    if (height <= 0) {
        fError = kSurfMgrHeightZero;
        return nullptr;
    }
    if (!format || !format->mIsValid()) {
        fError = kSurfMgrCannotCreate;
        return nullptr;
    }
    auto* surface = new (std::nothrow) tDDSurface(*format, width, height);
    if (!surface || !surface->mOwnedBits()) {
        if (surface)
            surface->mRelease();
        mRecordError(nDDErr::kOutOfMemory, 627, "tDDSurfMgr::mCreateSurface(): Could not create surface");
        fError = kSurfMgrCannotCreate;
        return nullptr;
    }
    fError = kSurfMgrOK;
    return surface;
}

// Pauses nest: two calls with true need two with false. Only the step from 0 to 1 shows the cursor
// and paints, and only the step from 1 to 0 hides it again, in a flipping opening.
bool tDDSurfMgr::mPause(bool on)
{
    if (!(fFlags & kActive))
        return false;
    if (on) {
        if (++fPauseCount == 1) {
            fDisplay.mSetCursorVisible(true);
            fDisplay.mPaintPaused(fWindow);
        }
        return true;
    }
    if (--fPauseCount < 0) {
        // A resume too many is put back to 0, so that the next pause still counts as the first.
        fPauseCount = 0;
        return false;
    }
    if (fPauseCount == 0 && (fFlags & kFlipping))
        fDisplay.mSetCursorVisible(false);
    return true;
}

// Activation is passed on even after it has changed the pause, since the application may need it
// too. A paint is claimed only while paused, when the paused picture has to be drawn again.
bool tDDSurfMgr::mOnWindowEvent(const nPlatform::tWindowEvent& event)
{
    if (!(fFlags & kActive))
        return false;
    switch (event.fKind) {
    case nPlatform::tWindowEventKind::kActivate:
        if (nSurface::QueryInstanceSettings())
            mPause(!event.fActive);
        return false;
    case nPlatform::tWindowEventKind::kPaint:
        if (fPauseCount > 0) {
            fDisplay.mPaintPaused(fWindow);
            return true;
        }
        return false;
    default:
        return false;
    }
}
