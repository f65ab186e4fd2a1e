/*
 * Opens a 3D view for the application, drives its frames and closes it again. mCreateView gets the
 * view from the factory set beforehand, tries the window and full-screen modes in turn, shows a
 * loading screen and hooks the app's 2D drawing into the view's frames. mRenderFrame then draws
 * and presents through that view until mShutdown releases it. The please-wait painter borrows the
 * same view through a file-wide record, which mShutdown clears. The INI switches are read once by
 * QueryInstanceSettings and kept for the process.
 */
#include "app/App3dBase.h"

#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/Text/GLDC.h"
#include "app/INIMgr.h"
#include "fx/CurrentView3D.h"
#include "platform/Window.h"

namespace {

// The app constructed last; it is not owned here.
tApp3dBase* gCurrent = nullptr;
tViewFactory gFactory = nullptr;

struct tInstanceSettings {
    bool fRead = false;
    bool fGraphicsDisabled = false;
    bool fMultipleInstances = false;
};
tInstanceSettings gInstance;

// fView is borrowed from the app that created it, and fPass counts the passes drawn since the
// painter was started.
struct tPleaseWait {
    tView3D* fView = nullptr;
    bool fRunning = false;
    int32_t fPass = 0;
};
tPleaseWait gPleaseWait;

void OverlayBeginHook(tGLSurface* surface, void* user)
{
    static_cast<tApp3dBase*>(user)->mOverlayBegin(surface);
}

void Draw2DHook(tGLSurface* surface, void* user)
{
    static_cast<tApp3dBase*>(user)->mDraw2D(surface);
}

void ReleaseView(tView3D* view)
{
    view->mClose();
    view->mRelease();
}

// A missing view or a missing manager both give null, so callers need to test only the result.
tGLSurface* BackSurfaceOf(tView3D* view)
{
    tGLSurfMgr* manager = view ? view->mGetSurfaceManager() : nullptr;
    return manager ? manager->mGetBackSurface() : nullptr;
}

void DrawCentred(tGLDC& dc, int32_t x, int32_t y, const char* text)
{
    dc.mDrawText(x, y, text, -1, true);
}

const tGLColor kBlack = tGLColor::FromRGB(0, 0, 0, 255);
const tGLColor kWhite = tGLColor::FromRGB(255, 255, 255, 255);

// Text in colour on a black box, aligned by flags.
void SetTextOnBlack(tGLDC& dc, const tGLColor& colour, int32_t flags)
{
    tGLColor previous;
    dc.mSetForeColor(&previous, &colour);
    dc.mSetBackColor(&previous, &kBlack);
    dc.mSetOpaque(true);
    dc.mSetTextFlags(flags);
}

}  // namespace

void SetViewFactory(tViewFactory factory)
{
    gFactory = factory;
}

tApp3dBase::tApp3dBase()
{
    gCurrent = this;
}

tApp3dBase::~tApp3dBase()
{
    // A later app may have taken over the pointer, so it is cleared only if it still names this
    // one.
    if (gCurrent == this)
        gCurrent = nullptr;
}

tApp3dBase* GetCurrentApp3d()
{
    return gCurrent;
}

// Tries the allowed modes in order and stops at the first that opens. With fWindowMode 1 and
// fWindowedDepth 1 that is windowed with true as the last argument, windowed with false, then full
// screen.
bool tApp3dBase::mSelectDriver(tView3D* view, nPlatform::tWindow* window, void* secondary, const tApp3dViewDesc& desc)
{
    if (!desc.fSoftware)
        view->mSetDevice(static_cast<int32_t>(GetINIMgr()->mGetInt("3D", "driver", 0)));
    if (desc.fWindowMode >= 1) {
        if (view->mOpenWindowed(window, secondary, &desc.fViewport, desc.fWindowedDepth >= 1))
            return true;
        // Depth 0 has already been tried with false, and depth 2 accepts no fallback, so neither
        // gets a second windowed attempt.
        if (desc.fWindowedDepth != 0 && desc.fWindowedDepth != 2 &&
            view->mOpenWindowed(window, secondary, &desc.fViewport, false))
            return true;
        // Mode 2 means windowed or nothing; other modes go on to full screen.
        if (desc.fWindowMode == 2)
            return false;
    }
    if (view->mOpenFullScreen(window, secondary, desc.fFullScreenWidth, desc.fFullScreenHeight, &desc.fViewport,
                              desc.fFullScreenDepth >= 1))
        return true;
    // Only depth 1 allows a second full-screen attempt with false.
    return desc.fFullScreenDepth == 1 && view->mOpenFullScreen(window, secondary, desc.fFullScreenWidth,
                                                               desc.fFullScreenHeight, &desc.fViewport, false);
}

bool tApp3dBase::mCreateView(nPlatform::tWindow* owner, tApp3dViewDesc& desc)
{
    tView3D* view = gFactory ? gFactory(desc.fSoftware != 0) : nullptr;
    if (!view)
        return false;
    // An empty or inverted viewport is replaced in the caller's desc by the client area: a 1024 by
    // 768 client gives {0, 0, 1024, 768}. Without an application it becomes 0 by 0.
    if (desc.fViewport.fLeft >= desc.fViewport.fRight || desc.fViewport.fTop >= desc.fViewport.fBottom) {
        int32_t width = 0, height = 0;
        if (tApplication* app = GetApplication()) {
            width = app->mGetClientWidth();
            height = app->mGetClientHeight();
        }
        desc.fViewport = tGLRect{0, 0, width, height};
    }
    // The view exists even when no mode opened, so it is released here; fView and the globals have
    // not been touched yet.
    if (!mSelectDriver(view, owner, nullptr, desc)) {
        ReleaseView(view);
        return false;
    }
    fView = view;
    SetCurrentView3D(view);
    RememberPleaseWaitView(view);
    DrawLoadingScreen(view);
    if (desc.fPerspective)
        view->mSetPerspective(desc.fProjection[0], desc.fProjection[1], desc.fProjection[2]);
    else
        view->mSetOrtho(-1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f);
    // An all-zero light means none was given, and the view keeps its own direction.
    if (desc.fLight[0] != 0 || desc.fLight[1] != 0 || desc.fLight[2] != 0) {
        const tVector3 light(desc.fLight[0], desc.fLight[1], desc.fLight[2]);
        view->mSetDirectionVector(&light);
    }
    // The hooks carry this object as a plain pointer, so the app has to live as long as the view
    // can run frames.
    view->mSetBeginFrameHook(OverlayBeginHook, this);
    view->mSetEndFrameHook(Draw2DHook, this);
    // Attached last, so the override receives a view with its projection, light and hooks already
    // set.
    mAttachView(view);
    return true;
}

