#pragma once
// The hardware 3D view over OpenGL: the renderer of both programs when hardware
// rendering is asked for. It derives from tView3DExt, which transforms, lights, clips
// and culls, and puts the finished primitives on a GL device (platform/GLDevice.h)
// through a vertex batch. It owns the device states that reach GL (fill mode, depth,
// blending, alpha test, texture combining), each sent only through its cache; the
// frame bracket, clearing and presenting; 4096 texture handles over a list of texture
// formats; and a surface manager whose back surface is the 2D overlay (a CPU 5-6-5
// surface with coverage) that the frame hooks receive and that is composited over the
// 3D frame at present.
//
// One instance per process (CreateDirect3DView), reference counted through slots 6
// and 7; the depth states live outside it and outlive it. The window handle of the
// openings is the platform window (nPlatform::tWindow*). Opening enumerates the
// devices (D3DDevices.h), picks the last hardware device (none when the device index
// is negative) and makes the frame (D3DFrame.h); a minimised window suspends frames
// and presents until it is restored. While open, the window cannot be sized by the
// user (a size it gets all the same is taken by mResizeFrame), the screen saver and the
// monitor's power-down are held off, and full screen hides the pointer except while
// suspended. Main thread only.
//
// Safe forms: slots 48 to 50 and 53 on a closed view only keep their values for the
// next opening; polygons of more than 74 vertices are drawn in fans of at most 72
// triangles; texture sizes are checked against the GL limit before anything is
// allocated.
#include "CORE/vxr3d/d3d/D3DDevices.h"
#include "CORE/vxr3d/d3d/D3DFrame.h"
#include "CORE/vxr3d/d3d/D3DTexture.h"
#include "CORE/vxr3d/d3d/D3DVertexBatch.h"
#include "CORE/vxr3d/glsurface/GLOverlaySurf.h"
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/view3d/View3DExt.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nPlatform {
class tSettingsStore;
class tWindow;
}  // namespace nPlatform

// The surface manager of the hardware view: its front and back surfaces are the
// overlay; off-screen surfaces are CPU surfaces of the format asked for.
class tD3DViewSurfMgr : public tGLSurfMgr {
public:
    tD3DViewSurfMgr() = default;
    ~tD3DViewSurfMgr() override;

    void mDestroy() override {}  // embedded in the view
    bool mEnumDispModes(tDispModeCallback, void*) override { return mUnsupported(); }
    bool mOpenFullScreen(int, int, int, tGLWindowHandle, tGLWindowHandle, int) override { return mUnsupported(); }
    bool mOpenModeWindow(int, int, int, int, int, tGLWindowHandle, tGLWindowHandle) override { return mUnsupported(); }
    bool mOpenWindowed(int, int, int, tGLWindowHandle, tGLWindowHandle) override { return mUnsupported(); }
    void mClose() override;
    tGLSurface* mGetFrontSurface() override { return fOverlay; }
    tGLSurface* mGetBackSurface() override { return fOverlay; }
    bool mSwapBuffers(bool) override { return mUnsupported(); }
    bool mReserved13() override { return mUnsupported(); }
    bool mCopyToFront(const tGLRect*, const tGLRect*, tGLSurface*, int) override { return mUnsupported(); }
    bool mReserved15() override { return mUnsupported(); }
    tGLSurface* mCreateSurface(const tGLPixFmt* format, int width, int height, bool videoMemory) override;

    bool mOpenOverlay(int width, int height);
    // A new overlay of that size in place of the open one, which stays when none can be made.
    bool mResizeOverlay(int width, int height);
    tGLOverlaySurf* mOverlay() { return fOverlay; }

private:
    bool mUnsupported()
    {
        fError = kSurfMgrNotSupported;
        return false;
    }
    tGLOverlaySurf* fOverlay = nullptr;
};

class tD3DViewMgr : public tView3DExt {
public:
    static constexpr uint32_t kTextureHandles = 4096;
    static constexpr const char* kTextureSource = "d3d\\d3dViewMgr_Tex";
    static constexpr int kTextureLine = 541;
    static constexpr const char* kRefusalText = "This program requires OpenGL 2.1 or later.";

    tD3DViewMgr();
    ~tD3DViewMgr() override;

