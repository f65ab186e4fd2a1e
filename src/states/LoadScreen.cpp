/*
 * Runs a state that lasts one frame: the key filter turns Escape into the exit command and other
 * keys into a skip, and the next update empties the event queue before it asks for the battle
 * screen.
 */
#include "states/LoadScreen.h"

#include "app/GameStateMgr.h"
#include "states/ScreenUI.h"

namespace tState_Namespace_LoadSave {

namespace {

tState_Load gLoad;

}  // namespace

tState_Load& tState_Load::Instance()
{
    return gLoad;
}

void tState_Load::Update()
{
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event))
        if (event.fType == kCmdExitGame)
            QuitGameFromScreen();
    // Names compare without case: this is the battle screen "tactical".
    PushIfCurrent("Tactical");
}

void tState_Load::DrawOverlay(tGLSurface* surface)
{
    ScreenUI().mDrawCentredText(surface, ScreenUI().mLookupUIString("Loading"), kFontSize, kTextFlags);
}

void tState_Load::FilterKeyDown(tGameEvent& event)
{
    event.fType = event.fKey == kKeyEscape ? kCmdExitGame : kCmdSkip;
}

}  // namespace tState_Namespace_LoadSave
