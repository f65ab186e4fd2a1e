/*
 * Runs the program's life around the game-state manager. mInit reads the settings, creates the
 * view and starts the mouse, game states, session and sound in a fixed order; mFrame then advances
 * the services and renders, and the render and input callbacks pass their work on to
 * tGameStateMgr. Two requests wait in flags between callbacks: mAttachView sets fViewChanged for
 * mOverlayBegin, and mKeyDown sets fScreenshotRequested for mDraw2D. mShutdown takes the parts
 * down one by one, each guarded from the failures of the others.
 */
#include "app/VqxApp3d.h"

#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/MathTables.h"
#include "app/PauseClock.h"
#include "app/ShellArchives.h"
#include "app/ShellHooks.h"
#include "common/ProcessSwitches.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "platform/Clock.h"
#include "platform/CrtRand.h"
#include "ui/TopmostWindow.h"
#include "ui/WidgetServices.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

tVisualSettings gVisual;

// A step of the shutdown: whatever it throws stays inside it.
template <class tStep>
void Isolated(tStep step)
{
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

tVisualSettings& GetVisualSettings()
{
    return gVisual;
}

void LowResClientSize(uint32_t lowres, int32_t& width, int32_t& height)
{
    struct tSize {
        int32_t fWidth, fHeight;
    };
    constexpr tSize kSizes[] = {{800, 600},  {640, 480},  {1280, 800}, {1366, 768},
                                {1440, 900}, {1600, 900}, {1920, 1080}};
    // Index 0 gives 800 x 600 and 2 gives 1280 x 800. An index past the table, such as 7 or a
    // negative setting turned unsigned, gives 640 x 480.
    const tSize size = lowres < std::size(kSizes) ? kSizes[lowres] : kSizes[1];
    width = size.fWidth;
    height = size.fHeight;
}

float AmbientLightOf(const char* text)
{
    const float value = text ? std::strtof(text, nullptr) : 0.0f;
    // The negated comparison catches NaN as well as negative values, which a plain "value < 0"
    // would let through. So "0.30" stays 0.3, "0.9" is cut to 0.5, and null or text without a
    // number gives 0.
    if (!(value >= 0.0f))
        return 0.0f;
    return std::min(value, 0.5f);
}

bool tVqxApp3d::mInit(tApplication* app)
{
    tINIMgr* ini = GetINIMgr();
    // 1. One thread: the pool's work runs in the frame's pump.
    tThreadPool::Instance()->SetMaxThreadCount(1);
    // 2.
    if (!Hook<tThreadStateHook>().mInstall())
        return false;
    // 3. The generic square root only (lockstep); the seed moves presentation draws.
    BuildSqrtTable();
    nPlatform::CrtSrand(static_cast<uint32_t>(std::time(nullptr)));
    BuildAngleTables();
    // Everything from here on reads the data tree: without one the start ends here.
    if (!FindShellData())
        return false;
    // 4.
    tStrManagerPart::Instance()->mLoadFile("assets/strings/strings.txt", false);
    // 5.
    fDepthBuffer = ini->mGetInt("3D", "ZBuffer", 0) != 0;
    // 6.
    int32_t width = 0, height = 0;
    LowResClientSize(ini->mGetInt("3D", "lowres", 0), width, height);
    if (app)
        app->mSetClientSize(width, height);
    // 7.
    tApp3dViewDesc desc;
    // The size is read back after it was set, so the viewport and the full-screen mode follow what
    // the application reports; without an application the size from the settings stands.
    const int32_t clientWidth = app ? app->mGetClientWidth() : width;
    const int32_t clientHeight = app ? app->mGetClientHeight() : height;
    desc.fViewport = tGLRect{0, 0, clientWidth, clientHeight};
    desc.fWindowMode = ini->mGetInt("3D", "windowed", 0) != 0 ? 1 : 0;
    desc.fWindowedDepth = desc.fFullScreenDepth = fDepthBuffer ? 1 : 0;
    desc.fSoftware = ini->mGetInt("3D", "wireframe", 0) != 0 ? 1 : 0;
    // 8.
    gVisual.fBackdrop = ini->mGetInt("3D", "backdrop", 1) != 0;
    gVisual.fSpaceDust = static_cast<int32_t>(ini->mGetInt("3D", "spacedust", 2));
    gVisual.fShipStacking = ini->mGetInt("3D", "shipstacking", 1) != 0;
    // Copied once at the start: a later change of gVisual.fShipStacking does not reach the process
    // switches by itself.
    nCommon::ProcessSwitches().fShipStacking = gVisual.fShipStacking;
    // The buffer is one byte longer than the limit passed and starts zeroed, so 50 characters
    // would still be terminated.
    char ambient[51] = {};
    ini->mGetString("3D", "ambientlighting", "0.30", ambient, 50);
    gVisual.fAmbientLight = AmbientLightOf(ambient);
    // The ambient-light bar reads and sets the level the model drawing reads.
    WidgetServices().fGetAmbientLight = [] { return GetVisualSettings().fAmbientLight; };
    WidgetServices().fSetAmbientLight = [](float level) { GetVisualSettings().fAmbientLight = level; };
    // The widgets' real-time clock and modifier keys are the game's.
    WidgetServices().fRealTimeMicros = [] { return GetRealTimer().Now(); };
    WidgetServices().fShiftDown = [] { return tGameStateMgr::IsShiftDown(); };
    WidgetServices().fControlDown = [] { return tGameStateMgr::IsControlDown(); };
    // Read from the settings at each call, unlike the values stored above, with 0 when there is no
    // settings manager.
    WidgetServices().fUIDebug = [] {
        tINIMgr* settings = GetINIMgr();
        return settings != nullptr ? settings->mGetSigned("Debug", "UIDebug", 0) : 0;
    };
    // 9.
    desc.fFullScreenWidth = clientWidth;
    desc.fFullScreenHeight = clientHeight;
    // The view must exist before the mouse is attached below, because the mouse is given the
    // view's surface manager.
    if (!mCreateView(tApplication::GetMainWindow(), desc))
        return false;
    // 10., 11.
    tMouseHook& mouse = Hook<tMouseHook>();
    mouse.mLoadCursorSets();
    const bool hwblit = ini->mGetInt("Mouse", "hwblit", 1) != 0;
    const bool async = ini->mGetInt("Mouse", "async", 1) != 0;
    tGLSurfMgr* manager = fView ? fView->mGetSurfaceManager() : nullptr;
    mouse.mAttach(tApplication::GetMainWindow(), nullptr, manager, async, hwblit);
    mouse.mShow(true);
    mouse.mSelectCursorSet("Orvel");
    // 12.
    Hook<tTextureTableHook>().mClear();
    // 13.
    if (!tGameStateMgr::Start(tApplication::GetMainWindow(), nullptr))
        return false;
    // 14.
    Hook<tFxHook>().mInitialize();
    // 15.
    const bool session = Hook<tSessionHook>().mInitialize();
    // Sound and these switches are set up only with a session; without one mInit returns false.
    if (session) {
        Hook<tSoundHook>().mStart();
        SetASCIICharacterSet(ini->mGetInt("UI", "ASCIICharacterSet", 0) != 0 ? 1 : 0);
        // Only the value 1 turns this mode on, and likewise the planet collisions below, while any
        // nonzero ASCIICharacterSet counts as set.
        SetVQBMode(ini->mGetSigned("UI", "VQBMode", 0) == 1);
        SetPlanetCollisions(ini->mGetSigned("UI", "PlanetCollisions", 1) == 1);
    }
    // 16.
    return session;
}

bool tVqxApp3d::mFrame()
{
    GetRealTimer().Tick();
    Hook<tSessionHook>().mUpdate();
    Hook<tCampaignFrameHook>().mFrame();
    tTopmostWindowList::Instance().KeepAllOnTop();
    tThreadPool::Instance()->Pump();
    tHeartbeatTimer::Heartbeat();
    Hook<tFxHook>().mUpdateClock();
    // A failed render ends the frame at once, before the sound and AI updates.
    if (!mRenderFrame())
        return false;
    Hook<tSoundHook>().mUpdate();
    Hook<tAIHook>().mUpdate();
    // False tells the caller to stop, once the game-state manager has begun its shutdown.
    return !tGameStateMgr::IsShuttingDown();
}

void tVqxApp3d::mPreRender(tView3D* view)
{
    // The mouse position is refreshed first, so the current state's update works with this frame's
    // position.
    tGameStateMgr::UpdateMousePosition();
    tGameStateMgr::UpdateCurrentState();
    tGameStateMgr::PreRender(view);
}

void tVqxApp3d::mRender3D(tView3D* view)
{
    tGameStateMgr::Render3D(view);
}

void tVqxApp3d::mOverlayBegin(tGLSurface* surface)
{
    tMouseHook& mouse = Hook<tMouseHook>();
    mouse.mLock();
    // The change waits here from mAttachView until a surface is at hand. The flag is cleared
    // before the call, so each attached view is reported once, ahead of the overlay's own begin.
    if (fViewChanged) {
        fViewChanged = false;
        tGameStateMgr::OnViewChanged(surface);
    }
    tGameStateMgr::OnOverlayBegin(surface);
    mouse.mUnlock();
}

void tVqxApp3d::mDraw2D(tGLSurface* surface)
{
    tMouseHook& mouse = Hook<tMouseHook>();
    mouse.mLock();
    // This early exit must give back the mouse lock too; the surface was not locked, so it is not
    // unlocked.
    if (!surface || !surface->mLock()) {
        mouse.mUnlock();
        return;
    }
    tGameStateMgr::DrawOverlay(surface);
    surface->mUnlock();
    // Taken after the overlay is drawn, so the picture includes it, and before mBeforePresent has
    // the mouse drawn. Clearing the request first means that a failed copy is not tried again in
    // the next frame.
    if (fScreenshotRequested && fScreenshotAllowed > 0) {
        fScreenshotRequested = false;
        tScreenshotCopy copy;
        if (CopySurface(surface, copy))
            Hook<tScreenshotHook>().mStart(std::move(copy));
    }
    mouse.mUnlock();
}

void tVqxApp3d::mBeforePresent()
{
    tGLSurfMgr* manager = fView ? fView->mGetSurfaceManager() : nullptr;
    Hook<tMouseHook>().mDrawToSurface(manager ? manager->mGetBackSurface() : nullptr);
}

void tVqxApp3d::mAfterPresent()
{
    tGLSurfMgr* manager = fView ? fView->mGetSurfaceManager() : nullptr;
    Hook<tMouseHook>().mSurfaceFlipped(manager ? manager->mGetFrontSurface() : nullptr);
}

void tVqxApp3d::mAttachView(tView3D* view)
{
    tGameStateMgr::OnViewAttached(view);
    if (view)
        fViewChanged = true;
}

void tVqxApp3d::mDetachView(tView3D* view)
{
    if (tApplication* app = GetApplication())
        app->mSetWindowTitle("Veridane: Quorvane Command");
    tGameStateMgr::OnViewDetached(view);
}

bool tVqxApp3d::CopySurface(tGLSurface* source, tScreenshotCopy& copy)
{
    const tGLRect* bounds = source ? source->mGetBounds() : nullptr;
    if (!bounds || bounds->mWidth() <= 0 || bounds->mHeight() <= 0)
        return false;
    copy.fWidth = static_cast<int32_t>(bounds->mWidth());
    copy.fHeight = static_cast<int32_t>(bounds->mHeight());
    // Rows are padded to a multiple of 4 bytes: a width of 1366 needs 4098 bytes and gets a pitch
    // of 4100.
    copy.fPitch = (copy.fWidth * 3 + 3) / 4 * 4;
    copy.fPixels.assign(static_cast<size_t>(copy.fPitch) * copy.fHeight, 0);
    tSysMemSurf target;
    // The surface is created over the copy's own pixel buffer, so the blit below writes straight
    // into copy.fPixels, converting to 24 bits on the way.
    if (!target.mCreate(tGLPixFmt(kPixFmtRGB888), copy.fWidth, copy.fHeight, copy.fPitch, copy.fPixels.data()))
        return false;
    const tGLRect area{0, 0, copy.fWidth, copy.fHeight};
    return target.mCopyRect(&area, source, 0, 0);
}

bool tVqxApp3d::mKeyDown(int32_t key)
{
    if (key == kKeyF12) {
        const uint32_t now = fTicks ? fTicks() : nPlatform::TickMillis();
        // The limit applies only in an active session and after a first screenshot. The unsigned
        // difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 is 512 ms.
        if (Hook<tSessionHook>().mIsActive() && fScreenshotTaken && now - fLastScreenshot < kScreenshotIntervalMs) {
            Hook<tScreenshotHook>().mShowHudMessage("Only one screenshot is allowed every five seconds.");
        } else {
            fScreenshotTaken = true;
            fLastScreenshot = now;
            // A negative value means the setting has not been read yet; it is read at the first
            // press that passes the limit and then kept.
            if (fScreenshotAllowed < 0)
                fScreenshotAllowed = GetINIMgr()->mGetInt("Debug", "ScreenShot", 1) != 0 ? 1 : 0;
            if (fScreenshotAllowed > 0) {
                // An accepted request uses up the key. When screenshots are switched off or the
                // limit refuses one, F12 goes on to the game as an ordinary key event.
                fScreenshotRequested = true;
                return true;
            }
        }
    }
    tGameStateMgr::PostKeyEvent(key);
    return true;
}

bool tVqxApp3d::mKeyUp(int32_t character)
{
    tGameStateMgr::PostKeyUpEvent(character);
    return true;
}

bool tVqxApp3d::mMouseButton(int32_t x, int32_t y, uint32_t w, int32_t button)
{
    tGameStateMgr::PostMouseEvent(x, y, w, button);
    return false;
}

bool tVqxApp3d::mCommandLine(const char* text)
{
    tGameStateMgr::HandleCommandLine(text);
    return true;
}

void tVqxApp3d::mShutdown()
{
    Isolated([] { Hook<tSessionHook>().mShutdownNetwork(); });
    Isolated([] {
        int32_t global = 0, music = 0, voice = 0;
        tSoundHook& sound = Hook<tSoundHook>();
        // The volumes must be fetched before the sound shuts down and stored before the settings
        // close further below; if the hook has none to give, the stored ones stay.
        if (sound.mVolumes(global, music, voice)) {
            GetINIMgr()->mSetInt("Sound", "GlobalVolume", global);
            GetINIMgr()->mSetInt("Sound", "MusicVolume", music);
            GetINIMgr()->mSetInt("Sound", "VoiceVolume", voice);
        }
        sound.mShutdown();
    });
    Isolated([] { Hook<tSoundHook>().mShutdownLayer(); });
    Isolated([] { Hook<tSessionHook>().mShutdown(); });
    Isolated([] {
        // These three share one guard: if one throws, the rest of them are skipped, but the steps
        // after still run.
        Hook<tFxHook>().mFirstShutdown();
        CloseShellArchives();
        Hook<tTextureTableHook>().mRelease();
    });
    Isolated([] { tGameStateMgr::Shutdown(); });
    Isolated([] { Hook<tMouseHook>().mClearCursorSets(); });
    Isolated([] { GetINIMgr()->mClose(); });
    Isolated([] { Hook<tFxHook>().mShutdown(); });
    Isolated([this] { tApp3dBase::mShutdown(); });
    Isolated([] { Hook<tScriptHostHook>().mShutdown(); });
    Isolated([] { tThreadPool::Instance()->Shutdown(5000); });
}