    bool mEnumDisplayModes(tDisplayModeCallback, void*) override { return false; }
    bool mOpenFullScreen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect* rect,
                         bool depthBuffer) override;
    bool mOpenWindowed(void* window, void* secondary, const tGLRect* rect, bool depthBuffer) override;
    bool mClose() override;
    int32_t mAddRef() override;
    int32_t mRelease() override;
    const char* mGetName() override { return "Direct3D"; }
    uint32_t mGetCaps() override;
    bool mBeginFrame() override;
    bool mEndFrame() override;
    // The device draws inside the viewport only: its edges clip what reaches them, as on
    // the software view, so nothing lands on the row or column just past it.
    void mSetViewport(int32_t width, int32_t height, int32_t x, int32_t y) override;
    tViewFrameHook mSetBeginFrameHook(tViewFrameHook hook, void* user) override;
    tViewFrameHook mSetEndFrameHook(tViewFrameHook hook, void* user) override;

    int32_t mSetFillMode(int32_t mode) override;
    int32_t mGetFillMode() override { return fFillMode; }
    bool mSetClearColor(uint8_t red, uint8_t green, uint8_t blue) override;
    bool mSetClearColorRGB(uint32_t colour) override;
    bool mClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth) override;
    bool mClear(bool colour, bool depth) override;
    bool mPresent() override;

    bool mGetBlending() override { return fAdditive; }
    bool mSetBlending(bool on) override;
    bool mSetBlendFactors(uint32_t source, uint32_t destination) override;
    uint32_t mGetSourceBlendCaps() override { return fDeviceDesc.fSrcBlendCaps; }
    uint32_t mGetDestBlendCaps() override { return fDeviceDesc.fDestBlendCaps; }
    bool mSetAdditive(bool on) override;
    bool mSetAlphaTest(bool on) override;
    bool mSetDepthBuffer(bool on) override;
    bool mSetDepthWrite(bool on) override;
    bool mSetDepthTest(bool on) override;
    bool mSetHintFlag(bool on) override;
    bool mCanMultiTexture() override { return fTwoStage; }
    void mSetTextureCombine(int32_t mode) override;

    bool mEnumTextureFormats(tTextureFormatCallback callback, void* user) override;
    tGLSurface* mCreateTexture(uint32_t handle, const tGLPixFmt* format, int32_t width, int32_t height,
                               const tGLColor* palette) override;
    tGLSurface* mGetTexture(uint32_t handle) override;
    // The interface's second flag stands for the key: keyed loads use key 1 or 0.
    bool mLoadTexture(uint32_t handle, tGLSurface* source, bool keyed, bool key) override;
    bool mLoadTextureKeyed(uint32_t handle, tGLSurface* source, bool keyed, uint32_t key);
    // The model's polygons; the blend factors come back as they were (the two-pass path
    // multiplies the frame with factors of its own, which blending switched on later
    // must not inherit).
    bool mDrawPolygons(int32_t count, const tViewPolygon* const* polygons, bool planeTest) override;

    tGLSurfMgr* mGetSurfaceManager() override { return &fSurfMgr; }
    uint32_t mGetMultiPassCaps() override { return fMultiPassCaps; }
    bool mDrawClippedPolygon(int32_t count, uint32_t texture1, uint32_t texture0, bool reverse) override;
    bool mDrawClippedLine(uint32_t texture) override;
    bool mDrawPoints(uint32_t texture, int32_t count) override;
    // The frame takes the window's new drawable size and the overlay is made again at it.
    bool mResizeFrame(int32_t width, int32_t height) override;

    virtual uint32_t mProbeMultiPass();

    bool mChooseFullScreenDevice(int32_t width, int32_t height, int32_t bits);
    bool mChooseWindowedDevice();
    bool mSetStageTexture(uint32_t handle, int32_t stage);
    bool mSuspend();
    bool mResume();
    void mReleaseTextures();
    bool mBuildTextureFormats();
    bool mRestoreTextures() { return true; }

    // For tests and the screenshots.
    bool mIsActive() const { return fActive; }
    int32_t mSuspendCount() const { return fSuspendCount; }
    int32_t mSceneDepth() const { return fSceneDepth; }
    uint32_t mClearColor() const { return fClearColor; }
    uint32_t mClearMask() const { return fClearMask; }
    bool mMadeTopmost() const { return fMadeTopmost; }
    const tD3DGuid& mDeviceGuid() const { return fDeviceGuid; }
    bool mHasDriverGuid() const { return fHasDriverGuid; }
    const tD3DMode& mFullScreenMode() const { return fMode; }
    const tD3DFrame* mFrame() const { return fFrame.get(); }
    tD3DVertexBatch& mBatch() { return fBatch; }
    tGLOverlaySurf* mOverlay() { return fSurfMgr.mOverlay(); }
    const std::string& mLastReport() const { return fLastReport; }

    static tD3DViewMgr* Instance();
    static int32_t ReferenceCount();
    // The depth states every view starts from: enabled, writes, compare function.
    static bool DepthEnabledCache();
    static bool DepthWriteCache();
    static uint32_t DepthFuncCache();

    // Test seams: the settings store "notopmost" is read from (null: the user's), and
    // the formats the device reports for textures (null: the synthetic list).
    static void SetSettingsStore(nPlatform::tSettingsStore* store);
    static void SetReportedTextureFormats(const std::vector<tGLPixFmt>* formats);

