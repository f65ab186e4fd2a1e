/*
 * Opens, runs and closes the hardware view on the GL device. One shared, reference-counted view
 * exists at a time. Opening picks a device from the enumerated table, builds the frame and the 2D
 * overlay, sends a full set of device states and then activates the view. A frame runs mClear,
 * mBeginFrame, drawing, mEndFrame and mPresent, with clearing and presenting refused inside a
 * scene. State setters compare with a cached value and flush the vertex batch before the device
 * changes, so batched geometry is drawn under the state it was made for.
 */
#include "CORE/vxr3d/d3d/D3DViewMgr.h"

#include "platform/GLDevice.h"
#include "platform/GLProbe.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/StartFailure.h"
#include "platform/Window.h"

#include <new>

using nPlatform::tGLStageState;
using nPlatform::tGLState;

namespace {

// The one shared view. gRefCount counts its users, and mRelease deletes it when the last one lets
// go.
tD3DViewMgr* gView = nullptr;
int32_t gRefCount = 0;
// The depth states outlive the view: a new one starts from what the last one left.
bool gDepthEnabled = true;
bool gDepthWrite = true;
uint32_t gDepthFunc = nPlatform::kCompareLessEqual;
// Borrowed, not owned; while it is null the full-screen setup reads the default store instead.
nPlatform::tSettingsStore* gSettings = nullptr;
tDirectXProbe gProbe = nullptr;

constexpr uint32_t kCapsDepth = 1, kCapsAlways = 2 | 4 | 8, kCapsMaskZ = 16, kCapsHardware = 32;

// View factor bits to the device's blend factors; 0 for anything but one bit.
uint32_t BlendFactor(uint32_t bits)
{
    switch (bits) {
    case 1:
        return nPlatform::kBlendZero;
    case 2:
        return nPlatform::kBlendOne;
    case 4:
        return nPlatform::kBlendSrcColor;
    case 8:
        return nPlatform::kBlendInvSrcColor;
    case 16:
        return nPlatform::kBlendDestColor;
    case 32:
        return nPlatform::kBlendInvDestColor;
    case 64:
        return nPlatform::kBlendSrcAlpha;
    case 128:
        return nPlatform::kBlendInvSrcAlpha;
    case 256:
        return nPlatform::kBlendDestAlpha;
    case 512:
        return nPlatform::kBlendInvDestAlpha;
    case 1024:
        return nPlatform::kBlendSrcAlphaSat;
    default:
        return 0;
    }
}

// The last hardware device of the table, none for a negative device index.
const tD3DDeviceInfo* LastHardwareDevice(int32_t deviceIndex)
{
    // Points into the device table, so callers copy what they need before freeing the table. The
    // scan does not stop at a match, so a later hardware entry replaces an earlier one; the index
    // counts only by its sign.
    const tD3DDeviceInfo* choice = nullptr;
    if (deviceIndex < 0)
        return choice;
    const tD3DDeviceInfo* table = nullptr;
    int32_t count = 0;
    D3DGetDeviceTable(&table, &count);
    for (int32_t i = 0; i < count; ++i)
        if (table[i].fHardware)
            choice = &table[i];
    return choice;
}

}  // namespace

void SetDirectXProbe(tDirectXProbe probe)
{
    gProbe = probe;
}

tView3D* CreateDirect3DView()
{
    // A probe that has been set replaces the platform's own answer, and the shortfall text below
    // is then left empty, because the platform probe was not the one asked.
    const uint32_t version = gProbe ? gProbe() : ProbeDirectXVersion();
    if (version < 0x600) {
        nPlatform::tMessageBoxRequest box;
        box.fCaption = "Error";
        box.fText = tD3DViewMgr::kRefusalText;
        box.fButtons = nPlatform::tMessageButtons::kOk;
        box.fIcon = nPlatform::tMessageIcon::kError;
        nPlatform::ShowMessageBox(box);
        const std::string shortfall = gProbe ? std::string() : nPlatform::GLProbeShortfall();
        nPlatform::NoteStartFailure(shortfall.empty() ? "OpenGL 2.1 is not available"
                                                      : "OpenGL 2.1 is not available: " + shortfall);
        return nullptr;
    }
    // Later calls get the same view with one more reference, so each successful call needs its own
    // mRelease. If the allocation fails, the result is null and nothing is counted.
    if (!gView)
        gView = new (std::nothrow) tD3DViewMgr;
    if (gView)
        gView->mAddRef();
    return gView;
}

tD3DViewSurfMgr::~tD3DViewSurfMgr()
{
    mClose();
}

void tD3DViewSurfMgr::mClose()
{
    // The pointer is cleared after the release, so closing twice, as mOpenOverlay and the
    // destructor may do, releases the overlay once.
    if (fOverlay)
        fOverlay->mRelease();
    fOverlay = nullptr;
    tGLSurfMgr::mClose();
}

