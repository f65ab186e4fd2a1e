#include "app/X5GlueHook.h"

#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Glue/ShellNeighbours.h"

#include <cstring>

namespace {

void GameCastPath(char* buffer)
{
    std::strcpy(buffer, kGameDefaultCastPath);
}

}  // namespace

tX5GlueHook::tX5GlueHook()
{
    SetDefaultCastPathSource(&GameCastPath);
}

bool tX5GlueHook::mStart(nPlatform::tWindow* window, int32_t mode)
{
    // The glue builds the file search paths itself, first of its steps.
    return fGlue.mInit(GetApplication(), window, 0, mode);
}

// The cast file the glue opened is closed here, while the file system's parts still
// run: the process-wide cast manager outlives them, and closing from its destructor at
// exit would reach a part that is gone.
void tX5GlueHook::mRelease()
{
    fGlue.mShutdown();
    gCastMgr.mClose();
}

void tX5GlueHook::mKey(int32_t code)
{
    fGlue.mPostKey(code);
}

// Characters (Backspace, Tab, Enter, Esc and space among them) reach the UI as keys of
// their own code.
void tX5GlueHook::mChar(int32_t code)
{
    fGlue.mPostKey(code);
}

void tX5GlueHook::mMouse(int32_t x, int32_t y, uint32_t w, int32_t button)
{
    fGlue.mPostMouse(x, y, w, button);
}

void tX5GlueHook::mBlit(tGLSurface* surface)
{
    fGlue.mBlit(surface);
}
