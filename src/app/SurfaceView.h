#pragma once
// The program's stand-in view until the software and GL views are linked: no 3D
// drawing, only the window surface manager's back surface, cleared, handed to the two
// overlay hooks at the end of each frame and presented into the window. Opening asks
// for a window of the viewport's size at 16 bits (full screen too: no mode changes);
// a depth buffer is refused.
#include "CORE/vxr3d/view3d/View3DExt.h"

class tDDSurfMgr;

class tSurfaceView : public tView3DExt {
public:
    // A new view with one reference.
    static tView3D* Create();

    bool mEnumDisplayModes(tDisplayModeCallback, void*) override { return false; }
    // Full screen opens the window at the mode's size: the stand-in changes no mode.
    bool mOpenFullScreen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect* rect,
                         bool depthBuffer) override;
    bool mOpenWindowed(void* window, void* secondary, const tGLRect* rect, bool depthBuffer) override;
    bool mClose() override;
    int32_t mAddRef() override { return ++fReferences; }
    int32_t mRelease() override;
    const char* mGetName() override { return "Surface View"; }
    uint32_t mGetCaps() override { return 0; }
    tViewFrameHook mSetBeginFrameHook(tViewFrameHook hook, void* user) override;
    tViewFrameHook mSetEndFrameHook(tViewFrameHook hook, void* user) override;
    bool mBeginFrame() override { return true; }
    bool mEndFrame() override;
    int32_t mSetFillMode(int32_t) override { return 10; }
    int32_t mGetFillMode() override { return 10; }
    bool mSetClearColor(uint8_t red, uint8_t green, uint8_t blue) override;
    bool mSetClearColorRGB(uint32_t colour) override;
    bool mClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth) override;
    bool mClear(bool colour, bool depth) override;
    bool mPresent() override;
    bool mGetBlending() override { return false; }
    bool mSetBlending(bool) override { return false; }
    bool mSetBlendFactors(uint32_t, uint32_t) override { return false; }
    uint32_t mGetSourceBlendCaps() override { return 0; }
    uint32_t mGetDestBlendCaps() override { return 0; }
    bool mSetAlphaTest(bool) override { return false; }
    bool mSetDepthBuffer(bool) override { return false; }
    bool mSetDepthWrite(bool) override { return false; }
    bool mSetDepthTest(bool) override { return false; }
    bool mEnumTextureFormats(tTextureFormatCallback, void*) override { return false; }
    tGLSurface* mCreateTexture(uint32_t, const tGLPixFmt*, int32_t, int32_t, const tGLColor*) override
    {
        return nullptr;
    }
    tGLSurface* mGetTexture(uint32_t) override { return nullptr; }
    bool mLoadTexture(uint32_t, tGLSurface*, bool, bool) override { return false; }
    tGLSurfMgr* mGetSurfaceManager() override;
    bool mDrawClippedPolygon(int32_t, uint32_t, uint32_t, bool) override { return true; }
    bool mDrawClippedLine(uint32_t) override { return true; }
    bool mDrawPoints(uint32_t, int32_t) override { return true; }

private:
    tSurfaceView() = default;
    ~tSurfaceView() override;

    tDDSurfMgr* fManager = nullptr;
    int32_t fReferences = 1;
    tGLColor fClearColor{};
    tViewFrameHook fOverlayBegin = nullptr;
    void* fOverlayBeginUser = nullptr;
    tViewFrameHook fOverlayEnd = nullptr;
    void* fOverlayEndUser = nullptr;
};