bool tD3DViewSurfMgr::mOpenOverlay(int width, int height)
{
    mClose();
    auto* overlay = new (std::nothrow) tGLOverlaySurf(width, height);
    if (!overlay) {
        fError = kSurfMgrOutOfMemory;
        return false;
    }
    // The object can exist without its pixel memory. It is then let go through its reference
    // count, and fOverlay stays null.
    if (!overlay->mOwnedBits()) {
        overlay->mRelease();
        fError = kSurfMgrPlatformFailed;
        return false;
    }
    fOverlay = overlay;
    fError = kSurfMgrOK;
    return true;
}

bool tD3DViewSurfMgr::mResizeOverlay(int width, int height)
{
    if (!fOverlay)
        return mOpenOverlay(width, height);
    // The replacement is built in full before the old overlay is released, so a failed resize
    // leaves the old one in use, unlike mOpenOverlay, which closes first.
    auto* overlay = new (std::nothrow) tGLOverlaySurf(width, height);
    if (!overlay || !overlay->mOwnedBits()) {
        if (overlay)
            overlay->mRelease();
        fError = kSurfMgrOutOfMemory;
        return false;
    }
    fOverlay->mRelease();
    fOverlay = overlay;
    fError = kSurfMgrOK;
    return true;
}

tGLSurface* tD3DViewSurfMgr::mCreateSurface(const tGLPixFmt* format, int width, int height, bool videoMemory)
{
    if (!videoMemory)
        return tGLSurfMgr::mCreateSurface(format, width, height, false);
    // The checks run in a fixed order and each sets its own error: a surface of 0 × 0 reports the
    // zero width, not the height.
    if (width == 0) {
        fError = kSurfMgrWidthZero;
        return nullptr;
    }
    if (height == 0) {
        fError = kSurfMgrHeightZero;
        return nullptr;
    }
    if (!format || !format->mIsValid() || width < 0 || height < 0) {
        fError = kSurfMgrCannotCreate;
        return nullptr;
    }
    // GL has no lockable video memory: the surface is a CPU one of the format asked for.
    tGLSurface* surface = tGLSurfMgr::mCreateSurface(format, width, height, false);
    // A platform failure is reported as "cannot create" to callers that asked for video memory;
    // other errors pass through unchanged.
    if (!surface && fError == kSurfMgrPlatformFailed)
        fError = kSurfMgrCannotCreate;
    return surface;
}

tD3DViewMgr::tD3DViewMgr()
{
    mResetFields();
}

tD3DViewMgr::~tD3DViewMgr()
{
    mClose();
    fSurfMgr.mClose();
    // mRelease has already cleared gView by the time it deletes the view; this covers a view
    // destroyed in another way.
    if (gView == this)
        gView = nullptr;
}

tD3DViewMgr* tD3DViewMgr::Instance()
{
    return gView;
}
int32_t tD3DViewMgr::ReferenceCount()
{
    return gRefCount;
}
bool tD3DViewMgr::DepthEnabledCache()
{
    return gDepthEnabled;
}
bool tD3DViewMgr::DepthWriteCache()
{
    return gDepthWrite;
}
uint32_t tD3DViewMgr::DepthFuncCache()
{
    return gDepthFunc;
}
void tD3DViewMgr::SetSettingsStore(nPlatform::tSettingsStore* store)
{
    gSettings = store;
}

void tD3DViewMgr::mResetFields()
{
    fActive = false;
    // A closed view counts as suspended once; the mResume in mFinish brings the count to 0 and
    // lets it run.
    fSuspendCount = 1;
    fSceneDepth = 0;
    fFillMode = 3;
    fClearColor = 0xFF000000u;
    fClearMask = 3;
    fMadeTopmost = false;
    fWindowed = false;
    fWantDepth = false;
    fMinimised = false;
    fWindowRect = tGLRect{};
    fDeviceDesc = tD3DDeviceDesc{};
    // -1 means that nothing has been sent yet. mRestoreBlendFactors reads it as the factors one
    // and zero.
    fSrcBlend = fDestBlend = -1;
    fAlphaTestOn = false;
    fStage0Texture = fStage1Texture = -1;
    fShadeSent = -1;
    fHintFlag = true;
    fTwoStage = false;
    fMultiPassCaps = 0;
}

int32_t tD3DViewMgr::mAddRef()
{
    return ++gRefCount;
}

int32_t tD3DViewMgr::mRelease()
{
    // An extra release leaves the count at 0 instead of taking it negative, which would make the
    // next mAddRef return the wrong number.
    if (gRefCount <= 0) {
        gRefCount = 0;
        return 0;
    }
    if (--gRefCount == 0 && gView) {
        tD3DViewMgr* view = gView;
        // Cleared before closing and deleting, so Instance() no longer hands out a view that is
        // being taken down. The result is 0 on every path, so it does not tell how many references
        // remain.
        gView = nullptr;
        view->mClose();
        delete view;
    }
    return 0;
}

