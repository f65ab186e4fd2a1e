/*
 * Lists the saved campaigns and takes a chosen one from its file to a logged-on campaign client.
 * Enter resets the state and fills the lists, LoadGame opens the save and launches the servers,
 * and Update carries the rest on frame by frame: known addresses, log-on, then the push of
 * "PanelMgr". Stopping is spread over frames as well: StopServers begins it and Update finishes it
 * before it reads further events. The flags fServersStarting, fLoggingOn, fLoggedOn and
 * fServersStopping hold the stage between calls, so the order in which they are set and tested
 * matters. Servers, saves and player character are reached through SingleCampaignServices().
 */
#include "states/campaign/SingleCampaignSelector.h"

#include "MetaClient/PanelMgrGlobals.h"
#include "common/Debug/Validate.h"
#include "common/Timer/DateAndTime.h"
#include "entity/specs/ShipEnums.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/campaign/RaceTables.h"
#include "states/campaign/SingleCampaignParts.h"
#include "states/campaign/SingleCampaignScreen.h"
#include "states/campaign/SingleCampaignServices.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>

namespace tState_Namespace_SingleCampaignSelector {

namespace {

using nCampaignScreens::SingleCampaignServices;
using nCampaignScreens::tSingleCampaignServices;
using tSelector = tState_SingleCampaignSelector;
using tState_Namespace_SingleCampaignScreen::tState_SingleCampaignScreen;

// The base class gets this table in the constructor. HandleEvent compares against the same ids, so
// a new command needs an entry here and a case there.
const tCommandEntry kSelectorCommands[] = {
    {tSelector::kGoBack, "GoBack"},
    {tSelector::kCredits, "Credits"},
    {tSelector::kFilmRoom, "FilmRoom"},
    {tSelector::kOptions, "Options"},
    {tSelector::kVesselLibrary, "VesselLibrary"},
    {kCmdExitGame, "ExitGame"},
    {tSelector::kConfirmQuit, "ConfirmQuit"},
    {tSelector::kCancelQuit, "CancelQuit"},
    {tSelector::kNewGame, "NewGame"},
    {tSelector::kLoadGame, "LoadGame"},
    {tSelector::kDeleteGame, "DeleteGame"},
    {tSelector::kErrorOk, "ErrorOk"},
};

const tControlTableEntry kSelectorControls[] = {
    {0x10005, "gameListBox"},
    {kControlTableEnd, nullptr},
};

const tControlTableEntry kListControls[] = {
    {tSelector::kGameList, "SCampaignListBox_Game"},
    {tSelector::kRaceList, "SCampaignListBox_Races"},
    {0x10008, "SCampaignListBox_Era"},
    {0x10009, "SCampaignListBox_Year"},
    {tSelector::kDateList, "SCampaignListBox_Date"},
    {kControlTableEnd, nullptr},
};

// The lists that act as one table. They are cleared and selected together, so a row number means
// the same save in each of them.
constexpr int32_t kLists[] = {tSelector::kGameList, tSelector::kRaceList, tSelector::kDateList};
constexpr const char* kVersionValue = "VersionString";
constexpr const char* kProgressText = "BigYesNoMessage";
constexpr const char* kErrorText = "ErrorMessage";
constexpr const char* kGeneralError = "General_Error";
constexpr const char* kValidateSource = "states\\SingleCampaignSelector";
constexpr int kValidateCountLine = 681;
constexpr int32_t kSinglePlayerCampaignGame = 4;

// One object serves all visits to the screen, so members keep their values after Exit. That is why
// Enter has to reset the flags.
tState_SingleCampaignSelector gSingleCampaignSelector;

}  // namespace

tState_SingleCampaignSelector::tState_SingleCampaignSelector() : tFrontEndScreen(kSelectorCommands, kScene) {}

tState_SingleCampaignSelector& tState_SingleCampaignSelector::Instance()
{
    return gSingleCampaignSelector;
}

const char* tState_SingleCampaignSelector::GetName() const
{
    return kScene;
}

void tState_SingleCampaignSelector::FilterKeyDown(tGameEvent& event)
{
    mEscapeAsksToExit(event);
}

bool tState_SingleCampaignSelector::Enter()
{
    tSingleCampaignServices& services = SingleCampaignServices();
    fConfirmingExit = fBusy = fReturnAfterShutdown = fErrorShown = fLoggingOn = fLoggedOn = false;
    // Cleared before the StopServers call below, which raises fServersStopping again if a stack is
    // going down. In the other order the flag would be lost and Update would not finish the
    // shutdown.
    fServersStarting = fServersStopping = fLoading = fLoadingSceneShown = false;
    fErrorScene.clear();
    // A stack left running (the campaign client was left) goes down.
    StopServers();

    mBindCommands();
    ScreenControls().mBindValue(&fVersion, kVersionValue);
    ScreenUI().mBindTextToControl(kProgressText);
    ScreenUI().mBindTextToControl(kErrorText);
    gCampaignStartFlag = false;

    services.mSeedLocalRandom(services.mPauseSeconds());
    services.mSelectCursor("arrow");

    ScreenUI().mShowSceneAt(kScene, true, kSelectorControls, kSceneWidth, kSceneHeight);
    ScreenUI().mShowSceneAt(kListScene, true, kListControls, kSceneWidth, kSceneHeight);
    fVersion.Set(tString(FrontEndGame().mGetVersionString().c_str()));

    for (int32_t list : kLists)
        ScreenControls().mPostListSelections(list);
    // FillLists clamps -1 to 0 when there are saves, so a fresh visit starts on the first row.
    fSelected = -1;
    FillLists();
    FrontEndPlayer().mSetApplySavedShipStates(false);

    // A negative index means no load was asked for. This comes after FillLists because the index
    // counts into the campaign list that the scan has just refreshed. LoadGame checks the upper
    // bound itself.
    if (gLoadIndex >= 0) {
        // Taken once: a load that fails is not tried again at the next Enter.
        fSelected = gLoadIndex;
        gLoadIndex = -1;
        LoadGame();
    }
    return true;
}

// Rebuilds the lists from disk, at Enter and after a delete. Rows are added in the order of the
// service lists, so the row number is also the index that mMakeCurrent and mDeleteDatabase take.
void tState_SingleCampaignSelector::FillLists()
{
    tSingleCampaignServices& services = SingleCampaignServices();
    for (int32_t list : kLists)
        ScreenControls().mClearList(list);
    // The scan has to come first: both lists read below come from the database manager it
    // refreshes.
    services.mScanDatabases(tState_SingleCampaignScreen::kDatabaseFolder);
    const std::vector<tCampaignInfo> campaigns = services.mCampaignList();
    const std::vector<nCampaignScreens::tSavedCampaign> saves = services.mSavedCampaigns();
    QV_VALIDATE_TEXT_AT(campaigns.size() == saves.size(), "campaignList.size() == dbList.size()", kValidateSource,
                        kValidateCountLine);
    // With 2 campaigns but 1 save the validation reports the mismatch and one row is listed, so
    // neither vector is read past its end.
    const size_t count = std::min(campaigns.size(), saves.size());
    ScreenUI().mEnableSceneControl(kScene, "LoadGame", count > 0);
    ScreenUI().mEnableSceneControl(kScene, "DeleteGame", count > 0);
    const std::vector<std::string> empires = services.mEmpireNames();
    for (size_t i = 0; i < count; ++i) {
        ScreenControls().mAddListRow(kGameList, saves[i].fName);
        if (!empires.empty()) {
            const std::vector<int32_t>& races = campaigns[i].GetRaceList();
            const int32_t race = races.empty() ? -1 : races.front();
            const bool named = race >= 0 && static_cast<size_t>(race) < empires.size();
            ScreenControls().mAddListRow(kRaceList, named ? empires[static_cast<size_t>(race)] : "???");
        }
        ScreenControls().mAddListRow(kDateList, DottedTimeText(saves[i].fDate));
    }
    // Leaves before the clamp below, whose upper bound would be -1 here; std::clamp is undefined
    // when the upper bound is below the lower one.
    if (count == 0) {
        fSelected = -1;
        return;
    }
    // Keeps the selection on an existing row after a delete. If row 2 of 3 is deleted, count is 2
    // and the selection moves to row 1.
    fSelected = std::clamp(fSelected, 0, static_cast<int32_t>(count) - 1);
    SelectRow(fSelected);
}

void tState_SingleCampaignSelector::SelectRow(int32_t row)
{
    for (int32_t list : kLists)
        ScreenControls().mSelectListRow(list, row);
}

// Opens the selected save, copies its character to the player and launches the servers, then
// returns without waiting for them. Update takes over through fServersStarting. The early returns
// come before the loading scene is shown and before a stack is made.
void tState_SingleCampaignSelector::LoadGame()
{
    if (fLoggingOn || fServersStarting || fLoading)
        return;
    tSingleCampaignServices& services = SingleCampaignServices();
    const std::vector<tCampaignInfo> campaigns = services.mCampaignList();
    // Covers both -1 from an empty list and a load index beyond the last campaign.
    if (fSelected < 0 || static_cast<size_t>(fSelected) >= campaigns.size())
        return;
    // Update returns at once while this is set, so it cannot read events or begin the log-on
    // between the steps below. Each way out from here on must clear it.
    fLoading = true;
    services.mSelectProfile(tState_SingleCampaignScreen::kProfile);
    // A save that cannot be opened ends the load here, before the game type and the player's name
    // and race are touched.
    if (!services.mMakeCurrent(fSelected)) {
        fLoading = false;
        return;
    }
    FrontEndGame().mSetGameType(kSinglePlayerCampaignGame);
    const tCampaignInfo& campaign = campaigns[static_cast<size_t>(fSelected)];
    const std::string name = campaign.GetCharacterName();
    const int32_t race = campaign.GetCharacterRace();
    FrontEndPlayer().mSetName(name);
    FrontEndPlayer().mSetRace(race);
    FrontEndPlayer().mSetUIType(campaign.GetCampaignDifficulty());
    // Races outside the lettered range keep the "arrow" cursor chosen in Enter.
    if (race >= 0 && race < kLetteredRaceCount)
        services.mSelectCursor(nCampaignScreens::RaceLook(race).fCursorSet);

    // fBusy holds back the exit confirmation and deleting until the user closes an error or the
    // screen is entered again.
    fLoadingSceneShown = fBusy = true;
    // The scene name is the race's letter plus a suffix; race 1, for example, gives "D_Loading".
    fLoadingScene = std::string(1, nCampaignScreens::LoaderRaceLetter(race)) + "_Loading";
    ScreenUI().mShowSceneAt(fLoadingScene.c_str(), true, nullptr, kSceneWidth, kSceneHeight);
    // The character's name doubles as the log-on name. Update reads both back from the client
    // character when it logs on.
    services.mSetClientCharacter(name, name, race);
    if (!services.mHasStack()) {
        services.mMakeStack();
        // Launches one server per call until the service returns false, all within this frame. The
        // empty argument means that no progress is reported.
        while (services.mLaunchNextServer({})) {}
        services.mAreAddressesKnown();
    }
    fServersStarting = true;
    fLoading = false;
}

// Takes a log-on state, or 1 when the time ran out, and shows the scene that LogOnErrorScene picks
// for it. From then on HandleEvent waits for kErrorOk.
void tState_SingleCampaignSelector::ShowLogOnError(int32_t code)
{
    // The controller goes before the stack (its relay is the stack's).
    StopServers();
    fErrorScene = nCampaignScreens::LogOnErrorScene(code);
    ScreenUI().mShowSceneAt(fErrorScene.c_str(), true, nullptr, kSceneWidth, kSceneHeight);
    fErrorShown = true;
}

void tState_SingleCampaignSelector::CloseError()
{
    fErrorShown = false;
    // The name is needed for unloading, so it is cleared afterwards. An empty name stands for the
    // general error scene.
    ScreenUI().mUnloadScene(fErrorScene.empty() ? kGeneralError : fErrorScene.c_str());
    fErrorScene.clear();
}

// Begins the shutdown and returns; Update calls FinishSinglePlayerStack until the stack is gone. A
// false result leaves fServersStopping as it was, so a shutdown already under way is still
// followed.
void tState_SingleCampaignSelector::StopServers()
{
    fLoggedOn = false;
    fServersStarting = false;
    if (nCampaignScreens::StopSinglePlayerStack())
        fServersStopping = true;
}

// Polled by Update once a frame during the log-on. A pending state keeps the countdown going or
// times out; another state ends the wait, with the campaign client on kLoggedOn and an error scene
// otherwise.
void tState_SingleCampaignSelector::UpdateLogOn()
{
    tSingleCampaignServices& services = SingleCampaignServices();
    const int32_t state = services.mLogOnState();
    if (state == tSingleCampaignServices::kLogOnPending) {
        const double left = services.mRemainingSeconds();
        // The time-out is decided here from the seconds left, while the state still reads as
        // pending.
        if (left <= 0.0) {
            ScreenUI().mHideScene(kProgressScene);
            fLoggingOn = false;
            ShowLogOnError(1);
            return;
        }
        // The fraction is dropped, so 599.7 shows as 599, and the text is rewritten when the whole
        // second changes instead of in each frame.
        const auto seconds = static_cast<int32_t>(left);
        if (seconds != fSecondsShown) {
            ScreenControls().mSetNamedText(kProgressText,
                                           nCampaignScreens::CountdownText("Logging on to server . . .\n", seconds));
            fSecondsShown = seconds;
        }
        return;
    }
    ScreenUI().mHideScene(kProgressScene);
    fLoggingOn = false;
    // Also set for a failure, where StopServers inside ShowLogOnError clears it again. After a
    // success it stays set and tells Exit to leave the servers running.
    fLoggedOn = true;
    if (state != tSingleCampaignServices::kLoggedOn) {
        ShowLogOnError(state);
        return;
    }
    // The player gets the logged-on character and the panel manager is made before its screen is
    // pushed.
    services.mTakeCharacter();
    services.mMakePanelMgr();
    PushIfCurrent("PanelMgr");
}

// The exit confirmation and then the error scene take events first. While one of them is up, the
// commands in the switch below are not reached.
bool tState_SingleCampaignSelector::HandleEvent(const tGameEvent& event)
{
    if (fConfirmingExit) {
        if (event.fType == kConfirmQuit) {
            StopServers();
            ScreenUI().mUnloadScene(kExitConfirmScene);
            fConfirmingExit = false;
            QuitGameFromScreen();
        }
        if (event.fType == kCancelQuit) {
            fConfirmingExit = false;
            ScreenUI().mUnloadScene(kExitConfirmScene);
        }
        return false;
    }
    if (fErrorShown) {
        if (event.fType == kErrorOk) {
            CloseError();
            // The loading scene stays up along with the error and goes when the user presses OK.
            // Clearing fBusy then allows exit and delete again.
            if (fLoadingSceneShown) {
                ScreenUI().mHideScene(fLoadingScene.c_str());
                fLoadingSceneShown = false;
            }
            fBusy = false;
        }
        return true;
    }
    switch (event.fType) {
    case kGoBack:
        StopServers();
        // This screen's Update is what finishes the shutdown, so going back waits until the stack
        // is down.
        if (fServersStopping)
            fReturnAfterShutdown = true;
        else
            ReturnToPreviousScreen();
        return false;
    case kCmdExitGame:
        if (!fBusy)
            mShowExitConfirmation();
        return true;
    case kListPick:
        // The event carries the id of the list that was clicked. Its row is read and then set in
        // the other lists; if no list matches, the old row is selected again.
        for (int32_t list : kLists)
            if (ScreenControls().mIsListOfEvent(list, event.fData[0])) {
                fSelected = ScreenControls().mGetListSelection(list);
                break;
            }
        SelectRow(fSelected);
        return true;
    case kLoadGame:
        LoadGame();
        return false;
    case kNewGame:
        PushIfCurrent(tState_SingleCampaignScreen::kScene);
        return false;
    case kDeleteGame:
        if (fSelected >= 0 && !fBusy) {
            SingleCampaignServices().mDeleteDatabase(fSelected);
            FillLists();
        }
        return false;
    case kCredits:
        PushIfCurrent("Credits");
        return false;
    case kOptions:
        PushIfCurrent("HotKeys");
        return true;
    case kVesselLibrary:
        PushIfCurrent("VesselLibrary");
        return true;
    case kFilmRoom:
        FrontEndPlayer().mSetPlayMode(0);
        PushIfCurrent("FilmRoom");
        return false;
    default:
        return true;
    }
}

// Works in a fixed order: a running shutdown first, then the start of the log-on, then the log-on
// itself, and events last. The first and third end the frame, so user commands wait until they are
// over.
void tState_SingleCampaignSelector::Update()
{
    if (fLoading)
        return;
    tSingleCampaignServices& services = SingleCampaignServices();
    if (fServersStopping && services.mHasStack()) {
        if (nCampaignScreens::FinishSinglePlayerStack()) {
            fServersStopping = false;
            if (fReturnAfterShutdown) {
                fReturnAfterShutdown = false;
                ReturnToPreviousScreen();
            }
        }
        return;
    }
    fServersStopping = false;
    // Clearing fServersStarting makes this step run once per load, in the first frame in which the
    // servers' addresses are known.
    if (fServersStarting && services.mAreAddressesKnown()) {
        fServersStarting = false;
        fLoggingOn = true;
        if (!services.mHasController())
            services.mMakeController();
        services.mLogOn(services.mClientLogOnName(), services.mClientCharacterName(), "", "", kLogOnSeconds);
        // The countdown is drawn at once with 600, so UpdateLogOn has nothing to rewrite until the
        // whole second changes.
        fSecondsShown = static_cast<int32_t>(kLogOnSeconds);
        ScreenUI().mShowSceneAt(kProgressScene, true, nullptr, kSceneWidth, kSceneHeight);
        ScreenControls().mSetNamedText(kProgressText,
                                       nCampaignScreens::CountdownText("Logging on to server . . .\n", fSecondsShown));
    }
    if (fLoggingOn) {
        UpdateLogOn();
        return;
    }
    tGameEvent event;
    // A false result stops the loop, since the event may have pushed another screen or left this
    // one.
    while (NextEvent(event))
        if (!HandleEvent(event))
            return;
}

bool tState_SingleCampaignSelector::Exit()
{
    mReleaseCommands();
    ScreenControls().mUnbindValue(kVersionValue);
    ScreenUI().mUnbindTextFromControl(kProgressText);
    ScreenUI().mUnbindTextFromControl(kErrorText);
    // Runs while fErrorScene still names the scene to unload.
    if (fErrorShown)
        CloseError();
    ScreenUI().mHideScene(kProgressScene);
    ScreenUI().mHideScene(kListScene);
    ScreenUI().mUnloadScene(kScene);
    if (fLoadingSceneShown)
        ScreenUI().mUnloadScene(fLoadingScene.c_str());
    fLoadingSceneShown = false;
    fLoggingOn = false;
    // After a successful log-on the campaign client needs the servers, so they keep running. On
    // another way out, a stack that is half started is shut down.
    if (!fLoggedOn)
        StopServers();
    return true;
}

}  // namespace tState_Namespace_SingleCampaignSelector
