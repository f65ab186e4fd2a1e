/*
 * Puts the front-end screens back one after another, so that a test does not start from what an
 * earlier one left behind.
 */
#include "states/ScreenReset.h"

#include "states/Academy.h"
#include "states/Credits.h"
#include "states/EndSkirmish.h"
#include "states/FilmRoom.h"
#include "states/HotKeys.h"
#include "states/Multiplayer.h"
#include "states/SetupMenus.h"
#include "states/Skirmish.h"
#include "states/SkirmishServices.h"
#include "states/Startup.h"
#include "states/TutorialSelector.h"
#include "states/VesselLibrary.h"

// The two menus, for example, are objects that live as long as the process, so a new test fixture
// does not renew them. A further screen that keeps state between visits needs its own call here.
void ResetFrontEndScreensForTesting()
{
    tState_Namespace_Setup::tState_SelectGame::Instance().mResetForTesting();
    tState_Namespace_Setup::tState_Setup::Instance().mResetForTesting();
    tState_Namespace_Credits::tState_Credits::Instance().mResetForTesting();
    // The counter belongs to the class, so this call needs no instance.
    tState_Namespace_Startup::tState_Startup::ResetSoundStartCounter();
    tState_Namespace_TutorialSelector::tState_TutorialSelector::Instance().mResetForTesting();
    tState_Namespace_Academy::tState_Academy::Instance().mResetForTesting();
    tState_Namespace_VesselLibrary::tState_VesselLibrary::Instance().mResetForTesting();
    tState_HotKeys::Instance().mResetForTesting();
    tState_Namespace_Skirmish::tState_Skirmish::Instance().mResetForTesting();
    SetSkirmishServices(nullptr);
    tState_Namespace_EndSkirmish::tState_EndSkirmish::Instance().mResetForTesting();
    tState_Namespace_FilmRoom::tState_FilmRoom::Instance().mResetForTesting();
    tState_Namespace_Multiplayer::tState_Multiplayer::Instance().mResetLobbyForTesting();
}