uint32_t tD3DViewMgr::mGetCaps()
{
    // Without depth the result is 46 (2 + 4 + 8 + 32); a depth buffer adds 1, and a device that
    // can mask depth writes adds 16 more.
    uint32_t caps = kCapsAlways | kCapsHardware;
    if (fWantDepth) {
        caps |= kCapsDepth;
        if (fDeviceDesc.fMiscCaps & tD3DDeviceDesc::kMiscMaskZ)
            caps |= kCapsMaskZ;
    }
    return caps;
}

bool tD3DViewMgr::mChooseFullScreenDevice(int32_t width, int32_t height, int32_t)
{
    D3DEnumerateDevices(nullptr);
    const tD3DDeviceInfo* choice = LastHardwareDevice(fDeviceIndex);
    if (!choice) {
        D3DFreeDeviceTable();
        return false;
    }
    // The entry is copied before D3DFreeDeviceTable, as choice points into the table. The table is
    // freed on the failing path too.
    fDeviceGuid = choice->fDeviceGuid;
    fHasDriverGuid = false;  // full screen runs on the primary driver
    fChosenDesc = choice->fDeviceDesc;
    // Everything but the size comes from the device's default mode.
    fMode = choice->fDefaultMode;
    fMode.fWidth = width;
    fMode.fHeight = height;
    D3DFreeDeviceTable();
    return true;
}

bool tD3DViewMgr::mChooseWindowedDevice()
{
    // A desktop of fewer than 16 bits is refused before enumerating, so there is no table to free
    // yet.
    if (D3DDeviceSource().mDesktopBits() < 16)
        return false;
    if (D3DEnumerateDevices(nullptr) < 0) {
        D3DFreeDeviceTable();
        return false;
    }
    const tD3DDeviceInfo* choice = LastHardwareDevice(fDeviceIndex);
    if (!choice) {
        D3DFreeDeviceTable();
        return false;
    }
    fHasDriverGuid = choice->fHasDriverGuid;
    fDriverGuid = choice->fDriverGuid;
    fDeviceGuid = choice->fDeviceGuid;
    fChosenDesc = choice->fDeviceDesc;
    D3DFreeDeviceTable();
    return true;
}

bool tD3DViewMgr::mOpenFullScreen(void* window, void*, int32_t width, int32_t height, const tGLRect* rect,
                                  bool depthBuffer)
{
    // Closing first gives back what an earlier opening changed on its window and resets the
    // fields, so the setup starts from known values.
    mClose();
    if (!mChooseFullScreenDevice(width, height, 16))
        return false;
    if (!mDeviceSetUp(static_cast<nPlatform::tWindow*>(window), false, depthBuffer))
        return false;
    mFinish(rect);
    return true;
}

bool tD3DViewMgr::mOpenWindowed(void* window, void*, const tGLRect* rect, bool depthBuffer)
{
    mClose();
    if (!mChooseWindowedDevice())
        return false;
    if (!mDeviceSetUp(static_cast<nPlatform::tWindow*>(window), true, depthBuffer))
        return false;
    mFinish(rect);
    return true;
}

