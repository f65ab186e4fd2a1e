/*
 * Runs the character set-up screen as a state machine on fPhase: Update hands a frame to
 * UpdateIdle in kIdle and to UpdateJoin in the other phases. A join goes through kCreating and
 * kLoggingOn to the panel manager, with kPassword in between when the server refuses the password;
 * failure, cancel and timeout lead back to kIdle. Going back or quitting passes through
 * kShuttingDown when there is a stack to take down, and the screen changes after that has
 * finished. fKeepServer tells Exit whether the stack and the log-on controller outlive the screen.
 */
#include "states/campaign/PersonalCampaignSetup.h"

#include "MetaClient/PanelMgrGlobals.h"
#include "app/GameStateMgr.h"
#include "entity/specs/ShipEnums.h"
#include "platform/SecretStore.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/campaign/CampaignJoinServices.h"
#include "states/campaign/RaceTables.h"
#include "states/campaign/ValueText.h"

namespace tState_Namespace_Race {

namespace {

using nCampaignScreens::CampaignJoinServices;
using nCampaignScreens::tCampaignJoinServices;
using tSetup = tState_PersonalCampaignSetup;

// Ties command names to the codes that UpdateIdle and UpdateJoin compare with an event's fType. A
// code and its name must stay paired here, or the command arrives as a different one.
const tCommandEntry kSetupCommands[] = {
    {tSetup::kGoBack, "GoBack"},
    {tSetup::kConfirmQuit, "ConfirmQuit"},
    {tSetup::kCancelQuit, "CancelQuit"},
    {tSetup::kVesselLibrary, "VesselLibrary"},
    {tSetup::kJoin, "Join"},
    {tSetup::kNextRace, "NextRace"},
    {tSetup::kPreviousRace, "PreviousRace"},
    {tSetup::kPasswordGiven, "Password"},
    {tSetup::kPasswordCancelled, "ExitPassword"},
    {tSetup::kErrorOk, "ErrorOk"},
    {tSetup::kCancelJoin, "ExitYesNo"},
};

// The end entry must stay last: mShowSceneAt gets a bare pointer to the table and no count.
const tControlTableEntry kSetupControls[] = {
    {0x1000e, "RaceInfoBox"},
    {0x1000f, "RaceInfo"},
    {kControlTableEnd, nullptr},
};

constexpr const char* kSetupVersionValue = "VersionString";
constexpr const char* kNameValue = "CharacterName";
constexpr const char* kSetupPortraitValue = "RacePortrait";
constexpr const char* kSetupLogoValue = "RaceLogo";
constexpr const char* kRaceInfoValue = "RaceInfoText";
constexpr int32_t kSetupOnlineCampaignGame = 5;

// One object serves every visit to the screen, so its fields keep their values in between and
// Enter has to reset them.
tState_PersonalCampaignSetup gPersonalCampaignSetup;

}  // namespace

tState_PersonalCampaignSetup::tState_PersonalCampaignSetup() : tFrontEndScreen(kSetupCommands, kScene) {}

tState_PersonalCampaignSetup& tState_PersonalCampaignSetup::Instance()
{
    return gPersonalCampaignSetup;
}

const char* tState_PersonalCampaignSetup::GetName() const
{
    return kScene;
}

void tState_PersonalCampaignSetup::FilterKeyDown(tGameEvent& event)
{
    mEscapeAsksToExit(event);
}

// Gives the caller a copy of its own; CreateCharacter wipes the one it takes.
std::string tState_PersonalCampaignSetup::mServerPassword() const
{
    return nCampaignScreens::ValueText(fServerPassword.mGetText());
}

std::string tState_PersonalCampaignSetup::mRaceInfo() const
{
    return nCampaignScreens::ValueText(fRaceInfo.mGetText());
}

// Resets what the last visit left, binds the scene's values, then settles the race before the
// scene is shown.
bool tState_PersonalCampaignSetup::Enter()
{
    tCampaignJoinServices& services = CampaignJoinServices();
    fConfirmingExit = fReturnAfterShutdown = fRetryPassword = fPasswordGiven = fKeepServer = false;
    if (fDialogs.mIsErrorShown())
        fDialogs.mHideError();
    fPhase = kIdle;

    mBindCommands();
    ScreenControls().mBindValue(&fServerPassword, kPasswordValue);
    ScreenControls().mBindValue(&fVersion, kSetupVersionValue);
    fCharacterName.Set(tString(FrontEndPlayer().mGetName().c_str()));
    ScreenControls().mBindValue(&fCharacterName, kNameValue);
    // Portrait and logo share one value, so they change together. A click on a race in the scene
    // writes to it too, which UpdateIdle notices by comparing it with fShownRace.
    ScreenControls().mBindValue(&fRaceNumber, kSetupPortraitValue);
    ScreenControls().mBindValue(&fRaceNumber, kSetupLogoValue);
    ScreenControls().mBindValue(&fRaceInfo, kRaceInfoValue);

    services.mSeedLocalRandom(services.mPauseSeconds());
    services.mSelectCursor("arrow");

    fAllowedRaces.clear();
    // Without a stack the set stays empty, and SelectRace then leaves the race alone.
    if (services.mHasStack()) {
        const tCampaignInfo campaign = services.mStackCampaign();
        fAllowedRaces.insert(campaign.GetRaceList().begin(), campaign.GetRaceList().end());
    }
    // Step 0 keeps the player's race if it is allowed and otherwise moves on to the next allowed
    // one. With indices 1, 3 and 5 allowed and the player at index 4, SetRace gives number 5 and
    // SelectRace moves it to 6, which is index 5.
    SetRace(FrontEndPlayer().mGetRace());
    SelectRace(0);

    ScreenUI().mShowSceneAt(kScene, true, kSetupControls, kSceneWidth, kSceneHeight);
    fVersion.Set(tString(FrontEndGame().mGetVersionString().c_str()));
    return true;
}

// Takes an index from 0, while fRaceNumber counts from 1. fShownRace is set along with it, or
// UpdateIdle would take this change for a click in the scene.
void tState_PersonalCampaignSetup::SetRace(int32_t index)
{
    fRaceNumber.Set(index + 1);
    fShownRace = fRaceNumber.Get();
    FrontEndPlayer().mSetRace(index);
    nCampaignScreens::SelectRaceLook(index);
}

// The step is 1, -1 or 0. A result of 0 means that no race is allowed: number, player and text
// then stay as they are. Otherwise the result is a number from 1, hence the subtraction before
// SetRace.
void tState_PersonalCampaignSetup::SelectRace(int32_t step)
{
    const int32_t number = nCampaignScreens::NextAllowedRaceNumber(fRaceNumber.Get(), step, fAllowedRaces);
    if (number == 0)
        return;
    SetRace(number - 1);
    UpdateRaceInfo();
}

void tState_PersonalCampaignSetup::UpdateRaceInfo()
{
    std::string text = "~F:Sans10~";
    const int32_t index = fRaceNumber.Get() - 1;
    const nCampaignScreens::tRaceLook look = nCampaignScreens::RaceLook(index);
    if (look.fTextKey != nullptr && index != kRaceQEH && index != kRaceTovashi)
        for (int32_t line = 0; line < 5; ++line)
            text += ScreenUI().mLookupUIString(look.fTextKey, line, nullptr, std::string()) + "\n\n";
    fRaceInfo.Set(tString(text.c_str()));
}

// The value is emptied on each showing, so a refused password has to be typed again in full.
void tState_PersonalCampaignSetup::ShowPasswordDialog()
{
    ScreenUI().mShowSceneAt(kPasswordScene, true, nullptr, kSceneWidth, kSceneHeight);
    fServerPassword.Set(tString(""));
    ScreenControls().mSetNamedText(nCampaignScreens::tJoinDialogs::kProgressText, "This server requires a password.");
}

void tState_PersonalCampaignSetup::HidePasswordDialog()
{
    ScreenUI().mHideScene(kPasswordScene);
}

void tState_PersonalCampaignSetup::DiscardLogOnCtlr()
{
    CampaignJoinServices().mDeleteLogOnController();
}

// The phase becomes kShuttingDown if a shutdown was begun and kIdle if there was nothing to wait
// for. Callers test fPhase afterwards to choose between waiting and leaving at once.
void tState_PersonalCampaignSetup::AbortCampaign()
{
    fKeepServer = false;
    fPhase = nCampaignScreens::BeginStackShutdown() ? kShuttingDown : kIdle;
}

// Deleting the controller makes the next CreateCharacter start with a new one instead of the
// failed one.
void tState_PersonalCampaignSetup::FailWithCode(int32_t code)
{
    // The stack stays, so that the player can try again at once.
    DiscardLogOnCtlr();
    fDialogs.mShowFailure(code, true);
}

void tState_PersonalCampaignSetup::CreateCharacter()
{
    // A second request during a running one is ignored. UpdateJoin therefore sets kIdle before it
    // calls here with a password; from kPassword the call would do nothing.
    if (fPhase != kIdle)
        return;
    tCampaignJoinServices& services = CampaignJoinServices();
    fPhase = kCreating;
    FrontEndGame().mSetGameType(kSetupOnlineCampaignGame);
    // After the server's first request for a password the controller still exists and is used
    // again; after a failure it has been deleted and is made anew.
    if (!services.mHasLogOnController())
        services.mMakeLogOnController();
    const std::string name = nCampaignScreens::ValueText(fCharacterName.mGetText());
    FrontEndPlayer().mSetName(name);
    services.mSetCharacterName(name);
    services.mSetCharacterRace(FrontEndPlayer().mGetRace());
    // The password is copied for the request, then both the copy and the dialog's value are
    // emptied. This has to follow the call that sends it.
    std::string password = mServerPassword();
    // The whole attempt's budget, whatever an earlier countdown showed last.
    services.mCreateCharacter(services.mCharacterLogOnName(), name, password, FrontEndPlayer().mGetRace(),
                              nCampaignScreens::tJoinDialogs::kJoinSeconds);
    nPlatform::WipeText(password);
    fServerPassword.Set(tString(""));
    fDialogs.mResetStatus();
    fDialogs.mAddStatus("Creating character on server");
    fDialogs.mShowProgress(fDialogs.mStatusLog(), nCampaignScreens::tJoinDialogs::kJoinSeconds, true);
}

bool tState_PersonalCampaignSetup::CheckCancel()
{
    if (!fDialogs.mTakeCancel(kCancelJoin))
        return false;
    fPhase = kIdle;
    return true;
}

// Treats running out of time as a general failure. It is asked only while a request is pending, so
// an answer that arrives in the same frame as the expiry still counts.
bool tState_PersonalCampaignSetup::CountdownExpired()
{
    if (fDialogs.mUpdateCountdown() > 0.0)
        return false;
    fPhase = kIdle;
    FailWithCode(tCampaignJoinServices::kFailed);
    return true;
}

// Handles the queued events, then makes at most one race step for the frame. An open exit
// confirmation takes events first, an open error box next, and the screen's own commands come
// last.
void tState_PersonalCampaignSetup::UpdateIdle()
{
    int32_t step = 0;
    bool stepping = false;
    tGameEvent event;
    while (NextEvent(event)) {
        if (fConfirmingExit) {
            if (event.fType == kConfirmQuit) {
                AbortCampaign();
                ScreenUI().mUnloadScene(kExitConfirmScene);
                // fConfirmingExit stays set during the shutdown, since UpdateJoin reads it at the
                // end to know that the game is to quit.
                if (fPhase == kShuttingDown)
                    return;
                fConfirmingExit = false;
                QuitGameFromScreen();
            }
            if (event.fType == kCancelQuit) {
                fConfirmingExit = false;
                ScreenUI().mUnloadScene(kExitConfirmScene);
            }
            continue;
        }
        if (fDialogs.mIsErrorShown()) {
            // While an error is shown, everything but its OK is dropped, so a Join behind the box
            // starts nothing.
            if (event.fType != kErrorOk)
                continue;
            fDialogs.mHideError();
            // Set after a wrong password: OK then leads back to the password dialog instead of to
            // the idle screen.
            if (fRetryPassword) {
                fRetryPassword = false;
                fPhase = kPassword;
                ShowPasswordDialog();
                return;
            }
            continue;
        }
        switch (event.fType) {
        case kJoin:
            // A new join starts without a password, so the first refusal opens the dialog and a
            // refusal after that counts as an error.
            fPasswordGiven = false;
            CreateCharacter();
            return;
        case kNextRace:
            // The step is overwritten, not added up: two NextRace commands in one frame move one
            // race, and NextRace followed by PreviousRace moves one back.
            step = 1;
            stepping = true;
            break;
        case kPreviousRace:
            step = -1;
            stepping = true;
            break;
        case kVesselLibrary:
            // Set before the push so that, if Exit runs, it leaves the stack and the controller
            // alone.
            fKeepServer = true;
            PushIfCurrent("VesselLibrary");
            return;
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kGoBack:
            AbortCampaign();
            // With a shutdown under way the return is put off until UpdateJoin sees it finished.
            if (fPhase == kShuttingDown)
                fReturnAfterShutdown = true;
            else
                ReturnToPreviousScreen();
            return;
        default:
            break;
        }
    }
    if (fRaceNumber.Get() != fShownRace) {
        // A race clicked in the scene: it, or the next allowed one above it.
        int32_t number = fRaceNumber.Get() - 1;
        // The number is put one below the click so that step 1 lands on the clicked race. A click
        // on 1 gives 0, which becomes 10, and the step wraps round to 1.
        if (number < 1)
            number = kRaceNumbers;
        fRaceNumber.Set(number);
        step = 1;
        stepping = true;
    }
    if (stepping)
        SelectRace(step);
}

// Moves the phase on by at most one stage in a frame. Answers are polled, so a pending state
// returns here again in the next frame.
void tState_PersonalCampaignSetup::UpdateJoin()
{
    tCampaignJoinServices& services = CampaignJoinServices();
    if (fPhase == kPassword) {
        tGameEvent event;
        while (NextEvent(event)) {
            if (event.fType == kPasswordGiven) {
                fPhase = kIdle;
                fPasswordGiven = true;
                HidePasswordDialog();
                CreateCharacter();
                return;
            }
            if (event.fType == kPasswordCancelled) {
                fPhase = kIdle;
                HidePasswordDialog();
                fServerPassword.Set(tString(""));
                DiscardLogOnCtlr();
                return;
            }
        }
        return;
    }
    if (fPhase == kCreating) {
        if (CheckCancel())
            return;
        const int32_t state = services.mCreateState();
        if (state == tCampaignJoinServices::kCreatePending) {
            CountdownExpired();
            return;
        }
        fPhase = kIdle;
        fDialogs.mHideProgress();
        if (state == tCampaignJoinServices::kBadPassword) {
            // A refusal before a password was typed means that the server wants one, so the dialog
            // opens without an error. After a typed one, fRetryPassword makes the error's OK
            // reopen it.
            if (!fPasswordGiven) {
                fPhase = kPassword;
                ShowPasswordDialog();
            } else {
                fRetryPassword = true;
                FailWithCode(state);
            }
        } else if (state == tCampaignJoinServices::kCreated) {
            fPhase = kLoggingOn;
            fDialogs.mAddStatus("Logging on to server");
            // Goes on from the seconds last shown instead of a fresh 120: if creation took 100,
            // the log-on starts with 20.
            fDialogs.mShowProgress(fDialogs.mStatusLog(), fDialogs.mCountdownShown(), true);
        } else {
            FailWithCode(state);
        }
        return;
    }
    if (fPhase == kLoggingOn) {
        if (CheckCancel())
            return;
        const int32_t state = services.mLogOnState();
        if (state == tCampaignJoinServices::kLogOnPending) {
            CountdownExpired();
            return;
        }
        fPhase = kIdle;
        fDialogs.mHideProgress();
        if (state == tCampaignJoinServices::kLoggedOn) {
            // From here the campaign needs the connection, so the flag must be set before the
            // panel manager is pushed, or an Exit would shut the stack down.
            fKeepServer = true;
            services.mTakeControllerCharacter();
            gCampaignStartFlag = true;
            services.mPushPanelMgr();
        } else {
            FailWithCode(state);
        }
        return;
    }
    if (fPhase == kShuttingDown) {
        // Asked once a frame until the stack is down. No events are read in this phase, so a
        // command cannot start anything meanwhile.
        if (!nCampaignScreens::FinishStackShutdown())
            return;
        fPhase = kIdle;
        if (fReturnAfterShutdown) {
            fReturnAfterShutdown = false;
            ReturnToPreviousScreen();
        } else if (fConfirmingExit) {
            ScreenUI().mUnloadScene(kExitConfirmScene);
            fConfirmingExit = false;
            QuitGameFromScreen();
        }
    }
}

void tState_PersonalCampaignSetup::Update()
{
    if (fPhase == kIdle)
        UpdateIdle();
    else
        UpdateJoin();
}

// Undoes Enter: the six values bound there are unbound here, and a password still in the dialog's
// value is emptied.
bool tState_PersonalCampaignSetup::Exit()
{
    mReleaseCommands();
    for (const char* name :
         {kPasswordValue, kSetupVersionValue, kNameValue, kSetupPortraitValue, kSetupLogoValue, kRaceInfoValue})
        ScreenControls().mUnbindValue(name);
    fServerPassword.Set(tString(""));
    if (fDialogs.mIsErrorShown())
        fDialogs.mHideError();
    fDialogs.mHideProgress();
    ScreenUI().mUnloadScene(nCampaignScreens::tJoinDialogs::kErrorScene);
    ScreenUI().mUnloadScene(kScene);
    // Covers the ways out that did not set fKeepServer, so a connection is not left behind with no
    // screen in charge of it.
    if (!fKeepServer) {
        DiscardLogOnCtlr();
        AbortCampaign();
    }
    return true;
}

}  // namespace tState_Namespace_Race