private:
    struct tTexture {
        tD3DTexSurf fSurface;
    };

    bool mDeviceSetUp(nPlatform::tWindow* window, bool windowed, bool depth);
    void mFinish(const tGLRect* rect);
    void mTeardown();
    void mResetFields();
    bool mInScene() const { return fActive && fSuspendCount == 0 && fSceneDepth > 0; }
    bool mCanDraw() const { return fActive && fSuspendCount == 0 && fSceneDepth > 0; }
    void mFollowWindow();
    void mHoldWindow(nPlatform::tGLDevice& device, nPlatform::tWindow* window);
    // Device blend factors as they were cached (-1: none sent, the device's own one and zero).
    void mRestoreBlendFactors(int32_t source, int32_t destination);
    void mReleaseWindow(nPlatform::tGLDevice& device);
    void mUpdateCursor();
    bool mSetState(nPlatform::tGLState state, uint32_t value);
    void mBindTextures(uint32_t texture1, uint32_t texture0);
    void mSendShadeMode();
    void mToDevice(uint32_t index, nPlatform::tGLVertex& out, bool packOnce, bool whiteSpecular);
    void mAddFan(const uint32_t* order, int32_t count);
    void mEmptyTexture(tTexture& record);
    bool mFailTexture(tTexture& record, tHResult result);
    const tGLPixFmt* mChooseFormat(const tGLPixFmt& source, bool keyed) const;

    tD3DVertexBatch fBatch;
    tD3DViewSurfMgr fSurfMgr;
    bool fActive = false;
    int32_t fSuspendCount = 1;
    int32_t fSceneDepth = 0;
    int32_t fFillMode = 3;
    uint32_t fClearColor = 0xFF000000u;
    uint32_t fClearMask = 3;
    bool fMadeTopmost = false;
    bool fWindowed = false;
    bool fWantDepth = false;
    bool fMinimised = false;
    // What the opening changed on the window system, put back by the teardown.
    bool fRestoreResizable = false;
    bool fRestoreScreenSaver = false;
    bool fCursorHidden = false;
    tGLRect fWindowRect;
    std::unique_ptr<tD3DFrame> fFrame;
    tD3DDeviceDesc fDeviceDesc;
    tD3DDeviceDesc fChosenDesc;
    int32_t fSrcBlend = -1;
    int32_t fDestBlend = -1;
    bool fAlphaTestOn = false;
    int32_t fStage1Texture = -1;
    int32_t fStage0Texture = -1;
    int32_t fShadeSent = -1;
    std::unique_ptr<tTexture> fTextures[kTextureHandles];
    std::vector<tGLPixFmt> fTexFormats;
    nPlatform::tGLDevice* fDevice = nullptr;
    nPlatform::tWindow* fWindow = nullptr;
    bool fHasDriverGuid = false;
    tD3DGuid fDriverGuid;
    tD3DGuid fDeviceGuid;
    tD3DMode fMode;
    bool fHintFlag = true;
    bool fTwoStage = false;
    uint32_t fMultiPassCaps = 0;
    void* fBeginUser = nullptr;
    void* fEndUser = nullptr;
    std::string fLastReport;
};

// The probe CreateDirect3DView runs (a test may replace it; null: the real one).
using tDirectXProbe = uint32_t (*)();
void SetDirectXProbe(tDirectXProbe probe);

// The singleton with one more reference, or null (and the refusal box) when the GL
// the view needs is missing.
tView3D* CreateDirect3DView();