bool tD3DViewMgr::mDeviceSetUp(nPlatform::tWindow* window, bool windowed, bool depth)
{
    nPlatform::tGLDevice& device = nPlatform::GLDevice();
    // Stored before anything can fail, because mTeardown needs the window to undo the
    // always-on-top change.
    fWindow = window;
    fWindowed = windowed;
    fWantDepth = depth;
    // Depth enable and write start from the argument, so of the three cached depth states only the
    // compare function carries over from an earlier view.
    gDepthEnabled = depth;
    gDepthWrite = depth;
    fMadeTopmost = false;
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (window) {
        device.WindowPosition(window, x, y);
        window->GetClientSize(w, h);
    }
    fWindowRect = {x, y, x + w, y + h};
    fFrame.reset(new (std::nothrow) tD3DFrame(device));
    if (!fFrame) {
        mTeardown();
        return false;
    }
    uint32_t flags = tD3DFrame::kFlagKeepFPU;
    if (!windowed)
        flags |= tD3DFrame::kFlagFullScreen;
    if (depth)
        flags |= tD3DFrame::kFlagDepth;
    if (!windowed && window) {
        nPlatform::tSettingsStore& settings = gSettings ? *gSettings : nPlatform::tSettingsStore::Instance();
        const bool notTopmost = settings.GetDword("SOFTWARE\\Merrowind\\Debug", "notopmost").value_or(0) != 0;
        // The change is recorded only when it is made here, so closing does not take always-on-top
        // from a window that already had it. A non-zero "notopmost" setting skips it.
        if (!notTopmost && !device.IsAlwaysOnTop(window)) {
            device.SetAlwaysOnTop(window, true);
            fMadeTopmost = true;
        }
    }
    const tHResult result = fFrame->mInitialize(window, fHasDriverGuid ? &fDriverGuid : nullptr, &fDeviceGuid,
                                                windowed ? nullptr : &fMode, flags, fChosenDesc);
    if (result != 0) {
        mTeardown();
        return false;
    }
    // Set only once the frame is up; until then the state setters find no device and send nothing.
    fDevice = &device;
    mHoldWindow(device, window);
    fBatch.mSetDevice(fDevice);
    // Needed before the multi-pass probe below, since mSetAlphaTest picks its compare function
    // from these caps.
    fDeviceDesc = fChosenDesc;
    if (!fSurfMgr.mOpenOverlay(static_cast<int>(fFrame->mRenderWidth()), static_cast<int>(fFrame->mRenderHeight()))) {
        mTeardown();
        return false;
    }
    fDevice->SetViewport(0, 0, static_cast<int32_t>(fFrame->mRenderWidth()),
                         static_cast<int32_t>(fFrame->mRenderHeight()));
    mBuildTextureFormats();
    mSetTextureCombine(0);
    for (int32_t stage = 0; stage < 2; ++stage) {
        fDevice->SetStageState(stage, tGLStageState::kMinFilter, nPlatform::kFilterLinear);
        fDevice->SetStageState(stage, tGLStageState::kMagFilter, nPlatform::kFilterLinear);
    }
    // These go to the device without comparing with a cache, so the device and the view agree from
    // here on; fShadeSent is then set to the shade mode sent here.
    fDevice->SetState(tGLState::kCullMode, 1);
    fDevice->SetState(tGLState::kShadeMode, 2);
    fDevice->SetState(tGLState::kPerspective, 1);
    fDevice->SetState(tGLState::kDepthEnable, gDepthEnabled ? 1 : 0);
    fDevice->SetState(tGLState::kDepthWrite, gDepthWrite ? 1 : 0);
    fDevice->SetState(tGLState::kDepthFunc, gDepthFunc);
    fDevice->SetState(tGLState::kFillMode, 3);
    fDevice->SetState(tGLState::kDither, 1);
    fDevice->SetState(tGLState::kSpecular, 0);
    fDevice->SetState(tGLState::kAntialias, 0);
    fDevice->SetState(tGLState::kFogEnable, 0);
    fDevice->SetState(tGLState::kFogColor, 0);
    fShadeSent = 2;
    // Bit 1 allows clearing colour and bit 2 clearing depth. mClearRect masks each request with
    // this, so a depth clear is dropped where there is no depth buffer to clear.
    fClearMask = 1;
    if (depth && (fDeviceDesc.fRasterCaps & tD3DDeviceDesc::kRasterZBufferlessHSR) == 0)
        fClearMask |= 2;
    fMultiPassCaps = mProbeMultiPass();
    return true;
}

void tD3DViewMgr::mFinish(const tGLRect* rect)
{
    mResetState();
    tGLRect area{0, 0, static_cast<int32_t>(fFrame->mRenderWidth()), static_cast<int32_t>(fFrame->mRenderHeight())};
    // The wanted area is cut to the frame: 100, 50, 900, 400 on a 640 × 480 frame becomes a
    // viewport of 540 × 350 at 100, 50.
    if (rect)
        area = area.mIntersect(*rect);
    mSetViewport(static_cast<int32_t>(area.mWidth()), static_cast<int32_t>(area.mHeight()), area.fLeft, area.fTop);
    fSceneDepth = 0;
    // The order matters: mResume refuses an inactive view, and mClear refuses one that is inactive
    // or still suspended.
    fActive = true;
    mResume();
    mClear(true, true);
}

bool tD3DViewMgr::mResizeFrame(int32_t width, int32_t height)
{
    // Only an open windowed view between frames can be resized, since the overlay and viewport
    // that a scene draws with are replaced here.
    if (!fActive || !fWindowed || !fFrame || !fDevice || fSceneDepth > 0 || width <= 0 || height <= 0)
        return false;
    // The context draws on the whole window, so the frame is the drawable's new size.
    if (!fFrame->mResize())
        return false;
    const int32_t frameWidth = static_cast<int32_t>(fFrame->mRenderWidth());
    const int32_t frameHeight = static_cast<int32_t>(fFrame->mRenderHeight());
    if (!fSurfMgr.mResizeOverlay(frameWidth, frameHeight))
        return false;
    fWindowRect.fRight = fWindowRect.fLeft + frameWidth;
    fWindowRect.fBottom = fWindowRect.fTop + frameHeight;
    // The viewport becomes the whole new frame, so a smaller area chosen when opening does not
    // survive a resize.
    mSetViewport(frameWidth, frameHeight, 0, 0);
    return true;
}

bool tD3DViewMgr::mClose()
{
    // Cleared before the teardown, whose cursor update then sees an inactive view and shows the
    // pointer again.
    fActive = false;
    mReleaseTextures();
    mTeardown();
    tView3DExt::mClose();
    mResetFields();
    return true;
}

