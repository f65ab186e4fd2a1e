#include "app/GameFxHook.h"

#include "fx/FxSystem.h"

bool tGameFxHook::mInitialize()
{
    const bool started = tFxSystem::Initialize();
    InstallFxCreators(&fCreators);
    return started;
}

void tGameFxHook::mUpdateClock() { tFxSystem::UpdateClock(); }

void tGameFxHook::mFirstShutdown()
{
    InstallFxCreators(nullptr);
    tFxSystem::Cleanup();
}

void tGameFxHook::mShutdown() { tFxSystem::Shutdown(); }
