// The battle screen's 2D hooks: the overlay of the frame.
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/BattleOverlay.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/StateTactical.h"

namespace tState_Namespace_Tactical {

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
    if (const tCameraMgr* cameras = services.mCameraMgr()) {
        frame.fEye = cameras->GetEyePosition();
        frame.fHasLook = cameras->GetLookPoint(frame.fLook);
    }
    frame.fScreen = PublishedFrame().fScreen;
    BattleOverlay().Draw(*surface, frame);
}

void tState_Tactical::OnViewChanged(tGLSurface*)
{
    BattleOverlay().OnReactivated();
}

}  // namespace tState_Namespace_Tactical
