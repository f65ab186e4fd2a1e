/*
 * Lets the player pick a campaign template, race, skill and era, then starts a local server stack
 * and logs the character on. The start is spread over frames through flags: StartCampaign makes
 * the database and stack, Update launches one server a frame behind loading pictures, then waits
 * for the addresses, the character's creation and the log-on, and finally pushes the panel
 * manager. A failure shows an error scene and leaves the stack running, so that a retry can use it
 * again. Leaving before the log-on has finished stops the servers, and their shutdown is likewise
 * awaited over several frames.
 */
#include "states/campaign/SingleCampaignScreen.h"

#include "MetaClient/PanelMgrGlobals.h"
#include "app/PauseClock.h"
#include "entity/specs/ShipEnums.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/campaign/RaceTables.h"
#include "states/campaign/SingleCampaignServices.h"
#include "states/campaign/ValueText.h"
#include "ui/UIFont.h"
#include "ui/VQXAppConnector.h"

#include <cstdio>

namespace tState_Namespace_SingleCampaignScreen {

namespace {

using nCampaignScreens::SingleCampaignServices;
using nCampaignScreens::tSingleCampaignServices;
using tScreen = tState_SingleCampaignScreen;

const tCommandEntry kScreenCommands[] = {
    {kCmdBack, "GoBack"},
    {tScreen::kCredits, "Credits"},
    {tScreen::kFilmRoom, "FilmRoom"},
    {tScreen::kOptions, "Options"},
    {tScreen::kVesselLibrary, "VesselLibrary"},
    {kCmdExitGame, "ExitGame"},
    {tScreen::kContinueCampaign, "ContinueCampaign"},
    {tScreen::kBeginNewCampaign, "BeginNewCampaign"},
    {tScreen::kSkill, "UIType"},
    {tScreen::kEra, "GameYear"},
    {tScreen::kConfirmQuit, "ConfirmQuit"},
    {tScreen::kCancelQuit, "CancelQuit"},
    {tScreen::kErrorOk, "ErrorOk"},
};

const tControlTableEntry kScreenControls[] = {
    {0x10002, "cVesselLibrary"},
    {0x10004, "cSingleCampaignScreenBackground"},
    {tScreen::kMapList, "SingleCampaignMapListBox_Map"},
    {tScreen::kGauge, "progress_gauge"},
    {kControlTableEnd, nullptr},
};

constexpr const char* kRaceLogoValue = "RaceLogo";
constexpr const char* kNameValue = "CharacterName";
constexpr const char* kTourValue = "TourText";
constexpr const char* kTitleValue = "MapDetailsTitle";
constexpr const char* kDetailsValue = "MapDetails";
constexpr const char* kProgressText = "BigYesNoMessage";
constexpr const char* kErrorText = "ErrorMessage";
constexpr const char* kGeneralError = "General_Error";
constexpr int32_t kSinglePlayerCampaignGame = 4;

tState_SingleCampaignScreen gSingleCampaignScreen;

}  // namespace

tState_SingleCampaignScreen::tState_SingleCampaignScreen() : tFrontEndScreen(kScreenCommands, kScene) {}

tState_SingleCampaignScreen& tState_SingleCampaignScreen::Instance()
{
    return gSingleCampaignScreen;
}

const char* tState_SingleCampaignScreen::GetName() const
{
    return kScene;
}

void tState_SingleCampaignScreen::FilterKeyDown(tGameEvent& event)
{
    mEscapeAsksToExit(event);
}

// Any name other than the three tested, not just the tour's own, gives the tour text.
std::string tState_SingleCampaignScreen::mValueText(const char* name) const
{
    const std::string wanted = name;
    if (wanted == kTitleValue)
        return nCampaignScreens::ValueText(fDetailsTitle.mGetText());
    if (wanted == kDetailsValue)
        return nCampaignScreens::ValueText(fDetails.mGetText());
    if (wanted == kNameValue)
        return nCampaignScreens::ValueText(fCharacterName.mGetText());
    return nCampaignScreens::ValueText(fTourText.mGetText());
}

bool tState_SingleCampaignScreen::Enter()
{
    // One global object serves every visit, so what the last visit left in these flags has to be
    // cleared here.
    fErrorShown = fConfirmingExit = fReturnAfterShutdown = fCreatingCharacter = fLoggingOn = false;
    fLoaderShown = fBusy = fLogOnFinished = fServersStarting = fServersStopping = fLoaderMode = false;
    fLaunching = false;
    fLaunchStage = 0;
    fErrorScene.clear();

    mBindCommands();
    // The values are bound by address, so the scene can change them directly; Update watches
    // fRaceLogo for that reason. Exit unbinds the same five names.
    ScreenControls().mBindValue(&fRaceLogo, kRaceLogoValue);
    fCharacterName.Set(tString(FrontEndPlayer().mGetName().c_str()));
    ScreenControls().mBindValue(&fCharacterName, kNameValue);
    ScreenControls().mBindValue(&fTourText, kTourValue);
    ScreenControls().mBindValue(&fDetailsTitle, kTitleValue);
    ScreenControls().mBindValue(&fDetails, kDetailsValue);
    ScreenUI().mBindTextToControl(kProgressText);
    ScreenUI().mBindTextToControl(kErrorText);

    ScreenUI().mShowSceneAt(kScene, true, kScreenControls, kSceneWidth, kSceneHeight);
    ScreenUI().mShowSceneAt(kMapListScene, true, kScreenControls, kSceneWidth, kSceneHeight);
    ScreenControls().mPostListSelections(kMapList);

    // The logo counts from 1 and the race from 0, so race 0 shows logo 1.
    fRaceLogo.Set(FrontEndPlayer().mGetRace() + 1);
    RaceStep(0);
    ApplySkill(0);
    ApplyEra(1);
    // The list must be filled and a row selected before ShowDetails, which reads the selection.
    ListCampaigns();
    ShowDetails();
    return true;
}

// Rows and fCampaigns are filled in the same order, so a row's number is also the index of its
// campaign. The first row is selected only when the list has no selection of its own.
void tState_SingleCampaignScreen::ListCampaigns()
{
    ScreenControls().mClearList(kMapList);
    fCampaigns.clear();
    for (nCampaignScreens::tCampaignTemplate& listed :
         nCampaignScreens::ListCampaignTemplates(nCampaignScreens::kCampaignTemplateFolder))
        fCampaigns.push_back(std::move(listed.fInfo));
    for (const tCampaignInfo& campaign : fCampaigns)
        ScreenControls().mAddListRow(kMapList, campaign.GetCampaignName());
    if (!fCampaigns.empty() && ScreenControls().mGetListSelection(kMapList) < 0)
        ScreenControls().mSelectListRow(kMapList, 0);
}

void tState_SingleCampaignScreen::ShowDetails()
{
    const int32_t selection = ScreenControls().mGetListSelection(kMapList);
    // A negative selection means none. In that case, or past the end, the details shown before
    // stay as they are.
    if (selection < 0 || static_cast<size_t>(selection) >= fCampaigns.size())
        return;
    fSelectedCampaign = static_cast<uint32_t>(selection);
    const tCampaignInfo& campaign = fCampaigns[fSelectedCampaign];
    fDetailsTitle.Set(tString(nCampaignScreens::TemplateTitleText(campaign).c_str()));
    fDetails.Set(tString(nCampaignScreens::TemplateDetailsText(campaign).c_str()));
    // The allowed races must be replaced before RaceStep, which searches them from the logo that
    // SelectRace has just set.
    fAllowedRaces = std::set<int32_t>(campaign.GetRaceList().begin(), campaign.GetRaceList().end());
    SelectRace(FrontEndPlayer().mGetRace());
    RaceStep(0);
}

void tState_SingleCampaignScreen::SelectRace(int32_t race)
{
    fRaceLogo.Set(race + 1);
    // Remembers the value set here, so that Update does not take it for a choice made in the scene
    // and step the race again.
    fShownRaceValue = fRaceLogo.Get();
    FrontEndPlayer().mSetRace(race);
    SelectUIFont(race);
    // Race values outside the lettered ones have no look to take a cursor from, so the cursor
    // stays as it is.
    if (race >= 0 && race < kLetteredRaceCount)
        SingleCampaignServices().mSelectCursor(nCampaignScreens::RaceLook(race).fCursorSet);
}

void tState_SingleCampaignScreen::RaceStep(int32_t direction)
{
    // The search works with numbers from 1, which leaves 0 free to mean that no race was found;
    // the current one then stays.
    const int32_t number = nCampaignScreens::NextAllowedRaceNumber(fRaceLogo.Get(), direction, fAllowedRaces);
    if (number != 0)
        SelectRace(number - 1);
}

// The list counts from 1 and the skill from 0: skill 0 selects entry 1, and HandleEvent takes the
// 1 off again. ApplyEra does the same.
void tState_SingleCampaignScreen::ApplySkill(int32_t skill)
{
    FrontEndPlayer().mSetUIType(skill);
    ScreenUI().mSetTemplateControlValue(kScene, kSkillList, skill + 1);
}

void tState_SingleCampaignScreen::ApplyEra(int32_t era)
{
    SingleCampaignServices().mSetEra(era);
    ScreenUI().mSetTemplateControlValue(kScene, kEraList, era + 1);
}

// Makes everything a start needs and leaves the waiting to Update. The character's data goes to
// the services in either case, but the database, the stack and the pictures are made only when no
// stack exists; a retry goes straight to waiting for the addresses.
void tState_SingleCampaignScreen::StartCampaign()
{
    // One start at a time: a second one during any stage, or while the old stack shuts down, is
    // ignored.
    if (fCreatingCharacter || fLoggingOn || fLaunching || fServersStarting || fServersStopping)
        return;
    const int32_t selection = ScreenControls().mGetListSelection(kMapList);
    if (selection < 0 || static_cast<size_t>(selection) >= fCampaigns.size())
        return;
    fSelectedCampaign = static_cast<uint32_t>(selection);
    tSingleCampaignServices& services = SingleCampaignServices();
    fSecondsShown = static_cast<int32_t>(kLogOnSeconds);
    const std::string name = nCampaignScreens::ValueText(fCharacterName.mGetText());
    FrontEndPlayer().mSetName(name);

    // A reference, so era, skill and character stay in the listed campaign; each start sets them
    // afresh.
    tCampaignInfo& campaign = fCampaigns[fSelectedCampaign];
    campaign.SetCampaignEra(services.mEra());
    campaign.SetCampaignDifficulty(FrontEndPlayer().mGetUIType());
    campaign.SetCharacterName(name);
    campaign.SetCharacterRace(FrontEndPlayer().mGetRace());
    services.mSetClientCharacter(name, name, FrontEndPlayer().mGetRace());
    if (services.mHasStack()) {
        // A retry on the running stack: its database stays the current one.
        fServersStarting = true;
        return;
    }
    // The scan has to come before the saves are read, since the free name is chosen against that
    // list.
    services.mScanDatabases(kDatabaseFolder);
    std::vector<std::string> saves;
    for (const nCampaignScreens::tSavedCampaign& save : services.mSavedCampaigns())
        saves.push_back(save.fName);
    // The save's name goes into a copy, so the listed template keeps its own. Otherwise a later
    // start would number an already numbered name.
    tCampaignInfo made = campaign;
    made.SetCampaignName(nCampaignScreens::FreeSaveName(
        campaign.GetCampaignName(), saves, [&services](const std::string& text) { return services.mValidName(text); }));
    services.mCreateCampaignDatabase(made);

    FrontEndGame().mSetGameType(kSinglePlayerCampaignGame);
    services.mSelectProfile(kProfile);
    services.mMakeStack();
    ShowFirstPicture();
    // The guard stays from the first start until Exit resets it, so the launch timing covers the
    // whole wait.
    if (!fPoolTiming)
        fPoolTiming.emplace();
    // One server a frame from the next Update on.
    fLaunching = true;
}

uint32_t tState_SingleCampaignScreen::NowMs() const
{
    // Goes through 64 bits first, because converting a double too large for 32 bits directly is
    // undefined. The second cast keeps the low 32 bits, so the result wraps after about 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(GetRealTimer().Now() / 1000.0));
}

bool tState_SingleCampaignScreen::PictureShownLong() const
{
    // The unsigned difference holds across the wrap: shown at 4,294,967,290 and asked at 5, it
    // gives 11.
    return static_cast<uint32_t>(NowMs() - fLoaderShownTime) > kPictureMs;
}

// Builds the scene's name from the race's letter and the stage, for example "V_MetaLoader1". The
// name is kept because NextPicture and Exit need it to remove that same scene, and the time is
// taken anew for each picture.
void tState_SingleCampaignScreen::ShowPicture(int32_t stage)
{
    fLoaderStage = stage;
    char name[32];
    std::snprintf(name, sizeof name, "%c_MetaLoader%d", nCampaignScreens::LoaderRaceLetter(FrontEndPlayer().mGetRace()),
                  static_cast<int>(stage));
    fLoaderScene = name;
    ScreenUI().mShowSceneAt(fLoaderScene.c_str(), true, kScreenControls, kSceneWidth, kSceneHeight);
    fLoaderShownTime = NowMs();
}

void tState_SingleCampaignScreen::ShowFirstPicture()
{
    // fBusy stays set after the pictures are gone and makes ExitGame do nothing until Enter clears
    // it. fLoaderShown tells Exit that there is a picture to unload.
    fLoaderShown = fLoaderMode = fBusy = true;
    ShowPicture(1);
}

void tState_SingleCampaignScreen::NextPicture(int32_t stage)
{
    ScreenUI().mHideScene(fLoaderScene.c_str());
    // Moves on by at least one picture, and jumps ahead when the launch is further: from 1 with
    // stage 3 it goes to 3, from 3 with stage 3 to 4. At 4 the last picture is shown again and its
    // time restarts.
    int32_t next = fLoaderStage >= stage ? fLoaderStage + 1 : stage;
    if (next > 4)
        next = 4;
    ShowPicture(next);
}

// Called for a server while LaunchStep launches it. The picture changes only when it is behind the
// launch and has been up long enough, so a quick launch may skip some. The gauge shows index + 1,
// which makes the last server fill it.
void tState_SingleCampaignScreen::OnServerLaunchProgress(const nCampaignScreens::tServerLaunch& info)
{
    fLaunchStage = nCampaignScreens::LoaderStageOf(info.fIndex, info.fCount);
    if (PictureShownLong() && fLoaderStage < fLaunchStage)
        NextPicture(fLaunchStage);
    ScreenControls().mSetControlRange(kGauge, 0, info.fCount);
    ScreenControls().mSetControlValue(kGauge, info.fIndex + 1);
}

void tState_SingleCampaignScreen::LaunchStep()
{
    if (!fLaunching)
        return;
    tSingleCampaignServices& services = SingleCampaignServices();
    // A true result means that the launch goes on in the next frame. The callback holds this,
    // which is valid as it is used during the call.
    if (services.mLaunchNextServer(
            [this](const nCampaignScreens::tServerLaunch& info) { OnServerLaunchProgress(info); }))
        return;
    fLaunching = false;
    // The answer is not used here; Update asks again once the pictures are over.
    services.mAreAddressesKnown();
    fServersStarting = true;
}

// Takes all input while the pictures are up and drops everything but clicks. Once the servers are
// starting, pictures also advance by time, and the loader ends by a click on picture 4 or when
// that has been up long enough. During the launch itself a click on picture 4 only shows it again.
void tState_SingleCampaignScreen::UpdateLoader()
{
    tGameEvent event;
    while (NextEvent(event)) {
        if (event.fType != kLoaderClick)
            continue;
        if (fLoaderStage == 4 && fServersStarting) {
            // Returning here leaves later events in the queue for the frames after the loader.
            fLoaderMode = false;
            return;
        }
        NextPicture(fLoaderStage + 1);
    }
    if (fServersStarting && PictureShownLong()) {
        if (fLoaderStage == 4)
            fLoaderMode = false;
        else
            NextPicture(fLoaderStage + 1);
    }
}

void tState_SingleCampaignScreen::ShowCountdown(const char* text)
{
    const auto seconds = static_cast<int32_t>(SingleCampaignServices().mRemainingSeconds());
    // The text is rewritten only when the whole second changes: 59.9 and 59.1 both count as 59.
    if (seconds == fSecondsShown)
        return;
    ScreenControls().mSetNamedText(kProgressText, nCampaignScreens::CountdownText(text, seconds));
    fSecondsShown = seconds;
}

// Hides the progress scene as soon as the wait ends, whether by success, refusal or timeout. A
// failure here keeps the controller, and the next attempt uses it again.
void tState_SingleCampaignScreen::UpdateCreation()
{
    tSingleCampaignServices& services = SingleCampaignServices();
    const int32_t state = services.mCreateState();
    if (state == tSingleCampaignServices::kCreatePending) {
        if (services.mRemainingSeconds() <= 0.0) {
            ScreenUI().mHideScene(kProgressScene);
            fCreatingCharacter = false;
            ShowLogOnError(tSingleCampaignServices::kFailed);
        } else {
            ShowCountdown("Creating character on server . . .\n");
        }
        return;
    }
    ScreenUI().mHideScene(kProgressScene);
    fCreatingCharacter = false;
    if (state != tSingleCampaignServices::kCreated) {
        ShowLogOnError(state);
        return;
    }
    fLoggingOn = true;
    // The log-on gets a full time limit of its own, whatever the creation has used up.
    services.mSetTimeLimit(kLogOnSeconds);
    fSecondsShown = static_cast<int32_t>(kLogOnSeconds);
}

void tState_SingleCampaignScreen::UpdateLogOn()
{
    tSingleCampaignServices& services = SingleCampaignServices();
    const int32_t state = services.mLogOnState();
    if (state == tSingleCampaignServices::kLogOnPending) {
        if (services.mRemainingSeconds() <= 0.0) {
            ScreenUI().mHideScene(kProgressScene);
            fLoggingOn = false;
            // Set on failure too: it means that the wait is over, not that it succeeded. Exit then
            // leaves the servers running, which the game needs after a success.
            fLogOnFinished = true;
            services.mDeleteController();
            ShowLogOnError(tSingleCampaignServices::kFailed);
        } else {
            ShowCountdown("Logging on to server . . .\n");
        }
        return;
    }
    ScreenUI().mHideScene(kProgressScene);
    fLoggingOn = false;
    fLogOnFinished = true;
    if (state != tSingleCampaignServices::kLoggedOn) {
        // With the controller gone but the stack kept, the next start takes the retry path and
        // Update makes a new controller.
        services.mDeleteController();
        ShowLogOnError(state);
        return;
    }
    services.mTakeCharacter();
    gCampaignStartFlag = true;
    // The panel manager has to exist before its state is pushed.
    services.mMakePanelMgr();
    PushIfCurrent("PanelMgr");
}

void tState_SingleCampaignScreen::ShowLogOnError(int32_t code)
{
    fErrorScene = nCampaignScreens::LogOnErrorScene(code);
    ScreenUI().mShowSceneAt(fErrorScene.c_str(), true, nullptr, kSceneWidth, kSceneHeight);
    fErrorShown = true;
}

void tState_SingleCampaignScreen::CloseError()
{
    fErrorShown = false;
    ScreenUI().mUnloadScene(fErrorScene.empty() ? kGeneralError : fErrorScene.c_str());
    fErrorScene.clear();
}

// Clears the start's flags first, so LaunchStep launches nothing more on a stack that is shutting
// down. fServersStopping is set only if there was a stack; Update then waits for its end.
void tState_SingleCampaignScreen::StopServers()
{
    fLogOnFinished = false;
    fLaunching = fServersStarting = false;
    if (nCampaignScreens::StopSinglePlayerStack())
        fServersStopping = true;
}

// The exit question comes before the error scene and both before the screen's own commands; while
// either is open, other events are swallowed. False tells Update to stop reading events for this
// frame, as the screen may be changing.
bool tState_SingleCampaignScreen::HandleEvent(const tGameEvent& event)
{
    if (fConfirmingExit) {
        if (event.fType == kCancelQuit) {
            fConfirmingExit = false;
            ScreenUI().mUnloadScene(kExitConfirmScene);
        } else if (event.fType == kConfirmQuit) {
            StopServers();
            ScreenUI().mUnloadScene(kExitConfirmScene);
            fConfirmingExit = false;
            QuitGameFromScreen();
        }
        return true;
    }
    if (fErrorShown) {
        if (event.fType == kErrorOk)
            CloseError();
        return true;
    }
    switch (event.fType) {
    case kCredits:
        PushIfCurrent("Credits");
        return false;
    case kCmdExitGame:
        if (!fBusy)
            mShowExitConfirmation();
        return true;
    case kCmdBack:
        // With a stack to stop, the return waits until Update has seen it fully down; without one
        // it happens at once.
        StopServers();
        if (fServersStopping)
            fReturnAfterShutdown = true;
        else
            ReturnToPreviousScreen();
        return false;
    case kListPick:
        ShowDetails();
        return true;
    case kOptions:
        PushIfCurrent("HotKeys");
        return true;
    case kVesselLibrary:
        PushIfCurrent("VesselLibrary");
        return false;
    case kFilmRoom:
        FrontEndPlayer().mSetPlayMode(0);
        PushIfCurrent("FilmRoom");
        return false;
    case kContinueCampaign:
        ScreenUI().mHideScene(kOptionsScene);
        StartCampaign();
        return true;
    case kBeginNewCampaign:
        StartCampaign();
        return true;
    case kSkill:
        ApplySkill(ScreenUI().mGetTemplateControlValue(kScene, kSkillList) - 1);
        return true;
    case kEra:
        ApplyEra(ScreenUI().mGetTemplateControlValue(kScene, kEraList) - 1);
        return true;
    default:
        return true;
    }
}

void tState_SingleCampaignScreen::Update()
{
    // Comes before the loader, so that UpdateLoader sees in the same frame that the last server
    // was launched.
    LaunchStep();
    if (fLoaderMode) {
        UpdateLoader();
        return;
    }
    tSingleCampaignServices& services = SingleCampaignServices();
    // While the stack goes down no events are read and no start goes on. Only after it has been
    // deleted is a return asked for by kCmdBack carried out.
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
    if (fServersStarting && services.mAreAddressesKnown()) {
        fServersStarting = false;
        fCreatingCharacter = true;
        // A controller left by a failed creation is used again; after a failed log-on there is
        // none.
        if (!services.mHasController())
            services.mMakeController();
        services.mCreateCharacter(services.mClientLogOnName(), services.mClientCharacterName(), "",
                                  services.mClientRace(), kLogOnSeconds);
        ScreenUI().mShowSceneAt(kProgressScene, true, nullptr, kSceneWidth, kSceneHeight);
        fSecondsShown = static_cast<int32_t>(kLogOnSeconds);
        ScreenControls().mSetNamedText(
            kProgressText, nCampaignScreens::CountdownText("Creating character on server . . .\n", fSecondsShown));
    }
    // Events stay unread while the creation or the log-on is pending, so a command given meanwhile
    // is handled afterwards.
    if (fCreatingCharacter) {
        UpdateCreation();
        return;
    }
    if (fLoggingOn) {
        UpdateLogOn();
        return;
    }
    tGameEvent event;
    while (NextEvent(event))
        if (!HandleEvent(event))
            return;
    if (fRaceLogo.Get() != fShownRaceValue) {
        // A race chosen in the scene: it, or the next allowed one above it.
        int32_t number = fRaceLogo.Get() - 1;
        // Starts one below the choice, so that the upward step tries the choice first: logo 3 is
        // set to 2 and then stepped. Logo 1 would give 0, so the highest number takes its place.
        if (number < 1)
            number = nCampaignScreens::kRaceNumbers;
        fRaceLogo.Set(number);
        RaceStep(1);
    }
}

bool tState_SingleCampaignScreen::Exit()
{
    mReleaseCommands();
    for (const char* name : {kRaceLogoValue, kNameValue, kTourValue, kTitleValue, kDetailsValue})
        ScreenControls().mUnbindValue(name);
    ScreenUI().mUnbindTextFromControl(kProgressText);
    ScreenUI().mUnbindTextFromControl(kErrorText);
    ScreenUI().mUnloadScene(fErrorScene.empty() ? kGeneralError : fErrorScene.c_str());
    fErrorShown = false;
    fErrorScene.clear();
    ScreenUI().mHideScene(kMapListScene);
    ScreenUI().mUnloadScene(kScene);
    if (fLoaderShown)
        ScreenUI().mUnloadScene(fLoaderScene.c_str());
    fLoaderShown = fLoaderMode = false;
    // A finished log-on leaves the servers to the game; in any other case they are stopped here.
    if (!fLogOnFinished)
        StopServers();
    // Queued items run while the launch timing still holds; the reset after it puts the pool's own
    // values back.
    SingleCampaignServices().mRunQueuedItems();
    fPoolTiming.reset();
    return true;
}

}  // namespace tState_Namespace_SingleCampaignScreen
