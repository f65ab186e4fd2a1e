// The battle screen's 2D hooks: the overlay of the frame.
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/BattleOverlay.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/StateTactical.h"

#include <array>

namespace tState_Namespace_Tactical {

// Gathers the frame's values from the services, the camera, the published frame and the render
// pass into one tOverlayFrame and has the shared overlay draw it. A null surface ends the call
// before the marker state is touched.
void tState_Tactical::DrawOverlay(tGLSurface* surface)
{
    if (surface == nullptr)
        return;
    tBattleScreenServices& services = BattleScreenServices();
    tOverlayFrame frame;
    frame.fViewport = {fViewport.fLeft, fViewport.fTop, fViewport.fRight, fViewport.fBottom};
    if (tView3D* view = GetBattleView()) {
        frame.fHasView = true;
        frame.fCaps = view->mGetCaps();
    }
    frame.fHasPlayerShip = services.mHasPlayerShip();
    frame.fHudMode = GetHudMode();
    // Without cameras the eye and look point keep the defaults of tOverlayFrame, and the marker
    // frame below copies the same look values.
    if (const tCameraMgr* cameras = services.mCameraMgr()) {
        frame.fEye = cameras->GetEyePosition();
        frame.fHasLook = cameras->GetLookPoint(frame.fLook);
    }
    frame.fScreen = PublishedFrame().fScreen;
    // The markers object lives for this call only, so the reference ship and the highlight are
    // lent to it here and read back after Draw. Without the read-back, a change made while drawing
    // would be lost by the next frame.
    tBattleMarkers markers(services.mEntities());
    markers.SetReferenceShipId(fReferenceShipId);
    markers.SetHighlight(fOverlayState);
    tMarkerFrame& marks = frame.fMarkerFrame;
    marks.fViewport = frame.fViewport;
    marks.fHudMode = frame.fHudMode;
    const auto colour = [](const std::array<uint8_t, 4>& bytes) {
        return tGLColor{bytes[0], bytes[1], bytes[2], bytes[3]};
    };
    marks.fHudColourA = colour(GetHudColourA());
    marks.fHudColourB = colour(GetHudColourB());
    marks.fScreen = frame.fScreen;
    marks.fHasLook = frame.fHasLook;
    marks.fLook = frame.fLook;
    // The capability bits count only with a view attached.
    marks.fHardware = frame.fHasView && (frame.fCaps & tBattleOverlay::kHardwareCaps) != 0;
    marks.fHoveredMarker = GetHoveredMarkerRecord();
    marks.fHoveredEntity = GetHoveredEntityRecord();
    frame.fMarkers = &markers;
    frame.fOffscreen = &fRender.fLists.fOffscreen;
    frame.fEntityRects = &fRender.fLists.fScreenRects;
    frame.fMarkerRects = &fRender.fLists.fMarkerRects;
    BattleOverlay().Draw(*surface, frame);
    fReferenceShipId = markers.GetReferenceShipId();
    fOverlayState = markers.IsHighlighted();
}

void tState_Tactical::OnViewChanged(tGLSurface*)
{
    BattleOverlay().OnReactivated();
}

}  // namespace tState_Namespace_Tactical
