#pragma once
// The shell's texture table slot filled with the game's texture handle table: start-up
// makes its entries (no packed source), so that the game texture manager can load the
// models', effects' and head-up display's images; shutdown empties it again. The
// program installs one (SetHook<tTextureTableHook>).
#include "app/ShellHooks.h"

class tGameTextureTableHook : public tTextureTableHook {
public:
    void mClear() override;
    void mRelease() override;
};
