// The window manager's platform: the platform window and SDL's display modes.
#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "CORE/vxr3d/glsurface/DDSurfMgr.h"
#include "CORE/vxr3d/glsurface/SurfacePresent.h"
#include "platform/FaultHandler.h"
#include "platform/TextRaster.h"
#include "platform/Window.h"

namespace {

tDDMode ModeOf(const nPlatform::tDisplayMode& mode)
{
    // The last two flags are opposites: an 8-bit mode sets the first, any other depth the second.
    return {mode.fWidth, mode.fHeight, mode.fBitsPerPixel, mode.fBitsPerPixel == 8, mode.fBitsPerPixel != 8};
}

// The size of the "Paused" text, in pixels.
constexpr int32_t kPausedTextSize = 16;

// Carries out the window manager's display requests on platform windows, checking in most calls
// that the handle is still an open window. Between calls it keeps only the opened font and the
// fault handler's slot.
class tSdlDDDisplay : public tDDDisplay {
public:
    // The null test comes first, so WindowOf is never given a null handle here.
    bool mIsWindow(tGLWindowHandle window) override { return window && WindowOf(window)->IsOpen(); }
    bool mClientSize(tGLWindowHandle window, int32_t& width, int32_t& height) override
    {
        return mIsWindow(window) && WindowOf(window)->GetClientSize(width, height);
    }
    bool mDesktopMode(tDDMode& mode) override
    {
        nPlatform::tDisplayMode desktop;
        if (!nPlatform::DesktopDisplayMode(desktop))
            return false;
        mode = ModeOf(desktop);
        return true;
    }
    bool mListModes(std::vector<tDDMode>& modes) override
    {
        // Emptied first, so entries from an earlier listing do not survive even when this one
        // fails.
        modes.clear();
        return nPlatform::ListDisplayModes([&](const nPlatform::tDisplayMode& mode) { modes.push_back(ModeOf(mode)); });
    }
    bool mSetMode(tGLWindowHandle window, const tDDMode& mode) override
    {
        if (!mIsWindow(window) ||
            !WindowOf(window)->SetFullScreen(true, {mode.fWidth, mode.fHeight, mode.fBitsPerPixel, 0}))
            return false;
        // Registered only once full screen has succeeded, and only if no slot is held: going from
        // one mode straight to another keeps the single registration.
        if (fFaultSlot < 0)
            fFaultSlot = nPlatform::AddFaultRestore(LeaveFullScreen, window);
        return true;
    }
    bool mRestoreMode(tGLWindowHandle window) override
    {
        // The slot is given up before the window is checked, so a window that has already closed
        // does not leave its handle with the fault handler. Resetting to -1 lets the next mSetMode
        // register again.
        nPlatform::RemoveFaultRestore(fFaultSlot);
        fFaultSlot = -1;
        return mIsWindow(window) && WindowOf(window)->SetFullScreen(false, {});
    }
    int mMaxBackBuffers() override { return 1; }
    bool mFrontIsPalettized() override { return false; }
    bool mPresent(tGLWindowHandle window, tGLSurface* surface, const tGLRect& source,
                  const tGLRect& destination) override
    {
        return mIsWindow(window) && CopySurfaceToWindow(WindowOf(window), surface, source, destination);
    }
    bool mPaintPaused(tGLWindowHandle window) override
    {
        if (!mIsWindow(window))
            return false;
        nPlatform::tWindow& w = *WindowOf(window);
        w.FillFrame(0x000000);
        // The font is opened at the first paused paint and kept. If none is found, the next paint
        // tries again.
        if (!fRaster.IsOpen()) {
            std::string font = nSurface::FindFontFileFor("DejaVu Sans", "Book");
            if (!font.empty())
                fRaster.Open(font, kPausedTextSize);
        }
        nPlatform::tCoverage text;
        int32_t width = 0, height = 0;
        // The text is optional: if any step fails, the black frame is still presented. It is
        // centred by halving the space left over, so text 60 wide in a 640 client area starts at x
        // = 290.
        if (fRaster.IsOpen() && fRaster.Render("Paused", text) && w.GetClientSize(width, height))
            w.DrawCoverage(text.fPixels.data(), text.fWidth, text.fWidth, text.fHeight, (width - text.fWidth) / 2,
                           (height - text.fHeight) / 2, 0xFFFFFF);
        return w.Present();
    }
    void mWatch(tGLWindowHandle window, tDDSurfMgr* manager) override
    {
        if (!mIsWindow(window))
            return;
        // The observer holds the bare manager pointer, so the manager must outlive the watch or
        // end it first by a call with null.
        if (manager)
            WindowOf(window)->SetObserver(
                [manager](const nPlatform::tWindowEvent& event) { return manager->mOnWindowEvent(event); });
        else
            WindowOf(window)->SetObserver(nullptr);
    }
    void mSetCursorVisible(bool visible) override { nPlatform::tWindow::SetCursorVisible(visible); }

private:
    // Best effort inside the fault handler: the window system's own call.
    static void LeaveFullScreen(void* window) { WindowOf(window)->SetFullScreen(false, {}); }

    nPlatform::tTextRaster fRaster;
    int fFaultSlot = -1;
};

}  // namespace

tDDDisplay& SystemDDDisplay()
{
    // Built at the first call and shared by all callers, who therefore share one font and one
    // fault slot.
    static tSdlDDDisplay display;
    return display;
}
