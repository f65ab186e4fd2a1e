#pragma once
// The game's UI glue slot filled with the framework's glue: the state manager's start
// creates it for the main window, its input and overlay forwards reach it, and its
// release shuts it down. The game's default cast is "./Assets/Sprites/sprites.x5".
// The program installs one (SetHook<tUiGlueHook>); main thread only.
#include "Vantor/UI/Glue/X5Glue.h"
#include "app/ShellHooks.h"

class tX5GlueHook : public tUiGlueHook {
public:
    // Also gives the glue the game's default cast path.
    tX5GlueHook();

    bool mStart(nPlatform::tWindow* window, int32_t mode) override;
    void mRelease() override;
    void mKey(int32_t code) override;
    void mChar(int32_t code) override;
    void mMouse(int32_t x, int32_t y, uint32_t w, int32_t button) override;
    void mBlit(tGLSurface* surface) override;

private:
    tVantorX5Glue fGlue;
};

inline constexpr const char* kGameDefaultCastPath = "./Assets/Sprites/sprites.x5";
