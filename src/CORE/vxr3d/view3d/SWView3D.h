#pragma once
// The software 3D view: the renderer that needs no graphics hardware. A process-wide,
// reference-counted singleton (CreateSoftwareView3D) that opens a 16-bit drawing surface
// through a surface manager (the section-backed one in debug mode, else the window manager
// with the section-backed one as fallback; see ChooseSurfaceManager), keeps an optional
// 16-bit depth buffer, holds up to 4096 palettised textures (handles 1 to 4096) and hands
// the front end's clipped, lit primitives to the fixed-point rasteriser (SWRaster.h).
//
// Drawing (slots 97 to 99) is meaningful between mBeginFrame, which locks the back
// surface, and mEndFrame, which unlocks it; without a locked surface nothing is drawn.
// Failures are false or null results; an opening that fails leaves the view closed.
// Releasing at count 0 returns 0 and leaves the count at -1 (nothing destroyed); a view
// created after the singleton is gone starts at 1 again. Main thread only.
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/view3d/SWRaster.h"
#include "CORE/vxr3d/view3d/View3DExt.h"

#include <array>
#include <cstdint>
#include <memory>

class tTexInfo;

class tSWView3D : public tView3DExt {
public:
    static constexpr const char* kName = "Software View3D";
    static constexpr uint32_t kCaps = 14;
    static constexpr uint32_t kCapsDepth = 31;

    tSWView3D();
    ~tSWView3D() override;

    bool mEnumDisplayModes(tDisplayModeCallback callback, void* user) override;
    bool mOpenFullScreen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect* rect,
                         bool depthBuffer) override;
    bool mOpenWindowed(void* window, void* secondary, const tGLRect* rect, bool depthBuffer) override;
    bool mClose() override;
    int32_t mAddRef() override;
    int32_t mRelease() override;
    const char* mGetName() override { return kName; }
    uint32_t mGetCaps() override { return fDepth ? kCapsDepth : kCaps; }
    bool mBeginFrame() override;
    bool mEndFrame() override;
    tViewFrameHook mSetBeginFrameHook(tViewFrameHook hook, void* user) override;
    tViewFrameHook mSetEndFrameHook(tViewFrameHook hook, void* user) override;

    void mSetViewport(int32_t width, int32_t height, int32_t x, int32_t y) override;
    int32_t mSetFillMode(int32_t) override { return 10; }
    int32_t mGetFillMode() override { return 10; }
    bool mSetClearColor(uint8_t red, uint8_t green, uint8_t blue) override;
    bool mSetClearColorRGB(uint32_t colour) override;
    bool mClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth) override;
    bool mClear(bool colour, bool depth) override;
    bool mPresent() override;

    bool mGetBlending() override { return fAdditive; }
    bool mSetBlending(bool on) override;
    bool mSetBlendFactors(uint32_t, uint32_t) override { return false; }
    uint32_t mGetSourceBlendCaps() override { return 2; }
    uint32_t mGetDestBlendCaps() override { return 1; }
    bool mSetAlphaTest(bool on) override;
    bool mSetDepthBuffer(bool on) override;
    bool mSetDepthWrite(bool on) override;
    bool mSetDepthTest(bool on) override;

    bool mEnumTextureFormats(tTextureFormatCallback callback, void* user) override;
    tGLSurface* mCreateTexture(uint32_t handle, const tGLPixFmt* format, int32_t width, int32_t height,
                               const tGLColor* palette) override;
    tGLSurface* mGetTexture(uint32_t handle) override;
    // keyed: the texture's key texels are dropped while the alpha test is on; key: the
    // key index (the interface carries it as a flag, so 0 or 1).
    bool mLoadTexture(uint32_t handle, tGLSurface* source, bool keyed, bool key) override;
    tGLSurfMgr* mGetSurfaceManager() override { return fSurfMgr; }

    bool mDrawClippedPolygon(int32_t count, uint32_t texture1, uint32_t texture0, bool reverse) override;
    bool mDrawClippedLine(uint32_t texture) override;
    bool mDrawPoints(uint32_t texture, int32_t count) override;
    // The surface manager's windowed surfaces and the depth buffer made again; on a
    // failure the surfaces are made again at the size they had.
    bool mResizeFrame(int32_t width, int32_t height) override;

    // The opening both open slots share.
    bool mOpen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect* rect, bool depthBuffer,
               bool fullScreen);
    // Copies format into the view's and makes it the raster format.
    void mSetRasterFormat(const tGLPixFmt& format);

    const tGLRect& mGetClipRect() const { return fClipRect; }
    uint16_t mGetClearColor() const { return fClearColor; }
    const tGLPixFmt& mGetPixFmt() const { return fPixFmt; }
    const uint16_t* mGetDepth() const { return fDepth.get(); }
    int32_t mGetDepthWidth() const { return fDepthWidth; }
    int32_t mGetDepthHeight() const { return fDepthHeight; }
    bool mGetAlphaTest() const { return fAlphaTest; }
    bool mGetDepthWrite() const { return fDepthWrite; }
    bool mGetDepthTest() const { return fDepthTest; }
    tTexInfo* mGetTexInfo(uint32_t handle) const;

    // The reference count of the singleton (0 before any view, -1 after a release at 0).
    static int32_t ReferenceCount();
    static tSWView3D* Singleton();
    // Test support: the next count depth-buffer allocations fail (0 ends it).
    static void FailNextDepthAllocations(int32_t count);
    // Test support: destroys any singleton and puts the count, the raster format and the
    // allocation failures back as at start-up.
    static void ResetForTesting();

private:
    // The target of the current frame for the rasteriser.
    tRasterTarget mTarget() const;
    void mFreeTextures();

    tGLRect fClipRect;
    uint16_t fClearColor = 0;
    void* fWindow = nullptr;
    void* fSecondHandle = nullptr;
    bool fWindowed = false;
    tGLSurfMgr* fSurfMgr = nullptr;
    std::array<tTexInfo*, kMaxTextureHandle> fTextures{};
    tGLPixFmt fPixFmt{kPixFmtRGB555};
    tGLSurface* fDrawSurface = nullptr;
    int32_t fPitch = 0;
    uint8_t* fBits = nullptr;
    std::unique_ptr<uint16_t[]> fDepth;
    int32_t fDepthWidth = 0;
    int32_t fDepthHeight = 0;
    int32_t fDepthPitch = 0;
    bool fAlphaTest = false;
    bool fDepthWrite = true;
    bool fDepthTest = true;
    void* fBeginUser = nullptr;
    void* fEndUser = nullptr;
};

// The process's software view with one more reference (count 1 for a new one); null only
// when it cannot be allocated.
tView3D* CreateSoftwareView3D();