void tD3DViewMgr::mTeardown()
{
    // The platform device is asked for directly, because fDevice is still null when a failed setup
    // ends up here.
    nPlatform::tGLDevice& device = nPlatform::GLDevice();
    if (fWindow && fMadeTopmost) {
        fMadeTopmost = false;
        device.SetAlwaysOnTop(fWindow, false);
    }
    // Must run while fWindow is still set, or the window would not get its resizable state back.
    mReleaseWindow(device);
    fWindow = nullptr;
    fSurfMgr.mClose();
    mReleaseTextures();
    if (fFrame) {
        fFrame->mDestroyObjects();
        fFrame.reset();
    }
    fDevice = nullptr;
    fWindowed = false;
    fWantDepth = false;
    // The batch is detached before the flush, so vertices left over from an unfinished frame have
    // no device to be drawn on.
    fBatch.mSetDevice(nullptr);
    fBatch.mFlush();
}

// The window keeps its size while the view is open (the frame and the overlay are
// made for it), and the screen is not blanked or powered down under the view.
void tD3DViewMgr::mHoldWindow(nPlatform::tGLDevice& device, nPlatform::tWindow* window)
{
    // Each setting is changed only if it was on, and the flag remembers that, so mReleaseWindow
    // restores what was changed here and nothing else.
    if (device.IsUserResizable(window)) {
        device.SetUserResizable(window, false);
        fRestoreResizable = true;
    }
    if (device.IsScreenSaverAllowed()) {
        device.SetScreenSaverAllowed(false);
        fRestoreScreenSaver = true;
    }
}

void tD3DViewMgr::mReleaseWindow(nPlatform::tGLDevice& device)
{
    if (fRestoreResizable && fWindow)
        device.SetUserResizable(fWindow, true);
    if (fRestoreScreenSaver)
        device.SetScreenSaverAllowed(true);
    fRestoreResizable = fRestoreScreenSaver = false;
    mUpdateCursor();
}

// Full screen hides the pointer while the view runs; suspended or closed it shows.
void tD3DViewMgr::mUpdateCursor()
{
    const bool hide = fActive && !fWindowed && fSuspendCount == 0;
    // The platform is called only when the answer changes, so this can be run after any step that
    // might affect it.
    if (hide == fCursorHidden)
        return;
    fCursorHidden = hide;
    nPlatform::GLDevice().SetCursorVisible(!hide);
}

bool tD3DViewMgr::mSuspend()
{
    if (!fActive)
        return false;
    // Suspensions nest: after two calls it takes two mResume calls before the view draws again.
    ++fSuspendCount;
    mUpdateCursor();
    return true;
}

bool tD3DViewMgr::mResume()
{
    if (!fActive)
        return false;
    // True means that one suspension was taken back, not that the view is running, as others may
    // remain. A call without a matching mSuspend would reach -1; it is set back to 0 and refused.
    if (--fSuspendCount < 0) {
        fSuspendCount = 0;
        return false;
    }
    mUpdateCursor();
    return true;
}

// The window system's view of the window: minimising suspends until it is restored,
// and a moved window presents at its new place.
void tD3DViewMgr::mFollowWindow()
{
    if (!fActive || !fDevice || !fWindow)
        return;
    const bool minimised = fDevice->IsMinimised(fWindow);
    // fMinimised makes this act on the change only. The method runs on every begin, clear and
    // present, and without it a minimised window would add a suspension each time.
    if (minimised && !fMinimised) {
        fMinimised = true;
        mSuspend();
    } else if (!minimised && fMinimised) {
        fMinimised = false;
        mResume();
    }
    int32_t x = 0, y = 0;
    if (fFrame && fDevice->WindowPosition(fWindow, x, y))
        fFrame->mMove(x, y);
}

tViewFrameHook tD3DViewMgr::mSetBeginFrameHook(tViewFrameHook hook, void* user)
{
    // The user pointer is kept here as well, because mBeginFrame calls the hook itself and passes
    // this one.
    fBeginUser = user;
    return tView3DExt::mSetBeginFrameHook(hook, user);
}

tViewFrameHook tD3DViewMgr::mSetEndFrameHook(tViewFrameHook hook, void* user)
{
    fEndUser = user;
    return tView3DExt::mSetEndFrameHook(hook, user);
}

bool tD3DViewMgr::mBeginFrame()
{
    // Comes first, so a window minimised or restored since the last call is taken into account by
    // the checks below.
    mFollowWindow();
    if (!fActive || fSuspendCount != 0)
        return false;
    // Scenes do not nest: a second begin takes the depth to 2, puts it back to 1 and fails,
    // leaving the open scene as it was.
    if (++fSceneDepth != 1) {
        --fSceneDepth;
        return false;
    }
    // Cleared before the hook is called, so the clear cannot wipe anything the hook draws on the
    // overlay.
    if (tGLOverlaySurf* overlay = fSurfMgr.mOverlay())
        overlay->mClearFrame();
    if (tViewFrameHook hook = mGetBeginFrameHook())
        hook(fSurfMgr.mGetBackSurface(), fBeginUser);
    return true;
}

