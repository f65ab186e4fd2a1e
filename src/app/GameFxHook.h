#pragma once
// The shell's effect slot filled with the effect system: start-up hands the [3D]
// backdrop and spacedust settings to the space background, loads the shared
// effect textures, starts the effect clock and then installs the game's effect creators;
// each frame sets the clock; the first shutdown step takes the creators away before the
// effect system deletes what is left and releases its textures; the last frees pooled
// memory. The program installs one (SetHook<tFxHook>).
#include "app/ShellHooks.h"
#include "fx/FxGameCreators.h"

class tGameFxHook : public tFxHook {
public:
    bool mInitialize() override;
    void mUpdateClock() override;
    void mFirstShutdown() override;
    void mShutdown() override;

private:
    tFxGameCreators fCreators;
};
