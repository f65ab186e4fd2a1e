/*
 * Passes the shell's effect calls on to tFxSystem; the creators are installed even when its
 * start-up reports failure, and that result still goes back to the caller.
 */
#include "app/GameFxHook.h"

#include "app/VqxApp3d.h"
#include "fx/FxSystem.h"
#include "fx/SpaceBackground.h"

bool tGameFxHook::mInitialize()
{
    SetSpaceBackdropShown(GetVisualSettings().fBackdrop);
    SetSpaceDustLevel(GetVisualSettings().fSpaceDust);
    const bool started = tFxSystem::Initialize();
    InstallFxCreators(&fCreators);
    return started;
}

void tGameFxHook::mUpdateClock()
{
    tFxSystem::UpdateClock();
}

void tGameFxHook::mFirstShutdown()
{
    InstallFxCreators(nullptr);
    tFxSystem::Cleanup();
}

void tGameFxHook::mShutdown()
{
    tFxSystem::Shutdown();
}