void tD3DViewMgr::mSetViewport(int32_t width, int32_t height, int32_t x, int32_t y)
{
    // What is batched was placed for the viewport it was made in.
    fBatch.mFlushIfAny();
    tView3DExt::mSetViewport(width, height, x, y);
    if (fDevice != nullptr)
        fDevice->SetViewport(x, y, width, height);
}

bool tD3DViewMgr::mEndFrame()
{
    if (!fActive)
        return false;
    // Without an open scene the depth would go from 0 to -1; it is put back and the call fails.
    if (--fSceneDepth != 0) {
        ++fSceneDepth;
        return false;
    }
    // The last batched geometry is drawn before the hook runs, so the hook finds the scene's
    // drawing already sent.
    fBatch.mFlush();
    if (tViewFrameHook hook = mGetEndFrameHook())
        hook(fSurfMgr.mGetBackSurface(), fEndUser);
    return true;
}

bool tD3DViewMgr::mSetClearColor(uint8_t red, uint8_t green, uint8_t blue)
{
    if (!fActive || fSuspendCount != 0 || fSceneDepth >= 1)
        return false;
    // Alpha is fixed at full: red 255, green 128, blue 0 gives 0xFFFF8000.
    fClearColor = 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
    return true;
}

bool tD3DViewMgr::mSetClearColorRGB(uint32_t colour)
{
    return mSetClearColor(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                          static_cast<uint8_t>(colour));
}

bool tD3DViewMgr::mClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth)
{
    mFollowWindow();
    if (!fActive || fSuspendCount != 0 || fSceneDepth > 0 || !fDevice)
        return false;
    // A request that the mask empties, such as depth only on a view without depth, counts as done
    // and returns true.
    const uint32_t flags = ((colour ? 1u : 0u) | (depth ? 2u : 0u)) & fClearMask;
    if (flags == 0)
        return true;
    int32_t width = 0, height = 0, x = 0, y = 0;
    mGetViewport(&width, &height, &x, &y);
    // The rectangle is relative to the viewport. With the viewport at 100, 50 and 540 × 350 in
    // size, 0, 0, 640, 400 moves to 100, 50, 740, 450 and is cut to 100, 50, 640, 400.
    tGLRect area{left + x, top + y, right + x, bottom + y};
    area = area.mIntersect({x, y, x + width, y + height});
    if (area.mIsEmpty())
        return true;
    return fDevice->Clear(area.fLeft, area.fTop, area.fRight, area.fBottom, (flags & 1) != 0, (flags & 2) != 0,
                          fClearColor, 1.0f);
}

bool tD3DViewMgr::mClear(bool colour, bool depth)
{
    int32_t width = 0, height = 0;
    mGetViewport(&width, &height, nullptr, nullptr);
    return mClearRect(0, 0, width, height, colour, depth);
}

bool tD3DViewMgr::mPresent()
{
    mFollowWindow();
    if (!fActive || fSuspendCount != 0 || fSceneDepth > 0 || !fDevice || !fFrame)
        return false;
    if (fDevice->IsMinimised(fWindow))
        return false;
    // A frame without 2D pixels needs no overlay pass.
    tGLOverlaySurf* overlay = fSurfMgr.mOverlay();
    // The overlay has to be composited before the frame is presented, so that the 2D pixels lie
    // over the finished 3D picture of the same frame.
    if (overlay && overlay->mTakeRows())
        fDevice->CompositeOverlay({overlay->mPixels(), overlay->mPixelPitch(), overlay->mCoverageBits(),
                                   overlay->mWidth(), overlay->mHeight(), overlay->mRowsToSend(),
                                   overlay->mRowsShown()});
    return fFrame->mPresent() == 0;
}

bool tD3DViewMgr::mSetState(tGLState state, uint32_t value)
{
    return fDevice && fDevice->SetState(state, value);
}

// Shade mode 3 draws flat with the first vertex's colour; the others smooth.
void tD3DViewMgr::mSendShadeMode()
{
    const int32_t wanted = fShadeMode == 3 ? 1 : 2;
    if (wanted == fShadeSent || !fDevice)
        return;
    // Triangles already batched were made under the old mode, so they are drawn before the new one
    // is sent.
    fBatch.mFlushIfAny();
    fShadeSent = wanted;
    fDevice->SetState(tGLState::kShadeMode, static_cast<uint32_t>(wanted));
}

int32_t tD3DViewMgr::mSetFillMode(int32_t mode)
{
    const int32_t previous = fFillMode;
    // Modes 8, 9 and 10 become the device's 1, 2 and 3. Any other value changes nothing and just
    // returns the current mode, and fFillMode moves only if the device accepts the state.
    if (mode < 8 || mode > 10 || !fDevice)
        return previous;
    fBatch.mFlushIfAny();
    if (mSetState(tGLState::kFillMode, static_cast<uint32_t>(mode - 7)))
        fFillMode = mode;
    return previous;
}

