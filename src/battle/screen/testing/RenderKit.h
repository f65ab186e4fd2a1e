/*
 * Funnels a frame's calls into one list: the camera, head-up display and projector fakes hold a
 * reference to the same view and report through its mLog, which appends a name and its arguments
 * as floats to fCalls. The render services own those three fakes but only borrow the view and the
 * entity manager, so a test builds these two first and keeps them alive longer. It then sets the
 * public fields the getters answer from, runs the pass and compares fCalls.
 */
#pragma once
// Test kit of the battle screen's 3D pass: a recording view that also logs the clear,
// viewport, shade-mode and light-direction calls, a camera manager whose view, eye, look
// point and camera index the test sets, and render services that log into the same call
// list what the pass asks of its neighbours (space layers, effects, nebula, text boxes,
// projector, head-up display markers), so that one list shows the whole frame in order;
// their real-time and effect clocks are fixed values. Header only.
#include "CORE/vxr3d/view3d/testing/CallRecordingView3D.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/TacticalRenderServices.h"
#include "entity/core/Entity.h"
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace nRenderKit {

using namespace tState_Namespace_Tactical;

// The overrides log and also forward to the recording base, so what the base does with a call
// still happens and its return value reaches the caller.
class tPassView : public tCallRecordingView3D {
public:
    // Quiet: nothing is logged (for a frame that must not allocate).
    void mLog(const char* name, std::initializer_list<float> values = {})
    {
        // The vector is built inside the condition, so a quiet call takes nothing from the heap;
        // the initializer list itself needs no allocation.
        if (!fQuiet)
            fCalls.push_back({name, std::vector<float>(values)});
    }
    bool fQuiet = false;

    bool mSetClearColor(uint8_t red, uint8_t green, uint8_t blue) override
    {
        // Components are logged unscaled: a red of 255 appears as 255.0, not 1.0.
        mLog("clear colour", {float(red), float(green), float(blue)});
        return tCallRecordingView3D::mSetClearColor(red, green, blue);
    }
    bool mClear(bool colour, bool depth) override
    {
        // Flags become 1 or 0, so clearing depth alone logs {0, 1}.
        mLog("clear", {colour ? 1.0f : 0.0f, depth ? 1.0f : 0.0f});
        return tCallRecordingView3D::mClear(colour, depth);
    }
    void mSetViewport(int32_t width, int32_t height, int32_t x, int32_t y) override
    {
        // Size comes before origin, in the order of the parameters.
        mLog("viewport", {float(width), float(height), float(x), float(y)});
        tCallRecordingView3D::mSetViewport(width, height, x, y);
    }
    int32_t mSetShadeMode(int32_t mode) override
    {
        mLog("shade", {float(mode)});
        return tCallRecordingView3D::mSetShadeMode(mode);
    }
    void mSetLight(int32_t index, const tViewLight* light) override
    {
        // The base gets the light first, null included. A null light has no direction to read, so
        // it leaves no "light direction" entry; any other logs five values: index, the three
        // direction components and range.
        tCallRecordingView3D::mSetLight(index, light);
        if (light != nullptr)
            mLog("light direction",
                 {float(index), light->fDirection.fX, light->fDirection.fY, light->fDirection.fZ, light->fRange});
    }
};

// A camera that computes nothing: Update only logs, so the matrix, eye and look point stay exactly
// as the test left them before and after it.
class tKitCameraMgr : public tCameraMgr {
public:
    explicit tKitCameraMgr(tPassView& view) : fLogView(view) {}
    // Logs the index without storing it, so GetCameraIndex keeps its answer across a reset;
    // SelectCamera does the reverse, storing without logging.
    void Reset(int32_t index) override { fLogView.mLog("camera reset", {float(index)}); }
    void SetViewportSize(int32_t width, int32_t height) override
    {
        fLogView.mLog("camera viewport", {float(width), float(height)});
    }
    void Update() override { fLogView.mLog("camera update"); }
    const tMatrix4& GetViewMatrix() const override { return fView; }
    const tVector3& GetEyePosition() const override { return fEye; }
    bool GetLookPoint(tVector3& point) const override
    {
        // The point is written even when the result is false, so a caller that ignores the result
        // gets fLook and not its own old value.
        point = fLook;
        return fHasLook;
    }
    void SelectCamera(int32_t index) override { fIndex = index; }
    int32_t GetCameraIndex() const override { return fIndex; }
    void SetLock(bool) override {}
    bool IsLocked() const override { return false; }
    void TurnInput(int32_t) override {}
    void TiltInput(int32_t) override {}
    void ZoomInput(int32_t) override {}
    void SetFollowID(int32_t) override {}
    // Fixed answer: SetFollowID discards its argument, so setting an ID does not show here.
    int32_t GetFollowID() const override { return -1; }
    void SetLookPlaneHeight(float) override {}

    tPassView& fLogView;
    tMatrix4 fView{1};
    tVector3 fEye{0.0f, 0.0f, 0.0f};
    tVector3 fLook{0.0f, 0.0f, 0.0f};
    bool fHasLook = true;
    int32_t fIndex = 0;
};

// Markers are logged by entity ID, not by the view they were given. A float holds whole numbers
// exactly up to 16777216, so IDs beyond that could be rounded in the list.
class tKitHud3D : public tHud3D {
public:
    explicit tKitHud3D(tPassView& view) : fLogView(view) {}
    void DrawShields(tEntity& ship, tView3D*) override { fLogView.mLog("shields", {float(ship.fID)}); }
    void DrawMine(tEntity& mine, tView3D*) override { fLogView.mLog("mine", {float(mine.fID)}); }
    void DrawQRBField(tEntity& player, tIndividualShipSystem& system, tView3D*) override
    {
        fLogView.mLog("qrb", {float(player.fID), float(system.GetKind())});
    }
    void DrawTurnArc(tEntity& player, tView3D*) override { fLogView.mLog("turn arc", {float(player.fID)}); }
    void DrawGoalIndicators(tEntity& player, tView3D*) override { fLogView.mLog("goals", {float(player.fID)}); }
    void DrawTargetReticle(tEntity& entity, tView3D*, bool outlined, int32_t level) override
    {
        // An outlined reticle on entity 12 at level 2 logs {12, 1, 2}.
        fLogView.mLog("reticle", {float(entity.fID), outlined ? 1.0f : 0.0f, float(level)});
    }
    // The setters neither store nor log, so goal and display level changes leave no trace in the
    // list.
    void SetGoalIndicatorShown(bool, tEntity*) override {}
    void SetGoalPoint(const tVector3&, tEntity*) override {}
    void SetGoalEntity(int32_t, tEntity*) override {}
    void SetDisplayLevel(int32_t) override {}
    tPassView& fLogView;
};

// Unlike the other two fakes this one keeps the real behaviour: it logs the projection and then
// sets it in the base, so points projected afterwards use the values the pass supplied.
class tKitProjector : public tScreenProjector {
public:
    explicit tKitProjector(tPassView& view) : fLogView(view) {}
    void SetProjection(float fieldOfView, float nearZ, float width, float height) override
    {
        fLogView.mLog("projector", {fieldOfView, nearZ, width, height});
        tScreenProjector::SetProjection(fieldOfView, nearZ, width, height);
    }
    tPassView& fLogView;
};

// Use one instance at a time: a second registers itself over the first, and the destructor of
// either one registers null.
class tKitRenderServices : public tBattleRenderServices {
public:
    tKitRenderServices(tPassView& view, tEntityMgr& entities)
        : fLogView(view),
          fEntities(entities),
          fCamera(view),
          fHud(view),
          fProjector(view)
    {
        // Registered in the body, after all members are built, so the services can already answer
        // when they become reachable.
        SetBattleRenderServices(this);
    }
    ~tKitRenderServices() override { SetBattleRenderServices(nullptr); }

    tCameraMgr& mCamera() override { return fCamera; }
    tEntityMgr& mEntities() override { return fEntities; }
    // Only the pass loses its view when fHasView is false; the fakes still log to fLogView, so a
    // test can check what is called without one.
    tView3D* mView() override { return fHasView ? &fLogView : nullptr; }
    bool mIsGraphicsDisabled() override { return fGraphicsDisabled; }
    bool mIsPaused() override { return fPaused; }
    int32_t mGetWindowClientHeight() override { return fClientHeight; }
    void mDrawModelLayer(tView3D*) override { fLogView.mLog("model layer"); }
    void mDrawBackdropLayer(tView3D*) override { fLogView.mLog("backdrop"); }
    void mDrawDustLayer(tView3D*, const tVector3& look) override { fLogView.mLog("dust", {look.fX, look.fY, look.fZ}); }
    void mDrawEffects(tView3D*) override { fLogView.mLog("effects"); }
    void mDrawNebula(tView3D*) override { fLogView.mLog("nebula"); }
    float mEffectTime() override { return fEffectTime; }
    uint32_t mPauseSignTexture() override { return fPauseTexture; }
    uint32_t mHudTexture() override { return fHudTexture; }
    double mRealTimeMicros() override { return fRealMicros; }
    int32_t mPlayerRace() override { return fRace; }
    void mSetTextBoxes(const tGLRect& lower, const tGLRect& scrolling, const tGLRect& upper) override
    {
        // Kept apart from the call list and replaced at each call: index 0 is the lower box, 1 the
        // scrolling one, 2 the upper one.
        fBoxes = {lower, scrolling, upper};
    }
    tScreenProjector& mProjector() override { return fProjector; }
    tHud3D& mHud() override { return fHud; }

    tPassView& fLogView;
    tEntityMgr& fEntities;
    tKitCameraMgr fCamera;
    tKitHud3D fHud;
    tKitProjector fProjector;
    bool fHasView = true;
    bool fGraphicsDisabled = false;
    bool fPaused = false;
    int32_t fClientHeight = 600;
    float fEffectTime = 0.0f;
    uint32_t fPauseTexture = 0;
    uint32_t fHudTexture = 0;
    // Stands still until the test writes a new value, as fEffectTime does.
    double fRealMicros = 0.0;
    int32_t fRace = 0;
    std::vector<tGLRect> fBoxes;
};

}  // namespace nRenderKit