void tApp3dBase::DrawLoadingScreen(tView3D* view)
{
    tGLSurface* surface = BackSurfaceOf(view);
    if (!surface)
        return;
    tGLDC dc;
    dc.mSetSurface(surface);
    dc.mFillRect(nullptr, &kBlack);
    SetTextOnBlack(dc, kWhite, tGLDC::kAlignCentre);
    const tGLRect* bounds = surface->mGetBounds();
    DrawCentred(dc, (bounds->fLeft + bounds->fRight) / 2, (bounds->fTop + bounds->fBottom) / 2, "Loading...");
    // Presents directly, since no frame has been run yet and the text would otherwise stay on the
    // back surface.
    view->mPresent();
}

bool tApp3dBase::mRenderFrame()
{
    tView3D* view = fView;
    if (!view)
        return true;
    mPreRender(view);
    view->mBeginFrame();
    ++fFrameCount;
    mRender3D(view);
    view->mEndFrame();
    // With graphics disabled the frame is still built and counted, but it is not presented and
    // neither present callback runs.
    if (IsGraphicsDisabled())
        return true;
    mBeforePresent();
    view->mPresent();
    mAfterPresent();
    return true;
}

// Detaches while the view is still open, then clears every pointer to it before releasing it, so
// no global is left naming a released view. A second call finds fView null and only resets the
// frame count.
void tApp3dBase::mShutdown()
{
    if (tView3D* view = fView) {
        mDetachView(view);
        fView = nullptr;
        if (GetCurrentView3D() == view)
            SetCurrentView3D(nullptr);
        if (gPleaseWait.fView == view)
            gPleaseWait.fView = nullptr;
        ReleaseView(view);
    }
    fFrameCount = 0;
}

// Returns true only when both switches are off. The INI is read on the first call alone, so later
// changes to it have no effect.
bool tApp3dBase::QueryInstanceSettings()
{
    if (!gInstance.fRead) {
        gInstance.fRead = true;
        OpenVqxIni();
        gInstance.fGraphicsDisabled = GetINIMgr()->mGetInt("3D", "disablegraphics", 0) != 0;
        gInstance.fMultipleInstances = GetINIMgr()->mGetInt("Debug", "multipleinstances", 0) != 0;
    }
    return !gInstance.fGraphicsDisabled && !gInstance.fMultipleInstances;
}

bool tApp3dBase::IsGraphicsDisabled()
{
    // Stays false until QueryInstanceSettings has read the INI.
    return gInstance.fGraphicsDisabled;
}

void StartPleaseWaitPainter()
{
    gPleaseWait.fRunning = true;
    gPleaseWait.fPass = 0;
}

void StopPleaseWaitPainter()
{
    gPleaseWait.fRunning = false;
}

bool IsPleaseWaitPainterRunning()
{
    return gPleaseWait.fRunning;
}

void RememberPleaseWaitView(tView3D* view)
{
    // The first view is kept; another is taken only after mShutdown has cleared it.
    if (!gPleaseWait.fView)
        gPleaseWait.fView = view;
}

bool RunPleaseWaitPass()
{
    tGLSurface* surface = BackSurfaceOf(gPleaseWait.fView);
    if (!gPleaseWait.fRunning || !surface)
        return false;
    // The count advances only on passes that are drawn. Passes 0 to 6 add no text but still
    // present.
    DrawPleaseWaitPass(surface, gPleaseWait.fPass++);
    gPleaseWait.fView->mPresent();
    return true;
}

void DrawPleaseWaitPass(tGLSurface* surface, int32_t pass)
{
    if (!surface || !surface->mLock())
        return;
    tGLDC dc;
    dc.mSetSurface(surface);
    const tGLRect* bounds = surface->mGetBounds();
    const int32_t x = (bounds->fLeft + bounds->fRight) / 2;
    const int32_t y = (bounds->fTop + bounds->fBottom) / 2;
    if (pass > 20) {
        SetTextOnBlack(dc, kWhite, tGLDC::kAlignCentre);
        DrawCentred(dc, x, y + 10, "It appears that someone lost connection.  This might take a bit...");
    }
    // From pass 7 on the text blinks: pass 7 draws black on the black box, which hides it, pass 8
    // draws white, and so on.
    if (pass > 6) {
        SetTextOnBlack(dc, (pass - 7) % 2 == 0 ? kBlack : kWhite, tGLDC::kAlignMiddle | tGLDC::kAlignCentre);
        DrawCentred(dc, x, y, "Please Wait");
    }
    surface->mUnlock();
}

// gCurrent is left alone, as it follows the lifetime of the app objects.
void ResetApp3dBaseForTesting()
{
    gInstance = tInstanceSettings();
    gPleaseWait = tPleaseWait();
    gFactory = nullptr;
}