bool tD3DViewMgr::mSetBlending(bool on)
{
    // fAdditive records whether blending is enabled and is shared with mSetAdditive. This method
    // switches blending alone and leaves the factors as they are.
    const bool previous = fAdditive;
    if (!mInScene())
        return previous;
    if (on != fAdditive) {
        fBatch.mFlushIfAny();
        fAdditive = on;
        mSetState(tGLState::kBlendEnable, on ? 1 : 0);
    }
    return previous;
}

bool tD3DViewMgr::mSetAdditive(bool on)
{
    const bool previous = fAdditive;
    // If blending is already in the wanted state the factors are not touched either, so turning
    // additive on after mSetBlending(true) keeps the factors in force.
    if (!mInScene() || on == fAdditive)
        return previous;
    fAdditive = on;
    fBatch.mFlushIfAny();
    mSetState(tGLState::kBlendEnable, on ? 1 : 0);
    const int32_t source = static_cast<int32_t>(nPlatform::kBlendOne);
    // On adds source and destination (one, one); off goes back to plain replacement (one, zero).
    const int32_t destination = static_cast<int32_t>(on ? nPlatform::kBlendOne : nPlatform::kBlendZero);
    if (source != fSrcBlend) {
        fSrcBlend = source;
        mSetState(tGLState::kSrcBlend, static_cast<uint32_t>(source));
    }
    if (destination != fDestBlend) {
        fDestBlend = destination;
        mSetState(tGLState::kDestBlend, static_cast<uint32_t>(destination));
    }
    return previous;
}

bool tD3DViewMgr::mSetBlendFactors(uint32_t source, uint32_t destination)
{
    // Both factors are translated before anything is sent, so a bad one leaves the pair unchanged.
    // For example 64 and 2 become source alpha and one, while 3 has two bits set and is refused.
    const uint32_t src = BlendFactor(source), dst = BlendFactor(destination);
    if (src == 0 || dst == 0 || !mInScene())
        return false;
    if (static_cast<int32_t>(src) == fSrcBlend && static_cast<int32_t>(dst) == fDestBlend)
        return true;
    fBatch.mFlushIfAny();
    if (static_cast<int32_t>(src) != fSrcBlend) {
        fSrcBlend = static_cast<int32_t>(src);
        if (!mSetState(tGLState::kSrcBlend, src))
            return false;
    }
    if (static_cast<int32_t>(dst) != fDestBlend) {
        fDestBlend = static_cast<int32_t>(dst);
        if (!mSetState(tGLState::kDestBlend, dst))
            return false;
    }
    return true;
}

bool tD3DViewMgr::mDrawPolygons(int32_t count, const tViewPolygon* const* polygons, bool planeTest)
{
    // The base class may change the factors for a second pass, so they are noted here and put back
    // afterwards.
    const int32_t source = fSrcBlend, destination = fDestBlend;
    const bool result = tView3DExt::mDrawPolygons(count, polygons, planeTest);
    mRestoreBlendFactors(source, destination);
    return result;
}

void tD3DViewMgr::mRestoreBlendFactors(int32_t source, int32_t destination)
{
    constexpr auto kOne = static_cast<int32_t>(nPlatform::kBlendOne);
    constexpr auto kZero = static_cast<int32_t>(nPlatform::kBlendZero);
    // Factors that were never sent count as one and zero. If source was -1 and a pass left zero in
    // fSrcBlend, one is sent; if both sides come to the same factor, nothing is sent or flushed.
    source = source < 0 ? kOne : source;
    destination = destination < 0 ? kZero : destination;
    const bool sendSource = source != (fSrcBlend < 0 ? kOne : fSrcBlend);
    const bool sendDestination = destination != (fDestBlend < 0 ? kZero : fDestBlend);
    if (!mInScene() || (!sendSource && !sendDestination))
        return;
    fBatch.mFlushIfAny();
    if (sendSource) {
        fSrcBlend = source;
        mSetState(tGLState::kSrcBlend, static_cast<uint32_t>(source));
    }
    if (sendDestination) {
        fDestBlend = destination;
        mSetState(tGLState::kDestBlend, static_cast<uint32_t>(destination));
    }
}

