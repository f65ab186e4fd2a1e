/*
 * Ties the model viewer together: it starts the view and settings, loads and frees the model, and
 * passes input on to the objects that handle it. mFrame checks the window size, ticks the timer,
 * updates the title and renders. For the picture, mPreRender clears the view, mRender3D draws the
 * model with the trackball's matrix and the settings in fCommands, and mDraw2D lays text, menu,
 * chooser and cursor on top. fVisual is the one model held, null when none is loaded, and the
 * methods that use it check for that.
 */
#include "Hullforge/app/ViewerApp3d.h"

#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "CORE/vxr3d/view3d/View3DExt.h"
#include "Hullforge/app/DisplayChoice.h"
#include "Hullforge/app/TextureLog.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/Text/GLDC.h"
#include "app/PauseClock.h"
#include "app/ShellArchives.h"
#include "fx/Visual3DModel.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/GLDevice.h"
#include "platform/MessageBox.h"
#include "platform/StartFailure.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdlib>

namespace nHullscope {

tTestApp3d::tTestApp3d()
{
    // A chosen item goes where the window's menu commands go: the application first.
    fMenuBar.mSetChoose([this](int32_t id) {
        // The id is narrowed to 16 bits on this way; ids such as 40018 are below 65536 and fit.
        if (tApplication* app = GetApplication())
            app->mOnCommand(static_cast<uint16_t>(id));
        else
            mOnCommand(id);
    });
    fChooser.mSetFilterCaption("Model Files (*.mod)");
    fChooser.mSetAnswered([this] { mBrowseModel(); });
}

tTestApp3d::~tTestApp3d()
{
    mReleaseVisual();
}

bool tTestApp3d::mInit()
{
    fIni.mOpen("Hullforge.ini");
    if (!FindShellData())
        return false;
    tApp3dViewDesc desc;
    desc.fWindowMode = 2;
    desc.fWindowedDepth = 2;
    desc.fFullScreenDepth = 1;
    // A non-zero wireframe setting asks for the software view, and then no display is picked
    // below.
    desc.fSoftware = fIni.mGetInt("3D", "wireframe", 0) != 0 ? 1 : 0;
    desc.fPerspective = 1;
    desc.fProjection[0] = 30.0f;
    desc.fProjection[1] = 1.0f;
    desc.fProjection[2] = 10000.0f;
    desc.fFullScreenWidth = 800;
    desc.fFullScreenHeight = 600;
    tApplication* app = GetApplication();
    const int32_t width = app ? app->mGetClientWidth() : 1366;
    const int32_t height = app ? app->mGetClientHeight() : 768;
    desc.fViewport = tGLRect{0, 0, width, height};
    desc.fLight[0] = 1.0f;
    desc.fLight[1] = 0.0f;
    desc.fLight[2] = 10.0f;
    // No display is configured: the GL view's display is chosen among those that qualify.
    if (!desc.fSoftware) {
        fDisplay =
            PickWindowedDisplay(SystemDisplayCandidates(nPlatform::GLDevice().RendererName()), SystemDisplayDialog());
        PlaceWindowOnDisplay(tApplication::GetMainWindow(), fDisplay);
    }
    if (!mCreateView(tApplication::GetMainWindow(), desc))
        return false;
    fCommands.mApplyStartSettings();
    // Switched on before the start model is loaded, so that its deep textures are noted too.
    nTextureLog::Watch(true);
    mResize(width, height);
    // A model to open at start, for demos and tests: one that does not load ends the start.
    if (const char* model = std::getenv(kStartModelVariable); model && *model && !mLoadModelFile(model)) {
        // The resolved path serves only the message: a file that exists is reported as unreadable,
        // a missing one as not found.
        const std::string path = nPlatform::ResolveFileName(nPlatform::ToSlashes(model), GetCRTFileRoot());
        nPlatform::NoteStartFailure((nPlatform::NameExists(path) ? "model cannot be read: " : "model not found: ") +
                                    path);
        return false;
    }
    return true;
}

// Puts the Z-buffer flag, automatic LOD and forced LOD back, then lets go of the model and cursors
// before the base class shuts down. fReloadCursors is set again so that a later start loads the
// cursors in its first mOverlayBegin.
void tTestApp3d::mShutdown()
{
    fCommands.fZBuffer = true;
    fCommands.fAutoLOD = true;
    fCommands.fForcedLOD = 0;
    mReleaseVisual();
    fCursors.mRelease();
    fReloadCursors = true;
    nTextureLog::Watch(false);
    fIni.mClose();
    tApp3dBase::mShutdown();
}

bool tTestApp3d::mFrame()
{
    // The size is also read here: the software view's surface manager takes the window's
    // event observer, so the shell does not see every size event.
    int32_t width = 0, height = 0;
    if (nPlatform::tWindow* window = tApplication::GetMainWindow();
        window && window->GetClientSize(width, height) && (width != fWidth || height != fHeight))
        mResize(width, height);
    // Ticked before the title is updated, as the title uses the timer's time and frame rate.
    GetRealTimer().Tick();
    mUpdateTitle(GetRealTimer().Now());
    return mRenderFrame();
}

void tTestApp3d::mPreRender(tView3D* view)
{
    if (!view)
        return;
    view->mSetClearColor(0, 0, 144);
    view->mClear(true, true);
}

void tTestApp3d::mOverlayBegin(tGLSurface* surface)
{
    if (!fReloadCursors || !surface)
        return;
    // Cleared before the load, so a failing load is not tried again every frame but waits until
    // the flag is set again, as mResize does.
    fReloadCursors = false;
    fCursors.mRelease();
    if (fCursors.mLoad(surface))
        fCursors.mStep(true);
}

void tTestApp3d::mRender3D(tView3D* view)
{
    if (!view)
        return;
    tViewLight light{};
    light.fType = 0;
    light.fDirection = tVector3{0.0f, 0.0f, -1.0f};
    light.fColor = tVector3{1.0f, 1.0f, 1.0f};
    light.fRange = 1.0f;
    view->mSetLight(0, &light);
    view->mSetLightOn(0, true);
    view->mSetFillMode(fCommands.fPolygonMode);
    if (!fVisual)
        return;
    tMatrix4 camera;
    // The distance shifts the camera matrix along z; mStatus reports the same value with its sign
    // turned.
    camera.mSetTranslation(0.0f, 0.0f, mGetDistance());
    view->mSetCameraMatrix(&camera);
    view->mSetObjectMatrix(&fCommands.mTrackball().mGetMatrix());
    if (fCommands.fAutoLOD)
        fVisual->mAutoLOD();
    else
        fVisual->mForceLOD(fCommands.fForcedLOD);
    fVisual->mSetShadeMode(fCommands.fShadeMode);
    fVisual->mDrawMarked(view, fCommands.fSurfaceNormals, fCommands.fVertexNormals, fCommands.fDecals ? ~0u : 0u);
}

void tTestApp3d::mDraw2D(tGLSurface* surface)
{
    if (!surface)
        return;
    tGLDC dc;
    dc.mSetSurface(surface);
    const tGLRect* bounds = surface->mGetBounds();
    const int32_t width = std::max(bounds->fRight - bounds->fLeft, 0);
    const tGLColor white = tGLColor::FromARGB(0xFFFFFFFF), red = tGLColor::FromARGB(0xFFFF0000);
    tGLColor previous;
    dc.mSetForeColor(&previous, &white);
    dc.mSetBackColor(&previous, &red);
    dc.mSetOpaque(false);
    const tViewerStatus status = mStatus();
    if (fVisual) {
        dc.mSetTextFlags(0);
        const std::string text = OverlayText(status);
        dc.mDrawText(30, 30, text.c_str(), -1, true);
    }
    // With right alignment x is the text's right edge: at a width of 800 the rate ends at 770.
    dc.mSetTextFlags(tGLDC::kAlignRight);
    const std::string rate = FrameRateText(status.fFramesPerSecond);
    dc.mDrawText(width - 30, 30, rate.c_str(), -1, true);
    // Drawn over the text, with the chooser after it, so the chooser covers an open menu.
    fMenuBar.mDraw(dc, width);
    fChooser.mDraw(dc);
    // Last, so that it lies over the menus and the chooser.
    if (fMouseSeen)
        fCursors.mDraw(surface, fMouseX, fMouseY);
}

bool tTestApp3d::mKeyDown(int32_t key)
{
    return fCommands.mKeyDown(key);
}

bool tTestApp3d::mOverlayKeyDown(int32_t key)
{
    // The chooser is asked first, as it lies over the menu bar; a key it takes does not reach the
    // menu.
    return fChooser.mKeyDown(key) || fMenuBar.mKeyDown(key);
}

// The first part to take the event keeps it: chooser, menu bar, zoom, then trackball. The pointer
// position is stored before that, so the cursor follows even over a menu; fMouseSeen keeps mDraw2D
// from drawing a cursor before a position is known.
bool tTestApp3d::mMouseEvent(int32_t x, int32_t y, uint32_t buttons, int32_t kind)
{
    fMouseX = x;
    fMouseY = y;
    fMouseSeen = true;
    if (fChooser.mMouseEvent(x, y, kind) || fMenuBar.mMouseEvent(x, y, kind))
        return true;
    if (fCommands.mZoom().mMouseEvent(y, buttons, kind))
        return true;
    return fCommands.mTrackball().mMouseEvent(x, y, buttons, kind);
}

void tTestApp3d::mResize(int32_t width, int32_t height)
{
    fWidth = std::max(width, 0);
    fHeight = std::max(height, 0);
    fCommands.mTrackball().mSetSize(static_cast<float>(fWidth), static_cast<float>(fHeight));
    fChooser.mSetArea(fWidth, fHeight);
    fReloadCursors = true;
    if (fView) {
        // A 0 here means the frame size has not yet been read from the view.
        if (fFrameWidth == 0 || fFrameHeight == 0)
            fView->mGetViewport(&fFrameWidth, &fFrameHeight, nullptr, nullptr);
        // The view's frame is made again at the new client size; a view that cannot do
        // that draws into the frame it has, as far as that reaches.
        auto* frames = dynamic_cast<tView3DExt*>(fView);
        // A minimised window can have a client size of 0; the frame is then left as it is.
        const bool changed = fWidth > 0 && fHeight > 0 && (fWidth != fFrameWidth || fHeight != fFrameHeight);
        if (changed && frames && frames->mResizeFrame(fWidth, fHeight)) {
            fFrameWidth = fWidth;
            fFrameHeight = fHeight;
        }
        // If the frame stays at 800 x 600, a client area of 1024 x 500 gets a viewport of 800 x
        // 500.
        const int32_t viewWidth = std::min(fWidth, fFrameWidth), viewHeight = std::min(fHeight, fFrameHeight);
        if (viewWidth > 0 && viewHeight > 0)
            fView->mSetViewport(viewWidth, viewHeight, 0, 0);
        // Replaces the values mInit put in the view's description, the last of which was 10000.
        fView->mSetPerspective(30.0f, 1.0f, 30000.0f);
        const tVector3 vector{0.0f, 0.0f, 10.0f};
        fView->mSetDirectionVector(&vector);
    }
}

// A true result of mRelease means the object is to be deleted here. fVisual is null afterwards
// either way, so a second call does nothing.
void tTestApp3d::mReleaseVisual()
{
    if (fVisual && fVisual->mRelease())
        delete fVisual;
    fVisual = nullptr;
}

// The old model goes first, so a failed load leaves none. fModelPath changes only on success,
// while the LOD settings return to automatic in both cases.
bool tTestApp3d::mLoadModelFile(const std::string& path)
{
    std::string name = path;
    std::replace(name.begin(), name.end(), '\\', '/');
    mReleaseVisual();
    // A fresh visual every time: the viewer reads the file again on each load.
    auto* visual = new t3DVisual_Model();
    if (visual->mLoadFile(name.c_str())) {
        visual->mLoadTextures();
        fVisual = visual;
        fModelPath = name;
    } else if (visual->mRelease()) {
        delete visual;
    }
    fCommands.fAutoLOD = true;
    fCommands.fForcedLOD = 0;
    fCommands.mUpdateLODMenu();
    return fVisual != nullptr;
}

float tTestApp3d::mGetDistance() const
{
    return fVisual ? tViewerZoom::Distance(fVisual->mGetRadius(), fCommands.mZoom().mZoom()) : 0.0f;
}

tViewerStatus tTestApp3d::mStatus() const
{
    tViewerStatus status;
    status.fHasModel = fVisual != nullptr;
    status.fLODCount = mLODCount();
    status.fCurrentLOD = fVisual ? fVisual->mGetLOD() : 0;
    status.fAutoLOD = fCommands.fAutoLOD;
    status.fZBuffer = fCommands.fZBuffer;
    status.fZoom = fCommands.mZoom().mZoom();
    status.fDistance = -mGetDistance();
    status.fFramesPerSecond = GetRealTimer().FramesPerSecond();
    return status;
}

void tTestApp3d::mUpdateTitle(double now)
{
    if (std::optional<std::string> title = fTitle.mUpdate(mStatus(), now)) {
        fTitleText = *title;
        if (tApplication* app = GetApplication())
            app->mSetWindowTitle(fTitleText.c_str());
    }
}

int32_t tTestApp3d::mLODCount() const
{
    return fVisual ? fVisual->mGetLODCount() : 0;
}

// Without a model nothing is forced and the answer is 0.
int32_t tTestApp3d::mUseLOD(int32_t index)
{
    return fVisual ? fVisual->mForceLOD(index) : 0;
}

void tTestApp3d::mBrowseModel()
{
    tFileDialogs* dialogs = tFileDialogs::Installed();
    if (!dialogs)
        return;
    tFileDialogs::tRequest request;
    request.fFilter = "*.mod";
    request.fDefaultExt = "mod";
    request.fMustExist = true;
    std::string chosen;
    try {
        // False leaves the current model in place, as does a tErrInfo thrown by the dialog.
        if (!dialogs->mAskOpen(request, chosen))
            return;
    } catch (const tErrInfo&) {
        return;
    }
    mLoadModelFile(chosen);
}

void tTestApp3d::mRefreshModel()
{
    if (!fVisual)
        return;
    const std::string path = fModelPath;
    // A failed refresh has already dropped the old model, so a further refresh returns at the
    // check above until a model is opened again.
    if (!mLoadModelFile(path))
        nPlatform::ShowMessageBox(
            {"Error", "Unable to refresh model", nPlatform::tMessageButtons::kOk, nPlatform::tMessageIcon::kError});
}

void tTestApp3d::mShowAbout()
{
    nPlatform::ShowMessageBox({"About", "Hullview v0.07\nThe Hullforge model viewer, Hullscope.",
                               nPlatform::tMessageButtons::kOk, nPlatform::tMessageIcon::kInformation});
}

void tTestApp3d::mSetViewZBuffer(bool on)
{
    if (fView)
        fView->mSetDepthBuffer(on);
}

}  // namespace nHullscope
