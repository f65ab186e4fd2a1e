#pragma once
// What the battle screen's 3D pass draws through and reads from its neighbours: the
// battle camera manager and the world, the application's settings and pause state, the
// space layers, the effects pass, the nebula, the effect clock and texture of the pause
// sign, the HUD text boxes, the screen projector and the 3D head-up display. The
// program's binding reaches the real ones; tests bind their own. Main thread only.
#include <cstdint>

#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/math/Vector3.h"

class tEntity;
class tEntityMgr;
class tIndividualShipSystem;
class tView3D;

namespace tState_Namespace_Tactical {

class tCameraMgr;

// Turns window points into points of the battle plane; the pass sets its projection
// whenever the viewport changes.
class tScreenProjector {
public:
    virtual ~tScreenProjector() = default;
    virtual void SetProjection(float fieldOfView, float nearZ, float width, float height)
    {
        (void)fieldOfView, (void)nearZ, (void)width, (void)height;
    }
};

// The 3D head-up display's markers, drawn by the pass at fixed points of the frame.
class tHud3D {
public:
    virtual ~tHud3D() = default;
    virtual void DrawShields(tEntity& ship, tView3D* view) { (void)ship, (void)view; }
    virtual void DrawMine(tEntity& mine, tView3D* view) { (void)mine, (void)view; }
    virtual void DrawQRBField(tEntity& player, tIndividualShipSystem& system, tView3D* view)
    {
        (void)player, (void)system, (void)view;
    }
    virtual void DrawTurnArc(tEntity& player, tView3D* view) { (void)player, (void)view; }
    virtual void DrawGoalIndicators(tEntity& player, tView3D* view) { (void)player, (void)view; }
    virtual void DrawTargetReticle(tEntity& entity, tView3D* view, bool outlined, int32_t level)
    {
        (void)entity, (void)view, (void)outlined, (void)level;
    }
};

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
