#pragma once
// The engine side of the game's 3D application: it owns the 3D view, sets its display
// mode from a view description, draws the loading screen, renders a frame around a
// fixed set of hook slots and draws the "Please Wait" passes of a long wait. The view
// is made by the view factory the program sets (software or GL view); while it is open
// it is the visuals' current view (fx/CurrentView3D.h). The constructor
// makes the object the process's current 3D application (GetCurrentApp3d). Main
// thread only: no second thread draws.
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>

class tGLSurface;
class tView3D;

namespace nPlatform {
class tWindow;
}

struct tApp3dViewDesc {
    // 1 or more: a windowed mode first; exactly 2: windowed only; else full screen only.
    int32_t fWindowMode = -1;
    // Depth-buffer wishes: 0 none, 1 wanted (retried without), 2 required.
    int32_t fWindowedDepth = 1;
    int32_t fFullScreenDepth = 1;
    uint8_t fSoftware = 0;
    uint8_t fPerspective = 1;
    float fProjection[3] = {30.0f, 1.0f, 10000.0f};
    int32_t fFullScreenWidth = 800;
    int32_t fFullScreenHeight = 600;
    tGLRect fViewport{};
    float fLight[3] = {1.0f, 0.0f, 10.0f};
};

// Makes a view: the software view for software true, else the GL view; null when none.
using tViewFactory = tView3D* (*)(bool software);
void SetViewFactory(tViewFactory factory);

class tApp3dBase {
public:
    tApp3dBase();
    tApp3dBase(const tApp3dBase&) = delete;
    tApp3dBase& operator=(const tApp3dBase&) = delete;

    virtual void mPreRender(tView3D*) {}
    virtual void mOverlayBegin(tGLSurface*) {}
    virtual void mRender3D(tView3D*) {}
    virtual void mDraw2D(tGLSurface*) {}
    virtual void mBeforePresent() {}
    virtual void mAfterPresent() {}
    virtual bool mSelectDriver(tView3D* view, nPlatform::tWindow* window, void* secondary, const tApp3dViewDesc& desc);
    virtual void mAttachView(tView3D*) {}
    virtual void mDetachView(tView3D*) {}
    virtual ~tApp3dBase();
    virtual bool mCreateView(nPlatform::tWindow* owner, tApp3dViewDesc& desc);
    virtual void mShutdown();
    virtual bool mFrame() { return mRenderFrame(); }
    virtual void mActivate(uint8_t) {}
    virtual bool mKeyDown(int32_t) { return false; }
    virtual bool mKeyUp(int32_t) { return false; }
    virtual bool mMouseButton(int32_t, int32_t, uint32_t, int32_t) { return false; }
    virtual void mResumeRendering() {}
    virtual void mFocusLost() {}
    virtual bool mRenderFrame();

    tView3D* mGetView() const { return fView; }
    uint32_t mGetFrameCount() const { return fFrameCount; }

    // For the run loop's second-instance test: reads [3D] disablegraphics and [Debug]
    // multipleinstances once; true (refuse a second instance) only when neither is set.
    static bool QueryInstanceSettings();
    static bool IsGraphicsDisabled();

    // The view's back surface: black with "Loading..." white at the centre, presented.
    static void DrawLoadingScreen(tView3D* view);

protected:
    uint32_t fFrameCount = 0;
    tView3D* fView = nullptr;
};

tApp3dBase* GetCurrentApp3d();

// The "Please Wait" screen of a wait for the network: the waiting code starts it, runs
// one pass (RunPleaseWaitPass) and one present every 500 ms while it pumps the window's
// events, and stops it. The first view ever attached is the one drawn on.
void StartPleaseWaitPainter();
void StopPleaseWaitPainter();
bool IsPleaseWaitPainterRunning();
// One pass on the remembered view's back surface, then present; false when the painter
// is stopped or no view was attached.
bool RunPleaseWaitPass();
// One pass on a surface: from the 8th pass "Please Wait" at the centre, black and
// white on a black box by turns (black first); from the 22nd also the lost-connection
// line 10 pixels below the centre. pass counts from 0.
void DrawPleaseWaitPass(tGLSurface* surface, int32_t pass);
void RememberPleaseWaitView(tView3D* view);

// Test support: the instance settings, the painter and the factory back to their start.
void ResetApp3dBaseForTesting();
