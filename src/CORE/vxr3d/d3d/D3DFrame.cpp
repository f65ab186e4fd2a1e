/*
 * Ties a GL context to a window and keeps the render size, screen rectangle and depth bits in step
 * with it. Initialisation opens the context and reads back what it really got; moving and resizing
 * then update the stored values, and presenting works only between a successful initialisation and
 * the teardown. Failed initialisations and the destructor share that teardown.
 */
#include "CORE/vxr3d/d3d/D3DFrame.h"

#include "platform/GLDevice.h"
#include "platform/Window.h"

tD3DFrame::~tD3DFrame()
{
    mDestroyObjects();
}

tHResult tD3DFrame::mInitialize(nPlatform::tWindow* window, const tD3DGuid*, const tD3DGuid* device,
                                const tD3DMode* mode, uint32_t flags, const tD3DDeviceDesc& desc)
{
    const bool fullScreen = (flags & kFlagFullScreen) != 0;
    if (!window || !device || (fullScreen && !mode))
        return kInvalidArgument;
    // Set before opening, because mDestroyObjects closes the device only when a window is
    // recorded; this way a failed start is closed too.
    fWindow = window;
    fFullScreen = fullScreen;
    const bool wantDepth = (flags & kFlagDepth) != 0 && (desc.fRasterCaps & tD3DDeviceDesc::kRasterZBufferlessHSR) == 0;
    nPlatform::tGLContextSpec spec;
    spec.fFullScreen = fullScreen;
    spec.fDepth = wantDepth;
    if (mode)
        spec.fMode = {mode->fWidth, mode->fHeight, mode->fBitsPerPixel, mode->fRefreshRate};
    if (!fDevice.Open(window, spec)) {
        mDestroyObjects();
        return kNoContext;
    }
    int32_t width = 0, height = 0;
    fDevice.DrawableSize(width, height);
    fRenderWidth = static_cast<uint32_t>(width);
    fRenderHeight = static_cast<uint32_t>(height);
    int32_t x = 0, y = 0;
    if (!fullScreen)
        fDevice.WindowPosition(window, x, y);
    // Full screen starts at 0, 0. A 640x480 client area at 100, 50 gives 100, 50, 740, 530.
    fScreenRect = {x, y, x + width, y + height};
    if (wantDepth) {
        fDepthBits = static_cast<uint32_t>(fDevice.DepthBits());
        // The context may come without the depth buffer that was asked for, so the real bit count
        // decides.
        if (fDepthBits == 0) {
            mDestroyObjects();
            return kNoDepthBuffer;
        }
    }
    fDevice.SetViewport(0, 0, width, height);
    fInitialised = true;
    return 0;
}

tHResult tD3DFrame::mPresent()
{
    if (!fInitialised)
        return kNotInitialised;
    return fDevice.Present() ? 0 : kPresentFailed;
}

void tD3DFrame::mMove(int32_t x, int32_t y)
{
    if (fFullScreen)
        return;
    fScreenRect = {x, y, x + static_cast<int32_t>(fRenderWidth), y + static_cast<int32_t>(fRenderHeight)};
}

bool tD3DFrame::mResize()
{
    int32_t width = 0, height = 0;
    // All tests come before the first write, so a refused resize, such as that of an empty
    // drawable, keeps the old size.
    if (!fInitialised || fFullScreen || !fDevice.DrawableSize(width, height) || width <= 0 || height <= 0)
        return false;
    fRenderWidth = static_cast<uint32_t>(width);
    fRenderHeight = static_cast<uint32_t>(height);
    fScreenRect.fRight = fScreenRect.fLeft + width;
    fScreenRect.fBottom = fScreenRect.fTop + height;
    fDevice.SetViewport(0, 0, width, height);
    return true;
}

// The window pointer marks an open device, so a repeated call closes nothing twice. Size and
// rectangle keep their last values.
tHResult tD3DFrame::mDestroyObjects()
{
    if (fWindow)
        fDevice.Close();
    fWindow = nullptr;
    fInitialised = false;
    fDepthBits = 0;
    return 0;
}
