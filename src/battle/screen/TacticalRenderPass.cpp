/*
 * Draws a battle frame in stages that hand their results on through fViewport, fFrame and the
 * file-wide gPublished. SetViewRect has to lay out a viewport first; PrepareView then clears it
 * and gives the view the camera matrix, which Render3D reads back to build the screen matrices and
 * the visible set and to draw the world. DrawTargetMarkers closes Render3D with a switch to window
 * pixels and calls DrawPauseSign while those still hold. The marker and sign steps share the
 * view's blend, depth, cull and shade state, and put the earlier cull and shade modes back.
 */
#include "battle/screen/TacticalRenderPass.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/TacticalRenderServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystems.h"

#include <cmath>

namespace tState_Namespace_Tactical {
namespace {

constexpr int32_t kShadeMarkers = 3;
constexpr int32_t kShadeShields = 5;
constexpr int32_t kMineType = 19;
constexpr int32_t kQRBSystem = 17;
constexpr int32_t kBlindLevelShift = 5;
constexpr float kHalfSignWidth = 64.0f;
constexpr float kHalfSignHeight = 24.0f;
constexpr float kSmallBoxesHeight = 640.0f;

// One copy for the program: Render3D writes the matrices and the volume, DrawTargetMarkers the
// draw time and the noise flip, and readers outside the pass get it through PublishedFrame.
tPublishedFrame gPublished;

tBattleRenderServices& RenderPassServices()
{
    return BattleRenderServices();
}

tEntityShip* PlayerShip(tEntityMgr& entities)
{
    tEntity* player = tEntityMgr::AsShip(entities.GetPlayerShip());
    return player != nullptr ? player->AsShipObject() : nullptr;
}

// The reticle level of the player's target: the sensor shifts, 5 more without a lock; 0
// without a system set.
int32_t TargetLevel(tEntityShip& player)
{
    tShipSystems* systems = player.GetSystems();
    if (systems == nullptr)
        return 0;
    const int32_t n = systems->GetSensorValue3(0);
    return systems->IsSensorLockActive() ? n : n + kBlindLevelShift;
}

bool IsSphereShown(const tViewVolume& volume, tEntity* entity)
{
    return entity != nullptr && volume.IsSphereVisible(entity->GetPosition(), entity->GetRadius());
}

}  // namespace

const tPublishedFrame& PublishedFrame()
{
    return gPublished;
}

void ResetPublishedFrame()
{
    gPublished = tPublishedFrame{};
}

void SetPublishedFrameForTesting(const tPublishedFrame& frame)
{
    gPublished = frame;
}

void tTacticalRenderPass::PrepareView(tView3D* view)
{
    if (view == nullptr)
        return;
    tCameraMgr& camera = RenderPassServices().mCamera();
    view->mSetClearColor(0, 0, 0);
    // A view clears only inside its viewport: the full area's colour is cleared through a
    // viewport over it, then the viewport is set back.
    if (!fViewport.mIsEmpty() && !fFullArea.mIsEmpty() && fViewport != fFullArea) {
        view->mSetViewport(static_cast<int32_t>(fFullArea.mWidth()), static_cast<int32_t>(fFullArea.mHeight()),
                           fFullArea.fLeft, fFullArea.fTop);
        view->mClear(true, false);
        view->mSetViewport(static_cast<int32_t>(fViewport.mWidth()), static_cast<int32_t>(fViewport.mHeight()),
                           fViewport.fLeft, fViewport.fTop);
    }
    view->mClear(true, true);
    // The camera is updated before its matrix goes to the view, because Render3D takes the matrix
    // from the view and would otherwise work with the previous frame's camera.
    camera.Update();
    view->mSetCameraMatrix(&camera.GetViewMatrix());
}

bool tTacticalRenderPass::SetViewRect(const tGLRect& rect)
{
    tBattleRenderServices& services = RenderPassServices();
    tView3D* view = services.mView();
    if (view == nullptr)
        return false;
    // All reading of rect ends here: ReapplyViewRect passes fViewport itself, which is assigned
    // below.
    const tGLRect clipped = fFullArea.mIntersect(rect);
    if (clipped.mIsEmpty())
        return false;
    fViewport = clipped;
    fFrame.fViewport = clipped;
    const auto w = static_cast<int32_t>(clipped.mWidth());
    const auto h = static_cast<int32_t>(clipped.mHeight());
    view->mSetViewport(w, h, clipped.fLeft, clipped.fTop);
    view->mSetPerspective(kFieldOfView, kNear, kFar);
    services.mProjector().SetProjection(kFieldOfView, kNear, static_cast<float>(w), static_cast<float>(h));
    fFrame.fVolume.Setup(kFieldOfView, kNear, kFar, clipped);
    services.mCamera().SetViewportSize(w, h);
    // The box heights follow the window's height, not the viewport's. In a window over 640 high, a
    // viewport with left 0, right 1000 and bottom 700 gives the lower box 10..233 by 520..680, the
    // upper one 10..233 by 360..510 and the scrolling one 700..990 by 380..680.
    const bool tall = static_cast<float>(services.mGetWindowClientHeight()) > kSmallBoxesHeight;
    tGLRect lower;
    lower.fLeft = clipped.fLeft + 10;
    lower.fRight = lower.fLeft + 223;
    lower.fBottom = clipped.fBottom - 20;
    lower.fTop = lower.fBottom - (tall ? 160 : 100);
    tGLRect scrolling;
    scrolling.fLeft = clipped.fRight - 300;
    scrolling.fRight = scrolling.fLeft + 290;
    scrolling.fBottom = clipped.fBottom - 20;
    scrolling.fTop = scrolling.fBottom - (tall ? 300 : 200);
    const tGLRect upper{lower.fLeft, lower.fTop - 10 - 150, lower.fRight, lower.fTop - 10};
    services.mSetTextBoxes(lower, scrolling, upper);
    return true;
}

void tTacticalRenderPass::ReapplyViewRect()
{
    // An existing viewport is clipped again to fFullArea, so a smaller area shrinks it; if the two
    // no longer overlap, SetViewRect refuses and the old viewport stays.
    if (!fViewport.mIsEmpty())
        SetViewRect(fViewport);
    else if (!fFullArea.mIsEmpty())
        SetViewRect(fFullArea);
}

void tTacticalRenderPass::Render3D(tView3D* view, const tRenderInputs& inputs)
{
    if (view == nullptr)
        return;
    tBattleRenderServices& services = RenderPassServices();
    tCameraMgr& camera = services.mCamera();
    tEntityMgr& entities = services.mEntities();
    fLists.ClearAll();
    fFrame.fView = *view->mGetCameraMatrix();
    gPublished.fCamera = fFrame.fView;
    fFrame.fScreen = ScreenMatrix(fViewport, *view->mGetProjectionMatrix());
    fFrame.fScreen.mSetProduct(&fFrame.fScreenView, &fFrame.fView);
    fFrame.fViewport = fViewport;
    gPublished.fScreenView = fFrame.fScreenView;
    gPublished.fScreen = fFrame.fScreen;
    // Copied before the Update below, so the published volume lags a frame behind the matrices
    // published with it; swapping the two would change what readers cull against.
    gPublished.fVolume = fFrame.fVolume;
    tVector3 look(0.0f, 0.0f, 0.0f);
    const bool lookValid = camera.GetLookPoint(look);
    fFrame.fVolume.Update(camera.GetEyePosition(), fFrame.fView);
    if (!services.mIsGraphicsDisabled()) {
        // Grid and dust are placed by the look point, so they need a valid one, and the top-down
        // camera goes without them.
        const bool planeShown = lookValid && camera.GetCameraIndex() != kTopDownOrthographic;
        services.mDrawModelLayer(view);
        fStars.Draw(view);
        services.mDrawBackdropLayer(view);
        if (planeShown && inputs.fGridShown)
            fGrid.Draw(view, look, entities);
        if (planeShown)
            services.mDrawDustLayer(view, look);
        fLists.BuildVisibleSet(entities, lookValid ? &look : nullptr, fFrame, inputs.fObserver);
        fLists.DrawEntities(view, entities);
        // The entities are drawn with lights of their own, so light 0 is set afresh for the
        // markers and effects, stronger on a view that isn't hardware rendered, and light 1 is
        // switched off where the view has one.
        const tViewLight frameLight =
            DirectionalLight(tVector3(0.0f, 0.0f, -1.0f), IsHardwareRenderer(view) ? 1.5f : 4.0f);
        view->mSetLight(0, &frameLight);
        view->mSetLightOn(0, true);
        if (view->mGetMaxLights() > 1)
            DisableLight(view, 1);
        if (inputs.fHudMode > 0)
            DrawHudMarkers(view);
        services.mDrawEffects(view);
        services.mDrawNebula(view);
    }
    // This stands outside the graphics check, so the reticles, draw time and pause sign are
    // handled even when the world isn't drawn.
    DrawTargetMarkers(view, inputs);
}

void tTacticalRenderPass::DrawHudMarkers(tView3D* view)
{
    tBattleRenderServices& services = RenderPassServices();
    tHud3D& hud = services.mHud();
    const int32_t shade = view->mSetShadeMode(kShadeMarkers);
    const int32_t cull = view->mSetCullMode(0);
    view->mSetDepthBuffer(true);
    // Depth is tested but not written: ships in front still hide the markers, while the blended
    // markers don't cut holes in one another.
    view->mSetDepthWrite(false);
    tEntityShip* player = PlayerShip(services.mEntities());
    view->mSetBlending(true);
    view->mSetShadeMode(kShadeShields);
    // The ships' shields are drawn before the first mine. Blending and shade are set again before
    // each group, so a mode changed while drawing one group doesn't reach the next.
    for (int32_t i = 0; i < fLists.fMarkable.fCount; ++i)
        if (tEntity* e = fLists.fMarkable.fData[i]; tEntityMgr::AsShip(e) != nullptr)
            hud.DrawShields(*e, view);
    view->mSetBlending(true);
    view->mSetShadeMode(kShadeMarkers);
    for (int32_t i = 0; i < fLists.fMarkable.fCount; ++i)
        if (tEntity* e = fLists.fMarkable.fData[i]; e->GetClassType() == kMineType)
            hud.DrawMine(*e, view);
    if (player != nullptr) {
        view->mSetBlending(true);
        view->mSetShadeMode(kShadeMarkers);
        if (tShipSystems* systems = player->GetSystems(); systems != nullptr)
            if (tIndividualShipSystemList* list = systems->GetSystemList(); list != nullptr)
                for (tIndividualShipSystem* s = list->First(); s != nullptr; s = tIndividualShipSystemList::Next(s))
                    if (s->GetKind() == kQRBSystem)
                        hud.DrawQRBField(*player, *s, view);
        view->mSetBlending(true);
        view->mSetShadeMode(kShadeMarkers);
        hud.DrawTurnArc(*player, view);
        view->mSetBlending(true);
        view->mSetShadeMode(kShadeMarkers);
        hud.DrawGoalIndicators(*player, view);
    }
    // Blending and depth go to fixed values, not to what the caller had; only cull and shade are
    // restored.
    view->mSetBlending(false);
    view->mSetDepthWrite(true);
    view->mSetDepthBuffer(true);
    view->mSetCullMode(cull);
    view->mSetShadeMode(shade);
}

void tTacticalRenderPass::DrawTargetMarkers(tView3D* view, const tRenderInputs& inputs)
{
    // With the HUD off the draw time and noise flip stand still and no pause sign appears, since
    // they are handled further down.
    if (inputs.fHudMode <= 0)
        return;
    tBattleRenderServices& services = RenderPassServices();
    tEntityMgr& entities = services.mEntities();
    tHud3D& hud = services.mHud();
    // The projection's edges are the viewport's window coordinates, so one unit is one pixel and
    // points projected by fScreen can be used as they are.
    view->mSetOrtho(static_cast<float>(fViewport.fLeft), static_cast<float>(fViewport.fTop),
                    static_cast<float>(fViewport.fRight), static_cast<float>(fViewport.fBottom), -1.0f, 1.0f);
    const int32_t shade = view->mSetShadeMode(kShadeMarkers);
    const int32_t cull = view->mSetCullMode(0);
    view->mSetDepthBuffer(false);
    tEntityShip* player = PlayerShip(entities);
    view->mSetBlending(true);
    view->mSetShadeMode(kShadeMarkers);
    if (player != nullptr && IsHardwareRenderer(view)) {
        const int32_t targetId = player->GetTargetID();
        if (tEntity* target = entities.GetEntity(targetId); IsSphereShown(fFrame.fVolume, target))
            hud.DrawTargetReticle(*target, view, false, TargetLevel(*player));
        const tScreenRectEntry& marker = inputs.fHoveredMarker;
        const tScreenRectEntry& hovered = inputs.fHoveredEntity;
        // A marker under the pointer wins over an entity under it, and the player's target is left
        // out of the hover reticle because it is already handled above.
        const bool markerEmpty = marker.mIsEmpty() || marker.fEntityId < 0;
        const bool hoveredSet = !hovered.mIsEmpty() && hovered.fEntityId >= 0;
        if (markerEmpty && hoveredSet && hovered.fEntityId != targetId)
            if (tEntity* e = entities.GetEntity(hovered.fEntityId); IsSphereShown(fFrame.fVolume, e))
                hud.DrawTargetReticle(*e, view, true, 0);
    }
    // Stamped after the reticles, which can thus still measure the time since the last draw.
    gPublished.fPreviousDrawTime = services.mEffectTime();
    gPublished.fNoiseFlip = !gPublished.fNoiseFlip;
    view->mSetBlending(false);
    view->mSetDepthBuffer(true);
    view->mSetCullMode(cull);
    view->mSetShadeMode(shade);
    if (services.mIsPaused() && !inputs.fQuitMenuShown)
        DrawPauseSign(view);
    // Ends the pixel projection; the pause sign above needs it, so this has to come last.
    view->mSetPerspective(kFieldOfView, kNear, kFar);
}

void tTacticalRenderPass::DrawPauseSign(tView3D* view)
{
    const tMatrix4 identity(1);
    // Identity matrices let the vertices below pass as window pixels under the projection
    // DrawTargetMarkers has set.
    view->mSetCameraMatrix(&identity);
    view->mSetObjectMatrix(&identity);
    const int32_t shade = view->mSetShadeMode(kShadeMarkers);
    const int32_t cull = view->mSetCullMode(0);
    view->mSetBlending(true);
    view->mSetDepthBuffer(false);
    view->mBindTexture(RenderPassServices().mPauseSignTexture());
    view->mColor(1.0f, 1.0f, 1.0f);
    float q[4];
    const tVector3 ahead(0.0f, 0.0f, 100.0f);
    gPublished.fScreen.mTransformPoint4(q, &ahead);
    // The point lies behind the eye plane, so w is negative on a view whose w is the
    // depth; only a w too small to divide by (or not finite) leaves the sign out.
    if (std::isfinite(q[3]) && std::fabs(q[3]) > 1e-6f) {
        const float inv = 1.0f / q[3];
        // The sign reaches 64 to either side and 24 up and down: a centre of 400, 300 gives
        // 336..464 by 276..324.
        const float cx = q[0] * inv;
        const float cy = q[1] * inv;
        const float uA = 70.0f / 255.0f, uB = 187.0f / 255.0f, vA = 51.0f / 255.0f, vB = 18.0f / 255.0f;
        view->mBegin(7);
        view->mTexCoord(uA, vA);
        view->mVertex(cx - kHalfSignWidth, cy - kHalfSignHeight, 0.0f);
        view->mTexCoord(uB, vA);
        view->mVertex(cx + kHalfSignWidth, cy - kHalfSignHeight, 0.0f);
        view->mTexCoord(uB, vB);
        view->mVertex(cx + kHalfSignWidth, cy + kHalfSignHeight, 0.0f);
        view->mTexCoord(uA, vB);
        view->mVertex(cx - kHalfSignWidth, cy + kHalfSignHeight, 0.0f);
        view->mEnd();
    }
    view->mSetDepthBuffer(true);
    view->mSetCullMode(cull);
    view->mSetShadeMode(shade);
    // Render3D stored this frame's camera here, so this undoes the identity set above.
    view->mSetCameraMatrix(&gPublished.fCamera);
}

}  // namespace tState_Namespace_Tactical
