/*
 * Runs the UI inside a host program that owns the window and the target surface. Start-up brings
 * up the search paths, strings, stage and a frame buffer that the stage draws into and the copy
 * functions read from. Each blit runs one stage frame, then copies either the visible areas or the
 * rectangles the blit part reported into fRects. Input goes the other way, as events queued on the
 * event manager. Blits, redraws and posted input do nothing while the event manager is not
 * running.
 */
#include "Vantor/UI/Glue/X5Glue.h"

#include "CORE/vxr3d/glsurface/SysMemSurf.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/BltPart.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Glue/FrameBufferSurface.h"
#include "Vantor/UI/Glue/FrameCopy.h"
#include "Vantor/UI/Glue/GlueInput.h"
#include "Vantor/UI/Glue/ShellNeighbours.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "Vantor/UI/Text/UIMessageBox.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"

namespace {

tVantorX5Glue* gCurrent = nullptr;

tVantorX5Glue::tModifiers ApplicationModifiers()
{
    return {IsControlKeyDown(), IsShiftKeyDown()};
}
tVantorX5Glue::tModifierQuery gModifiers = &ApplicationModifiers;

// The framework's own part, or none when the part table has no blit part of that kind.
tVantorX5BltPart* FrameBufferPart()
{
    try {
        return dynamic_cast<tVantorX5BltPart*>(GetBltPart());
    } catch (const tPart::tPartBindingException&) {
        return nullptr;
    }
}

}  // namespace

bool tVantorX5Glue::tPartBlitter::mBeginCopy()
{
    return GetBltPart()->mBeginCopy();
}

void tVantorX5Glue::tPartBlitter::mCopy(const tRect16& source, int32_t destX, int32_t destY)
{
    // The part takes an origin and a size, so the edges are converted: left 10 and right 30 become
    // x 10 and width 20.
    GetBltPart()->mCopyRect(source.fLeft, source.fTop, Rect16Width(source), Rect16Height(source), destX, destY);
}

void tVantorX5Glue::tPartBlitter::mEndCopy()
{
    GetBltPart()->mEndCopy();
}

bool tVantorX5Glue::tPartBlitter::mIsBottomUp() const
{
    tVantorX5BltPart* part = FrameBufferPart();
    return part != nullptr && part->mIsBottomUp();
}

tVantorX5Glue::tVantorX5Glue()
{
    gCurrent = this;
}

tVantorX5Glue::~tVantorX5Glue()
{
    // A glue that is no longer current leaves the newer one's registration alone.
    if (gCurrent == this)
        gCurrent = nullptr;
}

tVantorX5Glue* tVantorX5Glue::Current()
{
    return gCurrent;
}

void tVantorX5Glue::SetModifierQueryForTesting(tModifierQuery query)
{
    gModifiers = query != nullptr ? query : &ApplicationModifiers;
}

bool tVantorX5Glue::mInit(tApplication* application, nPlatform::tWindow* window, uintptr_t secondary, int32_t mode)
{
    try {
        // A failed start can leave some parts up, so both failure paths run mShutdown. The
        // arguments are stored only after success.
        if (!mStart(application, mode)) {
            mShutdown();
            return false;
        }
    } catch (const tX5EngineErr& error) {
        ShowMessageBox(tString("Error"), error.mGetMessage(), kUIBoxOk);
        mShutdown();
        return false;
    }
    fApplication = application;
    fWindow = window;
    fSecondary = secondary;
    fMode = mode;
    return true;
}

bool tVantorX5Glue::mStart(tApplication* application, int32_t mode)
{
    // The search paths come first because the string table below is loaded by its bare file name.
    InitFileSearchPaths();
    nPlatform::ChangeFolder(nPlatform::ProgramFolder());
    // The framework's texts belong to the main stage, where the controls look their
    // captions up; a bare stage gets the glue's own table.
    if (tMainStage* main = GetMainStage()) {
        main->mLoadFrameworkStrings();
        fStringsInstalled = true;
    } else if (GetCurrentUIStage() != nullptr) {
        fStrings.mLoad(tString("ux5.txt"), false);
        // The installed table is this glue's own member, which is why mShutdown uninstalls it; the
        // flag tells it to.
        tUIStringTable::Install(&fStrings);
        fStringsInstalled = true;
    }

    // fStage is set before mPrepare runs, so after a failed prepare mShutdown still calls mFinish
    // and mClose on it.
    fStage = GetUIStage();
    if (fStage == nullptr || !fStage->mPrepare())
        return false;

    tVantorX5BltPart* part = FrameBufferPart();
    const int32_t width = application != nullptr ? application->mGetClientWidth() : 0;
    const int32_t height = application != nullptr ? application->mGetClientHeight() : 0;
    // The surface is built over the part's pixels, so the frame buffer has to exist first; the
    // chain stops at the first failure.
    if (part == nullptr || !part->mCreateFrameBuffer(0, 0, width, height) ||
        !CreateFrameBufferSurface(reinterpret_cast<uint8_t*>(part->mGetPixels()), part->mGetWidth(), part->mGetHeight(),
                                  static_cast<int>(part->mGetPitch()))) {
        ShowMessageBox("Error", "Could not initialize blitter object.\n", kUIBoxOk);
        return false;
    }
    if (mode == 2 || mode == 3)
        part->mSetRectCallback(&AddRectToList, &fRects);

    char castPath[kDefaultCastPathSize + 1];
    GetDefaultCastPath(castPath);
    if (castPath[0] != 0)
        gCastMgr.mOpen(castPath);

    GetEvtMgr().mReset();
    // The stage draws straight into the part's pixels, so size, pitch and row order must be the
    // part's own.
    fStage->mInitSurface(part->mGetPixels(), part->mGetWidth(), part->mGetHeight(), part->mGetPitch(),
                         part->mIsBottomUp());
    fStage->mSetBlitter(&fBlitter);
    fStage->mSetDefaultBackground();
    fStage->mOpen();
    return true;
}