bool tD3DViewMgr::mSetAlphaTest(bool on)
{
    const bool previous = fAlphaTestOn;
    if (!mInScene())
        return previous;
    // A strict "greater" is preferred, then "greater or equal". A device with neither leaves 0,
    // and the test then stays as it was.
    uint32_t function = 0;
    if (fDeviceDesc.fAlphaCmpCaps & tD3DDeviceDesc::kCmpGreater)
        function = nPlatform::kCompareGreater;
    else if (fDeviceDesc.fAlphaCmpCaps & tD3DDeviceDesc::kCmpGreaterEqual)
        function = nPlatform::kCompareGreaterEqual;
    if (function == 0 || on == fAlphaTestOn)
        return previous;
    fBatch.mFlushIfAny();
    fAlphaTestOn = on;
    if (on) {
        mSetState(tGLState::kAlphaTestEnable, 1);
        // The reference is 8, so "greater" lets alpha 9 and up through, while "greater or equal"
        // also passes 8 itself.
        mSetState(tGLState::kAlphaRef, 8);
        mSetState(tGLState::kAlphaFunc, function);
    } else {
        mSetState(tGLState::kAlphaTestEnable, 0);
    }
    return previous;
}

bool tD3DViewMgr::mSetDepthBuffer(bool on)
{
    if (on == gDepthEnabled)
        return true;
    gDepthEnabled = on;
    // Depth write follows the enable state whenever that changes; mSetDepthWrite can afterwards
    // change it alone.
    gDepthWrite = on;
    if (fDevice) {
        fBatch.mFlushIfAny();
        fDevice->SetState(tGLState::kDepthEnable, on ? 1 : 0);
        fDevice->SetState(tGLState::kDepthWrite, on ? 1 : 0);
    }
    return true;
}

bool tD3DViewMgr::mSetDepthWrite(bool on)
{
    if (on == gDepthWrite)
        return true;
    gDepthWrite = on;
    if (fDevice) {
        fBatch.mFlushIfAny();
        fDevice->SetState(tGLState::kDepthWrite, on ? 1 : 0);
    }
    return true;
}

bool tD3DViewMgr::mSetDepthTest(bool on)
{
    // Switching the test off means "always pass" rather than disabling depth, so depth writes can
    // go on.
    const uint32_t function = on ? nPlatform::kCompareLessEqual : nPlatform::kCompareAlways;
    if (function == gDepthFunc)
        return true;
    // Without a device only the cached value changes, and mDeviceSetUp sends it when a view is
    // next opened.
    gDepthFunc = function;
    if (fDevice) {
        fBatch.mFlushIfAny();
        fDevice->SetState(tGLState::kDepthFunc, function);
    }
    return true;
}

bool tD3DViewMgr::mSetHintFlag(bool on)
{
    const bool previous = fHintFlag;
    fHintFlag = on;
    return previous;
}

void tD3DViewMgr::mSetTextureCombine(int32_t mode)
{
    if (mode < 0 || mode > 2 || !fDevice)
        return;
    fBatch.mFlushIfAny();
    // Indexed by mode: 0 multiplies the texture by the vertex colour, 1 takes the texture alone
    // and 2 adds the two. Alpha comes from the texture in all three, and stage 1 is switched off.
    static constexpr uint32_t kColorOps[] = {nPlatform::kOpModulate, nPlatform::kOpSelectArg1, nPlatform::kOpAdd};
    fDevice->SetStageState(0, tGLStageState::kColorArg1, nPlatform::kArgTexture);
    fDevice->SetStageState(0, tGLStageState::kColorArg2, nPlatform::kArgDiffuse);
    fDevice->SetStageState(0, tGLStageState::kColorOp, kColorOps[mode]);
    fDevice->SetStageState(0, tGLStageState::kAlphaArg1, nPlatform::kArgTexture);
    fDevice->SetStageState(0, tGLStageState::kAlphaOp, nPlatform::kOpSelectArg1);
    fDevice->SetStageState(1, tGLStageState::kColorOp, nPlatform::kOpDisable);
    fDevice->SetStageState(1, tGLStageState::kAlphaOp, nPlatform::kOpDisable);
}

// Runs two rounds and gives each its own bit, 1 for the first and 2 for the second. In a round the
// device must validate combine mode 2 before mode 1 is tried, and the bit is set only if both
// pass, so 3 means that both rounds succeeded.
uint32_t tD3DViewMgr::mProbeMultiPass()
{
    uint32_t caps = 0;
    const bool alphaTest = mSetAlphaTest(false);
    const bool blending = mSetBlending(false);
    mSetTextureCombine(2);
    if (fDevice && fDevice->Validate()) {
        mSetBlending(true);
        mSetBlendFactors(1, 4);
        mSetTextureCombine(1);
        if (fDevice->Validate())
            caps |= 1;
    }
    mSetAlphaTest(true);
    mSetBlending(false);
    mSetTextureCombine(2);
    if (fDevice && fDevice->Validate()) {
        mSetBlending(true);
        mSetBlendFactors(1, 4);
        mSetTextureCombine(1);
        if (fDevice->Validate())
            caps |= 2;
    }
    // Hands back the alpha test and blending states noted at the start, and the combine mode
    // returns to 0, the one mDeviceSetUp chose before probing.
    mSetAlphaTest(alphaTest);
    mSetBlending(blending);
    mSetTextureCombine(0);
    return caps;
}
