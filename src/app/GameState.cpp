/*
 * Joins each state to the manager's registry on construction and takes it out on destruction, and
 * supplies the default clearing, quit handling and guarded pushes that states inherit.
 */
#include "app/GameState.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "app/GameStateMgr.h"

tGameState::tGameState() : fId(tGameStateMgr::TakeNextId())
{
    tGameStateMgr::Link(this);
}

tGameState::~tGameState()
{
    tGameStateMgr::Unlink(this);
}

void tGameState::PreRender(tView3D* view)
{
    if (!view)
        return;
    view->mSetClearColor(0, 0, 0);
    view->mClear(true, true);
}

void tGameState::OnEvent(const tGameEvent& event)
{
    if (event.fType == tGameEvent::kQuit)
        tGameStateMgr::Quit();
}

bool tGameState::PushIfCurrent(const char* name)
{
    // The test comes first, so a call from a state that is not current, or from inside its own
    // Enter, pushes nothing.
    return tGameStateMgr::GetCurrentState() == this && tGameStateMgr::PushStateByName(name);
}

bool tGameState::PushIdIfCurrent(int32_t id)
{
    return tGameStateMgr::GetCurrentState() == this && tGameStateMgr::PushStateById(id);
}

bool tGameState::PushStateIfCurrent(tGameState* state)
{
    return tGameStateMgr::GetCurrentState() == this && tGameStateMgr::PushState(state);
}
