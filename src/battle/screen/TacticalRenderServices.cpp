/*
 * Binds the 3D pass to the program's camera, world, effects and HUD, with methods that forward to
 * globals or neighbouring services, apart from the projector, which lives here.
 * BattleRenderServices hands out one shared default object unless SetBattleRenderServices has put
 * another in gBound. Ask for the services at each use, as the pass does, since a reference kept
 * across a rebind goes on reaching the old object.
 */
#include "battle/screen/TacticalRenderServices.h"

#include "app/App3dBase.h"
#include "app/GameStateMgr.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/CameraMgrEx.h"
#include "entity/core/EntityMgr.h"
#include "fx/FxSystem.h"
#include "fx/Nebula.h"
#include "fx/SpaceBackground.h"
#include "fx/hud/HUDText.h"
#include "fx/hud/ScrollText.h"

namespace tState_Namespace_Tactical {
namespace {

// Both slots are 1, so the pause sign and the HUD markers come from the same texture.
constexpr int32_t kPauseSignTexture = 1;
constexpr int32_t kHudTexture = 1;

tBattleRenderServices* gBound = nullptr;

void SetBox(auto* box, const tGLRect& rect)
{
    // A box that doesn't exist is skipped, so the viewport can be laid out while some of the HUD
    // texts are missing.
    if (box != nullptr)
        box->mSetRect(rect.fLeft, rect.fTop, rect.fRight, rect.fBottom);
}

}  // namespace

tCameraMgr& tBattleRenderServices::mCamera()
{
    return CameraMgrEx();
}
tEntityMgr& tBattleRenderServices::mEntities()
{
    return EntityMgr();
}
tView3D* tBattleRenderServices::mView()
{
    return tGameStateMgr::GetLastViewArgument();
}
bool tBattleRenderServices::mIsGraphicsDisabled()
{
    return tApp3dBase::IsGraphicsDisabled();
}
bool tBattleRenderServices::mIsPaused()
{
    return tGameStateMgr::IsPaused();
}
int32_t tBattleRenderServices::mGetWindowClientHeight()
{
    return tGameStateMgr::GetWindowClientHeight();
}
void tBattleRenderServices::mDrawModelLayer(tView3D* view)
{
    DrawSpaceModelLayer(view);
}
void tBattleRenderServices::mDrawBackdropLayer(tView3D* view)
{
    DrawSpaceBackdropLayer(view);
}
void tBattleRenderServices::mDrawDustLayer(tView3D* view, const tVector3& lookPoint)
{
    DrawSpaceDustLayer(view, &lookPoint);
}
void tBattleRenderServices::mDrawEffects(tView3D* view)
{
    tFxSystem::DrawEffects(*view);
}
void tBattleRenderServices::mDrawNebula(tView3D* view)
{
    if (gNebula != nullptr)
        gNebula->mDraw(view);
}
float tBattleRenderServices::mEffectTime()
{
    return tFxSystem::fNow;
}
uint32_t tBattleRenderServices::mPauseSignTexture()
{
    return tFxSystem::fTextures[kPauseSignTexture];
}
uint32_t tBattleRenderServices::mHudTexture()
{
    return tFxSystem::fTextures[kHudTexture];
}
double tBattleRenderServices::mRealTimeMicros()
{
    return BattleScreenServices().mRealTimeMicros();
}
int32_t tBattleRenderServices::mPlayerRace()
{
    return BattleScreenServices().mGetPlayerRace();
}
void tBattleRenderServices::mSetTextBoxes(const tGLRect& lower, const tGLRect& scrolling, const tGLRect& upper)
{
    SetBox(gHUDTextLower, lower);
    SetBox(gScrollTextBottom, scrolling);
    SetBox(gHUDTextUpper, upper);
}
tScreenProjector& tBattleRenderServices::mProjector()
{
    // Made on first use and then shared, so the projection SetViewRect sets here is the one later
    // callers read.
    static tScreenProjector projector;
    return projector;
}
tHud3D& tBattleRenderServices::mHud()
{
    return *gHud3D;
}

tBattleRenderServices& BattleRenderServices()
{
    static tBattleRenderServices program;
    return gBound != nullptr ? *gBound : program;
}

void SetBattleRenderServices(tBattleRenderServices* services)
{
    // Only the pointer is stored, so bind null again before the object goes away.
    gBound = services;
}

}  // namespace tState_Namespace_Tactical
