#pragma once
// The window manager that stands in for DirectDraw: full screen at a display mode with
// a flipping chain, or a window that the back buffer is copied into. Surfaces are CPU
// surfaces presented through the platform window (converted and stretched at present);
// they are never lost here. While the window is inactive (and the application allows
// pausing) drawing and presenting stop and the window shows "Paused" white on black.
// The platform is reached through tDDDisplay, which tests replace by a fake (several
// back buffers refused, an 8-bit display). Platform failures leave three 512-character
// texts (location, message, error name) and error 2; the other errors are those of
// tSurfMgrError. Main thread only.
#include "CORE/vxr3d/d3d/DXErrors.h"
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nPlatform {
struct tWindowEvent;
}

// A display pixel format: palettized or RGB with its depth.
struct tDDMode {
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fBitsPerPixel = 0;
    bool fPalettized = false;
    bool fRGB = true;
};

class tDDSurfMgr;

// What the manager asks of the platform.
class tDDDisplay {
public:
    virtual ~tDDDisplay() = default;
    virtual bool mIsWindow(tGLWindowHandle window) = 0;
    virtual bool mClientSize(tGLWindowHandle window, int32_t& width, int32_t& height) = 0;
    virtual bool mDesktopMode(tDDMode& mode) = 0;
    virtual bool mListModes(std::vector<tDDMode>& modes) = 0;
    // Full screen at the mode, and back to the desktop.
    virtual bool mSetMode(tGLWindowHandle window, const tDDMode& mode) = 0;
    virtual bool mRestoreMode(tGLWindowHandle window) = 0;
    // Back buffers a flipping chain may have.
    virtual int mMaxBackBuffers() = 0;
    // True for an 8-bit display (only a fake has one).
    virtual bool mFrontIsPalettized() = 0;
    virtual bool mPresent(tGLWindowHandle window, tGLSurface* surface, const tGLRect& source,
                          const tGLRect& destination) = 0;
    // Black client area with "Paused" in white, centred by its extent.
    virtual bool mPaintPaused(tGLWindowHandle window) = 0;
    // Routes the window's events to the manager (null: no longer).
    virtual void mWatch(tGLWindowHandle window, tDDSurfMgr* manager) = 0;
    virtual void mSetCursorVisible(bool visible) = 0;
};

// The platform window and display through SDL.
tDDDisplay& SystemDDDisplay();

// A surface the manager created: CPU pixels that stand for a platform surface, with
// the platform's fill for areas of at least 1/32 of the surface.
class tDDSurface : public tGLSurfMgrSurf {
public:
    tDDSurface(const tGLPixFmt& format, int width, int height);

    void* mGetNativeSurface() override { return mOwnedBits() ? this : nullptr; }
    bool mIsVideoMemory() override { return false; }
    bool mFillRect(uint32_t pixel, const tGLRect* rect) override;

    int64_t mFillThreshold() const { return fFillThreshold; }
    // Fills done by the platform's fill (not the generic one of the surface base).
    int mPlatformFills() const { return fPlatformFills; }

private:
    int64_t fFillThreshold = 0;
    int fPlatformFills = 0;
};

// Palette entry flags of an 8-bit display.
constexpr uint8_t kPaletteReserved = 0x01;
constexpr uint8_t kPaletteReadOnly = 0x40;

class tDDSurfMgr : public tGLSurfMgr {
public:
    static constexpr int kTextSize = 512;

    bool mEnumDispModes(tDispModeCallback callback, void* user) override;
    bool mOpenFullScreen(int bitsPerPixel, int width, int height, tGLWindowHandle window, tGLWindowHandle secondary,
                         int backBuffers) override;
    bool mOpenModeWindow(int bitsPerPixel, int modeWidth, int modeHeight, int width, int height, tGLWindowHandle window,
                         tGLWindowHandle secondary) override;
    bool mOpenWindowed(int bitsPerPixel, int width, int height, tGLWindowHandle window,
                       tGLWindowHandle secondary) override;
    void mClose() override;
    tGLSurface* mGetFrontSurface() override { return fFront; }
    tGLSurface* mGetBackSurface() override { return fBack; }
    bool mSwapBuffers(bool wait) override;
    bool mReserved13() override;
    bool mCopyToFront(const tGLRect* destination, const tGLRect* source, tGLSurface* surface, int flag) override;
    bool mReserved15() override;
    tGLSurface* mCreateSurface(const tGLPixFmt* format, int width, int height, bool platformMemory) override;

    // The window procedure the manager puts in front of the application's: true when
    // the event is handled here.
    bool mOnWindowEvent(const nPlatform::tWindowEvent& event);
    bool mPause(bool on);

    bool mIsPaused() const { return fPauseCount > 0; }
    int mBackBufferCount() const { return fBackBufferCount; }
    bool mModeChanged() const { return fModeChanged; }
    const char* mErrLocation() const { return fErrLocation; }
    const char* mErrMessage() const { return fErrMessage; }
    const char* mErrName() const { return fErrName; }
    // The 8-bit display's palette and its entry flags (empty unless one was made).
    const std::vector<tGLColor>& mDisplayPalette() const { return fDDPalette; }
    const std::vector<uint8_t>& mDisplayPaletteFlags() const { return fDDPaletteFlags; }

    // Records a failure of result hr at a line with a printf text; false (true for 0,
    // recording nothing). The texts are cut at 511 characters.
    bool mRecordError(tHResult hr, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));

    // The process's manager, with one more reference for the caller. The display is
    // the system's unless a test gives its own (before the manager exists).
    static tDDSurfMgr* Get(tDDDisplay* display = nullptr);

protected:
    ~tDDSurfMgr() override;

private:
    explicit tDDSurfMgr(tDDDisplay& display);
    bool mOpen(int bits, int width, int height, int modeWidth, int modeHeight, bool exclusive, bool flipping,
               int buffers, tGLWindowHandle window);
    bool mInitBuffers(int buffers);
    bool mSetDisplayMode(int width, int height, int bits);
    bool mRestoreDisplayMode();
    void mReleaseBuffers();
    void mReset();

    tDDDisplay& fDisplay;
    char fErrLocation[kTextSize];
    char fErrMessage[kTextSize];
    char fErrName[kTextSize];
    uint32_t fFlags = 0;
    tDDSurface* fFront = nullptr;
    tDDSurface* fBack = nullptr;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fBackBufferCount = 0;
    uint32_t fCoopLevel = 0;
    bool fModeChanged = false;
    int32_t fBitsPerPixel = 0;
    int32_t fModeWidth = 0;
    int32_t fModeHeight = 0;
    std::vector<tGLColor> fDDPalette;
    std::vector<uint8_t> fDDPaletteFlags;
    int32_t fPauseCount = 1;
    tGLWindowHandle fWindow = nullptr;
};

tDDSurfMgr* GetDDSurfMgr();
