/*
 * Carries out the steps front-end screens share: binding their command table, asking before exit,
 * and walking back through sub-scenes. Events come from the state manager's queue. A screen passes
 * them through a confirmation handler first, which swallows every event while the exit question
 * shows. The free functions forward to the state manager.
 */
#include "states/FrontEndScreen.h"

#include "app/GameStateMgr.h"
#include "network/NetControl.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"

void QuitGameFromScreen()
{
    tGameStateMgr::Quit();
}

bool ReturnToPreviousScreen()
{
    return tGameStateMgr::PopState();
}

void PostCommand(uint32_t code)
{
    tGameEvent event;
    event.fType = code;
    tGameStateMgr::QueueEvent(event);
}

bool PushStateByName(const char* name)
{
    return tGameStateMgr::PushStateByName(name);
}

bool tFrontEndScreen::NextEvent(tGameEvent& event)
{
    return tGameStateMgr::GetNextEvent(event);
}

void tFrontEndScreen::mBindCommands()
{
    // Release goes by control name alone, so both loops must run over the same table.
    for (const tCommandEntry& entry : fCommands)
        ScreenUI().mBindCommandToControl(static_cast<int32_t>(entry.fCode), entry.fControl);
}

void tFrontEndScreen::mReleaseCommands()
{
    for (const tCommandEntry& entry : fCommands)
        ScreenUI().mReleaseControlByName(entry.fControl);
}

void tFrontEndScreen::mShowExitConfirmation()
{
    ScreenUI().mShowSceneAt(kExitConfirmScene, false, nullptr, kSceneWidth, kSceneHeight);
    fConfirmingExit = true;
}

bool tFrontEndScreen::mHandleConfirmation(const tGameEvent& event, uint32_t confirmCode, uint32_t cancelCode)
{
    if (!fConfirmingExit)
        return false;
    if (event.fType == confirmCode) {
        ScreenUI().mUnloadScene(kExitConfirmScene);
        // This call does not return, so the scene has to be unloaded before it.
        QuitGameFromScreen();
    }
    if (event.fType == cancelCode) {
        fConfirmingExit = false;
        ScreenUI().mUnloadScene(kExitConfirmScene);
    }
    return true;
}

bool tFrontEndScreen::mHandleSessionConfirmation(const tGameEvent& event, uint32_t confirmCode, uint32_t cancelCode)
{
    // The session is closed first because nothing after the quit would run. Other events fall
    // through to the plain handler.
    if (fConfirmingExit && event.fType == confirmCode) {
        fConfirmingExit = false;
        FrontEndNetControl().mCloseSession();
        ScreenUI().mUnloadScene(kExitConfirmScene);
        QuitGameFromScreen();
    }
    return mHandleConfirmation(event, confirmCode, cancelCode);
}

void tFrontEndScreen::FilterEnterAndEscape(tGameEvent& event, int32_t hiddenFocus)
{
    // The event is changed in place, so the caller sees Escape as an ordinary exit command.
    if (event.fKey == kKeyEnter)
        ScreenControls().mFocusControl(hiddenFocus);
    else if (event.fKey == kKeyEscape)
        event.fType = kCmdExitGame;
}

bool tFrontEndScreen::mWalkBack()
{
    // The current scene is hidden even when the walk then ends with false.
    if (fCurrentSubScene != nullptr)
        ScreenUI().mHideLoadedScene(fCurrentSubScene);
    if (fSubScenes.empty())
        return false;
    fCurrentSubScene = fSubScenes.back();
    fSubScenes.pop_back();
    // Identity, not text: a sub-scene may spell the marker's name.
    if (fCurrentSubScene == fBottomMarker)
        return false;
    ScreenUI().mShowLoadedScene(fCurrentSubScene);
    return true;
}

void tFrontEndScreen::mUnloadScenes(const char* scene)
{
    ScreenUI().mUnloadScene(scene);
    while (!fSubScenes.empty()) {
        // The name is read before the pop removes it.
        ScreenUI().mUnloadScene(fSubScenes.back());
        fSubScenes.pop_back();
    }
}
