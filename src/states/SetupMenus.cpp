/*
 * Runs the main menu and the set-up menu as two long-lived state objects. Enter binds a command
 * table to named controls and shows the scene; a press, Escape or an automatic start then reaches
 * Update as a command code, which the switch there mostly turns into a pushed state. Where a play
 * mode goes with the choice, it is stored before the push. The exit command opens a confirmation,
 * whose answers are taken ahead of the switch. Exit releases the commands and unloads the scenes.
 */
#include "states/SetupMenus.h"

#include "app/GameStateMgr.h"
#include "missions/log/MissionLog.h"
#include "sound/SndMgr.h"
#include "states/FrontEndServices.h"
#include "states/ScreenUI.h"

namespace tState_Namespace_Setup {

const char* const kSelectGameName = "SelectGame";

namespace {

constexpr const char* kUITypeRadio = "UITypeRadio";
constexpr uint16_t kMenuMusic = 28;
// Bottom markers of the sub-scene stacks, compared by identity.
const char kMainMenuMarker[] = "New_VRace";
// A named array has an address of its own, so this marker stays distinct from kSelectGameName
// although both read the same.
const char kSetupMarker[] = "SelectGame";
const char* const kGameBrowserName = "GameBrowser";

enum : uint32_t {
    kMainCredits = 0x10000,
    kMainCampaign = 0x10001,
    kMainSkirmish = 0x10002,
    kMainQuickStart = 0x10003,
    kMainMultiplayer = 0x10004,
    kMainOptions = 0x10005,
    kMainVesselLibrary = 0x10006,
    kMainFilmRoom = 0x10007,
    kMainConfirmQuit = 0x10008,
    kMainCancelQuit = 0x10009,
};

const tCommandEntry kMainCommands[] = {
    {kMainCredits, "Credits"},         {kMainCampaign, "Campaign"},           {kMainSkirmish, "Skirmish"},
    {kMainMultiplayer, "Multiplayer"}, {kMainQuickStart, "QuickStart"},       {kMainFilmRoom, "FilmRoom"},
    {kMainOptions, "Options"},         {kMainVesselLibrary, "VesselLibrary"}, {kCmdBack, "GoBack"},
    {kCmdExitGame, "ExitGame"},        {kMainConfirmQuit, "ConfirmQuit"},     {kMainCancelQuit, "CancelQuit"},
};

// The numbers equal kMainCampaign and kMainSkirmish, as those of kSetupControls equal
// kSetupCampaign and kSetupSkirmish, so renumbering an enum calls for the same change in its
// table. The tables are passed without a count, so the end entry has to stay last.
const tControlTableEntry kMainControls[] = {
    {0x10001, "SETUP_START"},
    {0x10002, "SETUP_SKIRMISH"},
    {kControlTableEnd, nullptr},
};

// The values overlap those of the main menu: 0x10003 is quick start there and campaign here. A
// code has a meaning only within the menu whose table bound it.
enum : uint32_t {
    kSetupHallOfFame = 0x10000,
    kSetupCredits = 0x10001,
    kSetupTutorial = 0x10002,
    kSetupCampaign = 0x10003,
    kSetupSkirmish = 0x10004,
    kSetupContinue = 0x10005,
    kSetupQuickStart = 0x10006,
    kSetupMultiplayer = 0x10007,
    kSetupUIType = 0x10008,
    kSetupOptions = 0x10009,
    kSetupVesselLibrary = 0x1000a,
    kSetupFilmRoom = 0x1000b,
    kSetupConfirmQuit = 0x1000c,
    kSetupCancelQuit = 0x1000d,
};

const tCommandEntry kSetupCommands[] = {
    {kSetupHallOfFame, "HallofFame"},   {kSetupCredits, "Credits"},
    {kSetupTutorial, "Tutorial"},       {kSetupCampaign, "Campaign"},
    {kSetupSkirmish, "Skirmish"},       {kSetupContinue, "Continue"},
    {kSetupMultiplayer, "Multiplayer"}, {kSetupQuickStart, "QuickStart"},
    {kSetupUIType, "UIType"},           {kSetupFilmRoom, "FilmRoom"},
    {kSetupOptions, "Options"},         {kCmdBack, "GoBack"},
    {kCmdExitGame, "ExitGame"},         {kSetupConfirmQuit, "ConfirmQuit"},
    {kSetupCancelQuit, "CancelQuit"},   {kSetupVesselLibrary, "VesselLibrary"},
};

const tControlTableEntry kSetupControls[] = {
    {0x10003, "SETUP_START"},
    {0x10004, "SETUP_SKIRMISH"},
    {kControlTableEnd, nullptr},
};

// Sets the play mode, then pushes the state; whether the switch was made.
bool PlayAndPush(tGameState& screen, int32_t mode, const char* state)
{
    // Stored first so that the mode is in place when the new state starts. It stays stored even if
    // the push is refused.
    FrontEndPlayer().mSetPlayMode(mode);
    return screen.PushIfCurrent(state);
}

void EscapeIsExit(tGameEvent& event)
{
    // Changing the event's type sends Escape down the same path as the ExitGame control, including
    // the confirmation.
    if (event.fKey == kKeyEscape)
        event.fType = kCmdExitGame;
}

// Both are built during static initialisation and are handed the command tables and markers above,
// which therefore have to stay constants.
tState_SelectGame gSelectGame;
tState_Setup gSetup;

}  // namespace

// --- Main menu ---------------------------------------------------------------------

// The log has a current page from start-up on.
tState_SelectGame::tState_SelectGame() : tFrontEndScreen(kMainCommands, kMainMenuMarker)
{
    tMissionLogPage::NewPage();
}

tState_SelectGame& tState_SelectGame::Instance()
{
    return gSelectGame;
}

bool tState_SelectGame::Enter()
{
    // The same object serves every visit, so a question left open last time must not carry over.
    fConfirmingExit = false;
    mBindCommands();
    fCurrentSubScene = GetName();
    ScreenUI().mShowSceneAt(kSelectGameName, true, kMainControls, kSceneWidth, kSceneHeight);
    FrontEndSession().mSetModeWord(0);
    // The radio value is one above the stored type, so type 0 shows as 1. The set-up menu
    // subtracts the 1 again when it reads the control.
    ScreenUI().mSetTemplateControlValue(kSelectGameName, kUITypeRadio, FrontEndPlayer().mGetUIType() + 1);
    // Posting the command instead of pushing here leaves the switch to Update, on the same path as
    // a press.
    if (FrontEndGame().mIsAutoRun())
        PostCommand(FrontEndGame().mIsMultiPlayer() ? kMainMultiplayer : kMainQuickStart);
    SndMgr()->mPlayMusic(kMenuMusic);
    FrontEndPlayer().mSetApplySavedShipStates(false);
    return true;
}

void tState_SelectGame::Update()
{
    // A start from a lobby goes ahead of the event loop: the host moves on to the game's settings,
    // anyone else to the browser, and waiting events are not read in this call.
    if (FrontEndSession().mConnectFromLobby()) {
        PushIfCurrent(FrontEndSession().mIsHost() ? "CustomizeMultiplayer" : kGameBrowserName);
        return;
    }
    tGameEvent event;
    while (NextEvent(event)) {
        // An event that the confirmation takes is used up and does not reach the switch.
        if (mHandleConfirmation(event, kMainConfirmQuit, kMainCancelQuit))
            continue;
        switch (event.fType) {
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kMainCredits:
            // After a successful push this screen is no longer the current one, so Update stops at
            // once. A refused push goes on with the next event.
            if (PushIfCurrent("Credits"))
                return;
            break;
        case kMainCampaign:
            if (PlayAndPush(*this, 0, "campaign"))
                return;
            break;
        // Leads to the set-up menu, not straight to a skirmish. The Skirmish command there stores
        // mode 4 again and pushes the skirmish state.
        case kMainSkirmish:
            if (PlayAndPush(*this, 4, tState_Setup::kScene))
                return;
            break;
        // Both commands do the same here, while the set-up menu keeps them apart: multiplayer goes
        // to netsetup with mode 5 and quick start to SingleCampaignSelector with mode 0.
        case kMainMultiplayer:
        case kMainQuickStart:
            if (PlayAndPush(*this, 0, "GameConnections"))
                return;
            break;
        case kMainFilmRoom:
            if (PlayAndPush(*this, 0, "FilmRoom"))
                return;
            break;
        // These two go on with the loop; the switch has emptied the queue.
        case kMainOptions:
            PushIfCurrent("HotKeys");
            break;
        case kMainVesselLibrary:
            PushIfCurrent("VesselLibrary");
            break;
        default:
            break;
        }
    }
}

bool tState_SelectGame::Exit()
{
    mReleaseCommands();
    mUnloadScenes(kSelectGameName);
    return true;
}

void tState_SelectGame::FilterKeyDown(tGameEvent& event)
{
    EscapeIsExit(event);
}

// --- Set-up menu -------------------------------------------------------------------

tState_Setup::tState_Setup() : tFrontEndScreen(kSetupCommands, kSetupMarker) {}

tState_Setup& tState_Setup::Instance()
{
    return gSetup;
}

void tState_Setup::mShowUIType()
{
    ScreenUI().mSetTemplateControlValue(kScene, kUITypeRadio, FrontEndPlayer().mGetUIType() + 1);
}

bool tState_Setup::Enter()
{
    fConfirmingExit = false;
    mBindCommands();
    // The marker goes in before any sub-scene can be opened, so it lies at the bottom of the
    // stack.
    mPushSubScene(kSetupMarker);
    fCurrentSubScene = GetName();
    ScreenUI().mShowSceneAt(kScene, true, kSetupControls, kSceneWidth, kSceneHeight);
    FrontEndSession().mSetModeWord(0);
    mShowUIType();
    // An automatic multiplayer start is left alone here; the main menu posts the command for that
    // one.
    if (FrontEndGame().mIsAutoRun() && !FrontEndGame().mIsMultiPlayer())
        PostCommand(kSetupQuickStart);
    return true;
}

// The order matters: the session is started before its flagged players are listed and sent the map
// and mission, and before it is asked for a free entity id. The ship id is stored before the push
// so that the battle state can find it.
void tState_Setup::mQuickBattle()
{
    FrontEndSession().mStartLocalSession();
    for (uint32_t player : FrontEndSession().mFlaggedPlayers())
        FrontEndSession().mSendSelectMap(player, kMap, kMission);
    FrontEndPlayer().mSetShipId(FrontEndSession().mNextFreeEntityId(), 0);
    PushStateByName(kQuickBattleState);
}

void tState_Setup::Update()
{
    tGameEvent event;
    while (NextEvent(event)) {
        if (mHandleConfirmation(event, kSetupConfirmQuit, kSetupCancelQuit))
            continue;
        // Remembered so that one comparison after the switch can tell whether a command changed
        // the state. The cases can then ignore the results of their pushes, unlike those of the
        // main menu.
        tGameState* before = tGameStateMgr::GetCurrentState();
        switch (event.fType) {
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kCmdBack:
            // A false result means that there was no sub-scene to go back from, so the menu itself
            // is left. Back on the menu's own scene, the radio is set from the stored type again.
            if (!mWalkBack()) {
                ReturnToPreviousScreen();
                return;
            }
            if (fCurrentSubScene == GetName())
                mShowUIType();
            break;
        // Continue and HallofFame start the same battle, but Continue sets play mode 0 first while
        // the other keeps the mode already stored.
        case kSetupContinue:
            FrontEndPlayer().mSetPlayMode(0);
            mQuickBattle();
            break;
        case kSetupHallOfFame:
            mQuickBattle();
            break;
        case kSetupCredits:
            PushIfCurrent("Credits");
            break;
        case kSetupTutorial:
            PlayAndPush(*this, 2, "TutorialSelector");
            break;
        case kSetupSkirmish:
            PlayAndPush(*this, 4, "skirmish");
            break;
        case kSetupMultiplayer:
            PlayAndPush(*this, 5, "netsetup");
            break;
        case kSetupQuickStart:
            PlayAndPush(*this, 0, "SingleCampaignSelector");
            break;
        case kSetupFilmRoom:
            PlayAndPush(*this, 0, "FilmRoom");
            break;
        case kSetupUIType:
            // The reverse of mShowUIType: a radio value of 1 is stored as type 0. No state is
            // pushed, so the check below is skipped.
            FrontEndPlayer().mSetUIType(ScreenUI().mGetTemplateControlValue(kScene, kUITypeRadio) - 1);
            continue;
        // These go on with the loop; the switch has emptied the queue.
        case kSetupOptions:
            PushIfCurrent("HotKeys");
            continue;
        case kSetupVesselLibrary:
            PushIfCurrent("VesselLibrary");
            continue;
        default:
            break;
        }
        // Once another state is current, the remaining events must not be handled by this menu.
        if (tGameStateMgr::GetCurrentState() != before)
            return;
    }
}

bool tState_Setup::Exit()
{
    mReleaseCommands();
    mUnloadScenes(kScene);
    return true;
}

void tState_Setup::FilterKeyDown(tGameEvent& event)
{
    EscapeIsExit(event);
}

}  // namespace tState_Namespace_Setup
