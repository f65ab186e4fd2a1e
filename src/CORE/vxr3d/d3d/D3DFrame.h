#pragma once
// The frame of an open hardware view: the GL context on the application's window,
// windowed at the client size or full screen at a display mode, with a depth buffer
// when asked and the device does not remove hidden surfaces itself, and the screen
// rectangle frames are presented to. It goes through the GL device layer only.
//
// Results are the HRESULT codes of the frame: kInvalidArgument for a missing window
// or device, or full screen without a mode; kNoContext when the context (or the full-
// screen mode) cannot be had; kNoDepthBuffer when a depth buffer was asked for and
// none came; kNotInitialised for a present before a successful initialisation. A
// failed initialisation releases what it made. Main thread only.
#include "CORE/vxr3d/d3d/D3DDevices.h"
#include "CORE/vxr3d/d3d/DXErrors.h"
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>

namespace nPlatform {
class tWindow;
class tGLDevice;
}  // namespace nPlatform

class tD3DFrame {
public:
    static constexpr uint32_t kFlagFullScreen = 1, kFlagStereo = 2, kFlagDepth = 4, kFlagKeepFPU = 8,
                              kFlagNoVSync = 0x10, kFlagPageFlip = 0x20;
    static constexpr tHResult kInvalidArgument = static_cast<tHResult>(0x80070057u);
    static constexpr tHResult kNoContext = static_cast<tHResult>(0x82000001u);
    static constexpr tHResult kNoDepthBuffer = static_cast<tHResult>(0x82000005u);
    static constexpr tHResult kNotInitialised = static_cast<tHResult>(0x8200000Fu);
    static constexpr tHResult kPresentFailed = static_cast<tHResult>(0x80004005u);

    explicit tD3DFrame(nPlatform::tGLDevice& device) : fDevice(device) {}
    ~tD3DFrame();
    tD3DFrame(const tD3DFrame&) = delete;
    tD3DFrame& operator=(const tD3DFrame&) = delete;

    // The driver GUID is not read (one driver); the device's description says whether
    // it wants a depth buffer of its own.
    tHResult mInitialize(nPlatform::tWindow* window, const tD3DGuid* driver, const tD3DGuid* device,
                         const tD3DMode* mode, uint32_t flags, const tD3DDeviceDesc& desc);
    tHResult mPresent();
    tHResult mShowGDISurface(bool) { return 0; }
    // Windowed: the screen rectangle follows the window's new client position.
    void mMove(int32_t x, int32_t y);
    // Windowed: the render size and the screen rectangle follow the drawable's new size;
    // false (nothing changed) full screen, before initialisation or for an empty drawable.
    bool mResize();
    tHResult mRestoreSurfaces() { return 0; }
    tHResult mDestroyObjects();

    bool mIsInitialised() const { return fInitialised; }
    bool mIsFullScreen() const { return fFullScreen; }
    uint32_t mRenderWidth() const { return fRenderWidth; }
    uint32_t mRenderHeight() const { return fRenderHeight; }
    const tGLRect& mScreenRect() const { return fScreenRect; }
    uint32_t mDepthBits() const { return fDepthBits; }
    bool mHasDepth() const { return fDepthBits != 0; }
    nPlatform::tGLDevice& mDevice() { return fDevice; }

private:
    nPlatform::tGLDevice& fDevice;
    nPlatform::tWindow* fWindow = nullptr;
    bool fFullScreen = false;
    bool fInitialised = false;
    uint32_t fRenderWidth = 0;
    uint32_t fRenderHeight = 0;
    tGLRect fScreenRect;
    uint32_t fDepthBits = 0;
};