void tVantorX5Glue::mShutdown()
{
    // The stage goes first, while the pixels it draws into still exist. Clearing fStage makes a
    // second call skip this block.
    if (fStage != nullptr) {
        fStage->mFinish();
        fStage->mClose();
        fStage->mSetBlitter(nullptr);
        fStage = nullptr;
    }
    ShutdownFileSearchPaths();
    if (tVantorX5BltPart* part = FrameBufferPart()) {
        part->mReleaseFrameBuffer();
        // The callback was registered with a pointer to fRects, so it is removed here; a different
        // callback is left in place.
        if (part->mGetRectCallback() == &AddRectToList)
            part->mSetRectCallback(nullptr, nullptr);
    }
    ReleaseFrameBufferSurface();
    if (fStringsInstalled)
        tUIStringTable::Install(nullptr);
    fStringsInstalled = false;
    fMode = 0;
}

void tVantorX5Glue::mBlit(tGLSurface* target)
{
    if (target == nullptr || !GetEvtMgr().mIsRunning() || fStage == nullptr)
        return;
    // Cleared before the frame, because in modes 2 and 3 mFrame fills the list through the
    // callback. It then keeps this frame's rectangles until the next blit.
    fRects.mClear();
    fStage->mFrame();
    if (fMode == 1) {
        mCopyVisibleAreas(*target);
        const tGLRect* frame = GetFrameBufferSurface()->mGetBounds();
        // The whole frame is reported as one rectangle, such as {0, 0, 800, 600} for an 800 by 600
        // buffer, although only the visible areas were copied.
        fRects.mAdd(tGLRect{0, 0, frame->fRight, frame->fBottom});
    } else {
        CopyFrameRects(*GetFrameBufferSurface(), *target, fRects);
    }
}

void tVantorX5Glue::mRedraw(tGLSurface* target)
{
    if (target == nullptr || fMode == 0 || !GetEvtMgr().mIsRunning() || fStage == nullptr)
        return;
    mCopyVisibleAreas(*target);
}

void tVantorX5Glue::mCopyVisibleAreas(tGLSurface& target)
{
    fAreas.clear();
    // The stage's children are asked but not the stage itself, so its background stays out of the
    // copy.
    for (tObjBase* child = fStage->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        child->mAddVisibleArea(fAreas);
    CopyFrameAreas(*GetFrameBufferSurface(), target, fAreas);
    fAreas.clear();
}

bool tVantorX5Glue::mPostMouse(int32_t x, int32_t y, uint32_t flags, int32_t button)
{
    tEvtMgr& events = GetEvtMgr();
    if (!events.mIsRunning())
        return false;
    const std::optional<tUIEvent> event = MouseEventFor(x, y, flags, button);
    if (!event)
        return false;
    events.mPostEvent(*event);
    return true;
}

bool tVantorX5Glue::mPostKey(int32_t engineKey)
{
    tEvtMgr& events = GetEvtMgr();
    if (!events.mIsRunning())
        return false;
    // The modifiers are read at posting time, not taken from engineKey. With Ctrl held, 'a' is
    // posted as 'a' + 0x100000.
    const tModifiers modifiers = gModifiers();
    const std::optional<int32_t> code = UIKeyCodeFor(engineKey, modifiers.fCtrl, modifiers.fShift);
    if (!code)
        return false;
    tUIEvent event;
    event.mSetType(nUIEvent::kKey);
    event.mSetWord(1, *code);
    events.mPostEvent(event);
    return true;
}
