#pragma once
// What the battle screen's 3D pass draws through and reads from its neighbours: the
// battle camera manager and the world, the application's settings and pause state, the
// space layers, the effects pass, the nebula, the effect clock and texture of the pause
// sign, the HUD text boxes, the screen projector and the 3D head-up display. The
// program's binding reaches the real ones; tests bind their own. Main thread only.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "battle/screen/Hud3D.h"
#include "battle/screen/ScreenProjector.h"

#include <cstdint>

class tEntityMgr;
class tView3D;

namespace tState_Namespace_Tactical {

class tCameraMgr;

class tBattleRenderServices {
public:
    tBattleRenderServices() = default;
    tBattleRenderServices(const tBattleRenderServices&) = delete;
    tBattleRenderServices& operator=(const tBattleRenderServices&) = delete;
    virtual ~tBattleRenderServices() = default;

    virtual tCameraMgr& mCamera();
    virtual tEntityMgr& mEntities();
    // The application's view of the frame (null when none).
    virtual tView3D* mView();
    virtual bool mIsGraphicsDisabled();
    virtual bool mIsPaused();
    virtual int32_t mGetWindowClientHeight();
    virtual void mDrawModelLayer(tView3D* view);
    virtual void mDrawBackdropLayer(tView3D* view);
    virtual void mDrawDustLayer(tView3D* view, const tVector3& lookPoint);
    virtual void mDrawEffects(tView3D* view);
    virtual void mDrawNebula(tView3D* view);
    // Seconds of the effect clock.
    virtual float mEffectTime();
    // The shared effect texture that holds the pause sign.
    virtual uint32_t mPauseSignTexture();
    // The shared effect texture "fx1" of the head-up display's markers.
    virtual uint32_t mHudTexture();
    // Microseconds of the real-time clock (it runs on during a pause).
    virtual double mRealTimeMicros();
    // The local player's race.
    virtual int32_t mPlayerRace();
    // The lower and upper HUD text boxes and the bottom-right scrolling text box.
    virtual void mSetTextBoxes(const tGLRect& lower, const tGLRect& scrolling, const tGLRect& upper);
    virtual tScreenProjector& mProjector();
    virtual tHud3D& mHud();
};

// The services in use (the program's binding until a test binds its own).
tBattleRenderServices& BattleRenderServices();
// Binds the services (null: the program's again); the caller keeps them alive.
void SetBattleRenderServices(tBattleRenderServices* services);

}  // namespace tState_Namespace_Tactical
