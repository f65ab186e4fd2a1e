/*
 * Runs the campaign selection screen as a machine of phases: Update advances fPhase by one step
 * per call and reads input events only while it is kIdle. Listing collects the master list's
 * answers into fEntries, from which the two lists and the details are filled. A join then passes
 * through kJoining, kConnecting, kFileCheck and kLoggingOn to the panel manager or the character
 * set-up. Failures, cancels and departures go through AbortCampaign, which leaves the phase at
 * kIdle or at kShuttingDown until the server stack is gone. fEnteredCampaign tells Exit to leave
 * the stack running for the next screen.
 */
#include "states/campaign/CampaignSelector.h"

#include "Meta/Servers/ServerListEntry.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "app/GameStateMgr.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/campaign/RemoteText.h"
#include "states/campaign/ValueText.h"

#include <algorithm>
#include <span>
#include <sstream>

namespace tState_Namespace_CampaignSelector {

namespace {

using nCampaignScreens::CampaignJoinServices;
using nCampaignScreens::CleanRemoteText;
using nCampaignScreens::tCampaignJoinServices;
using tScreen = tState_CampaignSelector;

const tCommandEntry kSelectorCommands[] = {
    {tScreen::kGoBack, "GoBack"},         {tScreen::kConfirmQuit, "ConfirmQuit"},
    {tScreen::kCancelQuit, "CancelQuit"}, {tScreen::kJoin, "Join"},
    {tScreen::kRefresh, "Refresh"},       {tScreen::kErrorOk, "ErrorOk"},
    {tScreen::kCancelJoin, "ExitYesNo"},
};

const tControlTableEntry kSelectorControls[] = {
    {0x10003, "gameListBox"},
    {0x10004, "CampaignDetails"},
    {tScreen::kJoinButton, "CAMPAIGN_SELECTOR_JOIN"},
    {tScreen::kRefreshButton, "CAMPAIGN_SELECTOR_REFRESH"},
    {kControlTableEnd, nullptr},
};

// The list boxes belong to kListScene, which Enter shows as a second scene, and so have a table
// apart from kScene's controls.
const tControlTableEntry kListControls[] = {
    {tScreen::kServerList, "CampaignListBox_Server"},
    {tScreen::kRaceList, "CampaignListBox_Races"},
    {0x10007, "CampaignListBox_Era"},
    {0x10008, "CampaignListBox_Year"},
    {0x10009, "CampaignListBox_TurnSpeed"},
    {kControlTableEnd, nullptr},
};

constexpr const char* kVersionValue = "VersionString";
constexpr const char* kDetailsTitleValue = "GameDetailsTitle";
constexpr const char* kDetailsValue = "GameDetails";
constexpr int32_t kOnlineCampaignGame = 5;

std::string CampaignName(const tCampaignInfo& info)
{
    // List rows, the title and fSelectedName all take the name from here, so FillLists can compare
    // them as equal texts.
    return CleanRemoteText(info.GetCampaignName(), nCampaignScreens::kRemoteNameLength);
}

// The race numbers looked at: a campaign lists each of its empires once, and a record
// from another machine is not let make the texts grow without end.
std::span<const int32_t> ShownRaces(const tCampaignInfo& info)
{
    const std::vector<int32_t>& races = info.GetRaceList();
    // The span points into the record's own vector, so the record must outlive it and stay
    // unchanged while it is used.
    return {races.data(), std::min(races.size(), tScreen::kMaxRaceNumbers)};
}

tState_CampaignSelector gCampaignSelector;

}  // namespace

tState_CampaignSelector::tState_CampaignSelector() : tFrontEndScreen(kSelectorCommands, kScene) {}

tState_CampaignSelector& tState_CampaignSelector::Instance()
{
    return gCampaignSelector;
}

const char* tState_CampaignSelector::GetName() const
{
    return kScene;
}

void tState_CampaignSelector::FilterKeyDown(tGameEvent& event)
{
    mEscapeAsksToExit(event);
}

std::string tState_CampaignSelector::mValueText(const char* name) const
{
    const std::string_view wanted(name);
    if (wanted == kDetailsTitleValue)
        return nCampaignScreens::ValueText(fDetailsTitle.mGetText());
    if (wanted == kDetailsValue)
        return nCampaignScreens::ValueText(fDetails.mGetText());
    // Any name other than the two details values gets the version text.
    return nCampaignScreens::ValueText(fVersion.mGetText());
}

void tState_CampaignSelector::EnableButtons(bool join, bool refresh)
{
    ScreenControls().mSetControlDisabled(kJoinButton, !join);
    ScreenControls().mSetControlDisabled(kRefreshButton, !refresh);
}

bool tState_CampaignSelector::Enter()
{
    tCampaignJoinServices& services = CampaignJoinServices();
    fConfirmingExit = false;
    fReturnAfterShutdown = false;
    if (fDialogs.mIsErrorShown())
        fDialogs.mHideError();
    fPhase = kIdle;
    fDialogs.mResetStatus();
    fEnteredCampaign = false;

    AbortCampaign();
    StartListing();

    mBindCommands();
    ScreenControls().mBindValue(&fVersion, kVersionValue);
    ScreenControls().mBindValue(&fDetailsTitle, kDetailsTitleValue);
    ScreenControls().mBindValue(&fDetails, kDetailsValue);

    gCampaignStartFlag = false;
    services.mSeedLocalRandom(services.mPauseSeconds());
    services.mSelectCursor("arrow");

    ScreenUI().mShowSceneAt(kScene, true, kSelectorControls, kSceneWidth, kSceneHeight);
    ScreenUI().mShowSceneAt(kListScene, false, kListControls, kSceneWidth, kSceneHeight);
    fVersion.Set(tString(FrontEndGame().mGetVersionString().c_str()));

    // Only the index is reset. fSelectedName stays from the last visit, so FillLists selects that
    // campaign again if it is listed.
    fSelected = -1;
    ScreenControls().mPostListSelections(kServerList);
    ScreenControls().mPostListSelections(kRaceList);

    services.mStartOnlineCore();
    services.mEnsureCharacterAddress();
    // StartListing has just emptied fEntries, so this clears the lists and the details. FillLists
    // also enables the refresh button, which is why the EnableButtons call has to come after it.
    if (services.mIsLoggedOnOnline())
        FillLists();
    // The listing runs: both buttons wait for it.
    EnableButtons(false, false);
    // The campaign just left could not be reached again.
    const std::string lost = nMetaClient::TakeCampaignLostText();
    // The listing goes on behind this error, because Update runs the phase before it reads events;
    // the dialog's OK is handled once the phase is idle.
    if (!lost.empty())
        fDialogs.mShowError(lost, "");
    return true;
}

void tState_CampaignSelector::StartListing()
{
    // Any phase but kIdle keeps Update from reading events, so no pick or join can reach the
    // emptied fEntries. Rows already on screen stay until PollListing next calls FillLists.
    fPhase = kListing;
    fEntries.clear();
    fMergedCount = 0;
    fListingDone = false;
    CampaignJoinServices().mStartListing();
    EnableButtons(false, false);
}

void tState_CampaignSelector::FilterAnswers(const std::vector<nCampaignScreens::tListedCampaign>& answers)
{
    // The entries are rebuilt from nothing each time, so answers seen in an earlier poll are not
    // added twice.
    fEntries.clear();
    for (const nCampaignScreens::tListedCampaign& answer : answers) {
        if (fEntries.size() >= kMaxServers)
            break;
        // Campaigns for another client version are skipped before they are stored and so take none
        // of the kMaxServers places.
        if (answer.fInfo.GetValidClientVersion() != kClientVersion)
            continue;
        tCampaignServerEntry entry;
        entry.fInfo = answer.fInfo;
        // This is the time of the latest rebuild, not of the first answer; JoinCampaign passes it
        // on as the entry's date.
        entry.fReceived.SetToNow();
        entry.fAddress = WONAPI::NetAddress(answer.fIp, answer.fPort);
        fEntries.push_back(std::move(entry));
    }
}

void tState_CampaignSelector::PollListing()
{
    tCampaignJoinServices& services = CampaignJoinServices();
    bool changed = false;
    // The end is looked for before the answers are fetched, so the last poll still includes
    // everything merged by then. It also forces one refill when nothing was heard, which clears
    // old rows.
    if (!fListingDone && !services.mIsListing()) {
        fListingDone = true;
        changed = true;
    }
    std::vector<nCampaignScreens::tListedCampaign> answers = services.mMergedAnswers();
    // Merged answers beyond the kept number are never looked at.
    if (answers.size() > kMaxServers * 2)
        answers.resize(kMaxServers * 2);
    // While some answer is filtered out the entries stay fewer than the answers, and so
    // are rebuilt (and the lists refilled) every frame until the listing stops.
    if (fEntries.size() < std::min(answers.size(), kMaxServers)) {
        // With 3 answers of which 1 is filtered out, 2 < 3 holds and this runs again at the next
        // poll; with all 3 kept, 3 < 3 fails and the entries stand.
        FilterAnswers(answers);
        changed = true;
    }
    if (fListingDone) {
        fPhase = kIdle;
        ScreenControls().mSetControlDisabled(kRefreshButton, false);
    }
    if (changed)
        FillLists();
}

void tState_CampaignSelector::FillLists()
{
    const std::vector<std::string> empires = CampaignJoinServices().mEmpireNames();
    ScreenControls().mClearList(kServerList);
    ScreenControls().mClearList(kRaceList);
    for (std::size_t i = 0; i < fEntries.size(); ++i) {
        const std::string name = CampaignName(fEntries[i].fInfo);
        ScreenControls().mAddListRow(kServerList, name);
        // The selection follows the campaign's name when rows move: with "A" selected in row 0 and
        // a new order of "B", "A", fSelected becomes 1. If several rows share the name, the last
        // one wins.
        if (name == fSelectedName)
            fSelected = static_cast<int32_t>(i);
        std::string races;
        for (int32_t race : ShownRaces(fEntries[i].fInfo)) {
            if (race < 0 || race >= kRaceCount)
                continue;
            races += static_cast<std::size_t>(race) < empires.size() ? empires[static_cast<std::size_t>(race)] : "???";
            races += " ";
        }
        ScreenControls().mAddListRow(kRaceList, races);
    }
    // When the name was not found the old index is brought into range: 4 with 3 entries becomes 2,
    // and -1 becomes 0. Only an empty list leaves -1.
    if (fEntries.empty())
        fSelected = -1;
    else if (fSelected < 0)
        fSelected = 0;
    else if (fSelected >= static_cast<int32_t>(fEntries.size()))
        fSelected = static_cast<int32_t>(fEntries.size()) - 1;
    ScreenControls().mSetControlDisabled(kRefreshButton, false);
    // This ends in ShowDetails, which sets the join button according to whether a row is selected.
    SelectEntry(fSelected);
}

// Keeps both lists on the same row. ShowDetails reads fSelected and not the index given here, so
// callers must set fSelected first.
void tState_CampaignSelector::SelectEntry(int32_t index)
{
    ScreenControls().mSelectListRow(kServerList, index);
    ScreenControls().mSelectListRow(kRaceList, index);
    ShowDetails();
}

void tState_CampaignSelector::ShowDetails()
{
    // With nothing selected fSelectedName is left alone, so that a refresh can find the same
    // campaign again once its answer arrives.
    if (fSelected < 0 || fSelected >= static_cast<int32_t>(fEntries.size())) {
        ScreenControls().mSetControlDisabled(kJoinButton, true);
        fDetailsTitle.Set(tString(""));
        fDetails.Set(tString(""));
        return;
    }
    ScreenControls().mSetControlDisabled(kJoinButton, false);
    const tCampaignInfo& info = fEntries[static_cast<std::size_t>(fSelected)].fInfo;
    // Remembered for FillLists, which looks for this name after each rebuild of the entries.
    fSelectedName = CampaignName(info);
    fDetailsTitle.Set(tString(("~F:Sans12~" + fSelectedName).c_str()));
    std::string date;
    info.GetCurrentTime().GetCyclemarkText(date);
    std::string text =
        "~F:Sans8~" + CleanRemoteText(info.GetDescription(), nCampaignScreens::kRemoteDescriptionLength) + "\n" +
        "\nCyclemark: " + CleanRemoteText(date, nCampaignScreens::kRemoteNameLength) +
        "\nPopulation: " + std::to_string(info.GetPlayersCurrent()) + "/" + std::to_string(info.GetPlayersMax()) +
        " players, " + std::to_string(info.GetPlayersLoggedOnCurrent()) + "/" +
        std::to_string(info.GetPlayersLoggedOnMax()) + " logged on." + "\nEmpires:";
    const std::vector<std::string> empires = CampaignJoinServices().mEmpireNames();
    for (int32_t race : ShownRaces(info)) {
        if (race < 0 || race >= kRaceCount)
            continue;
        const auto index = static_cast<std::size_t>(race);
        // With 3 names read, race 2 shows the third name, and race 3, if below kRaceCount, shows
        // as "invalid race (3)".
        text += index < empires.size() ? "\n - " + empires[index] : "\n - invalid race (" + std::to_string(race) + ")";
    }
    fDetails.Set(tString(text.c_str()));
}

void tState_CampaignSelector::JoinCampaign()
{
    tCampaignJoinServices& services = CampaignJoinServices();
    // A stack that exists in any state, even one shutting down, stops the join, because
    // mStartStack would overwrite the only pointer to it.
    if (fSelected < 0 || fSelected >= static_cast<int32_t>(fEntries.size()) || services.mHasStack())
        return;
    fPhase = kJoining;
    EnableButtons(false, false);
    FrontEndGame().mSetGameType(kOnlineCampaignGame);
    const tCampaignServerEntry& chosen = fEntries[static_cast<std::size_t>(fSelected)];
    tServerListEntry entry;
    entry.fCampaignInfo = chosen.fInfo;
    std::ostringstream date;
    date << chosen.fReceived;
    entry.fDate = date.str();
    entry.fCentralAddress = chosen.fAddress.GetHostAndPortString();
    services.mStartStack(entry);
    fDialogs.mResetStatus();
    fDialogs.mAddStatus("Initializing");
    fDialogs.mResetCountdownShown();
    // The countdown starts here with kJoinSeconds. Later phases pass on mCountdownShown() instead,
    // so the whole join shares one time limit and does not get a new one per step.
    fDialogs.mShowProgress(fDialogs.mStatusLog(), nCampaignScreens::tJoinDialogs::kJoinSeconds, false);
}

bool tState_CampaignSelector::CheckCancel()
{
    // Update reads no events during a join, so each waiting phase has to look for the cancel
    // itself. True tells the phase to do nothing more in this update.
    if (!fDialogs.mTakeCancel(kCancelJoin))
        return false;
    fPhase = kIdle;
    AbortCampaign();
    // If AbortCampaign has left the phase at kShuttingDown, the buttons look enabled but their
    // events are read only after the stack is down.
    EnableButtons(true, true);
    return true;
}

void tState_CampaignSelector::AbortCampaign()
{
    fEnteredCampaign = false;
    // Callers that want to leave at once must look at fPhase afterwards: kShuttingDown means that
    // the stack has to finish first and that UpdatePhase will carry on from there.
    fPhase = nCampaignScreens::BeginStackShutdown() ? kShuttingDown : kIdle;
}

void tState_CampaignSelector::FailWithCode(int32_t code)
{
    // The abort comes first and the dialog appears while the stack may still be shutting down; its
    // OK is handled when the phase is idle again.
    AbortCampaign();
    fDialogs.mShowFailure(code, false);
}

bool tState_CampaignSelector::CountdownExpired()
{
    // Each call advances the countdown, so a waiting phase calls this once per update. Running out
    // is reported as kFailed, like a refused log-on.
    if (fDialogs.mUpdateCountdown() > 0.0)
        return false;
    FailWithCode(tCampaignJoinServices::kFailed);
    return true;
}

// True lets Update take the next event in the same frame. False ends the frame's events, because
// the command may have started a phase or left the screen.
bool tState_CampaignSelector::HandleEvent(const tGameEvent& event)
{
    if (mHandleConfirmation(event, kConfirmQuit, kCancelQuit))
        return true;
    // While an error is shown it takes every event, and only its OK has an effect, so nothing
    // behind it can be picked or joined.
    if (fDialogs.mIsErrorShown()) {
        if (event.fType == kErrorOk)
            fDialogs.mHideError();
        return true;
    }
    switch (event.fType) {
    case kGoBack:
        AbortCampaign();
        // With a stack to wait for, the return is only noted here, and UpdatePhase makes it when
        // the shutdown ends.
        if (fPhase == kShuttingDown) {
            fReturnAfterShutdown = true;
            return false;
        }
        ReturnToPreviousScreen();
        return false;
    case kCmdExitGame:
        mShowExitConfirmation();
        return true;
    case kListPick: {
        // One event serves both lists, and the list that differs from fSelected is the one picked.
        // With fSelected 2, a server row of 4 gives 4; a server row still at 2 and a race row of 5
        // give 5.
        const int32_t server = ScreenControls().mGetListSelection(kServerList);
        fSelected = server != fSelected ? server : ScreenControls().mGetListSelection(kRaceList);
        SelectEntry(fSelected);
        return true;
    }
    case kJoin:
        JoinCampaign();
        return false;
    case kRefresh:
        StartListing();
        return false;
    default:
        return true;
    }
}

void tState_CampaignSelector::UpdatePhase()
{
    tCampaignJoinServices& services = CampaignJoinServices();
    switch (fPhase) {
    case kListing:
        PollListing();
        return;
    case kJoining:
        // This phase lasts a single update, which leaves the "Initializing" status up for a frame
        // before the connection is polled.
        fPhase = kConnecting;
        fDialogs.mAddStatus("Connecting to server");
        fDialogs.mShowProgress(fDialogs.mStatusLog(), fDialogs.mCountdownShown(), true);
        return;
    case kConnecting:
        if (CheckCancel())
            return;
        // Readiness is tested before the countdown, so a stack that becomes ready in the last
        // moment still goes on.
        if (services.mIsStackReady()) {
            fPhase = kFileCheck;
            fDialogs.mAddStatus("Initializing security");
            fDialogs.mShowProgress(fDialogs.mStatusLog(), fDialogs.mCountdownShown(), true);
            // A relay left from an earlier attempt goes first, so that the result polled next
            // belongs to this join.
            services.mDeleteSecurityRelay();
            services.mMakeSecurityRelay();
        } else {
            CountdownExpired();
        }
        return;
    case kFileCheck: {
        if (CheckCancel())
            return;
        const int32_t result = services.mSecurityResult();
        if (result == tCampaignJoinServices::kCheckPending) {
            CountdownExpired();
        } else if (result == tCampaignJoinServices::kCheckPassed) {
            fPhase = kLoggingOn;
            fDialogs.mHideProgress();
            fDialogs.mAddStatus("Logging on to server");
            fDialogs.mShowProgress(fDialogs.mStatusLog(), fDialogs.mCountdownShown(), true);
            // A controller that already exists is used again; one is made only when there is none.
            if (!services.mHasLogOnController())
                services.mMakeLogOnController();
            services.mLogOnCharacter(services.mCharacterLogOnName(), services.mCharacterName(), std::string(),
                                     services.mCharacterAddress(), 60.0);
        } else {
            // Any result but pending and passed ends here. AbortCampaign replaces this kIdle with
            // kShuttingDown when the stack has to be waited for.
            fPhase = kIdle;
            fDialogs.mHideProgress();
            const std::string text =
                CleanRemoteText(services.mSecurityResultText(), nCampaignScreens::kRemoteDescriptionLength);
            AbortCampaign();
            fDialogs.mShowError(text, "");
        }
        return;
    }
    case kLoggingOn: {
        if (CheckCancel())
            return;
        const int32_t state = services.mLogOnState();
        if (state == tCampaignJoinServices::kLogOnPending) {
            CountdownExpired();
            return;
        }
        // Everything past the pending test is a final answer, so the phase and the progress dialog
        // are ended once for all of them.
        fPhase = kIdle;
        fDialogs.mHideProgress();
        if (state == tCampaignJoinServices::kLoggedOn) {
            // This must be set before the next screen is pushed: if Exit finds it false, it shuts
            // down the stack that the new screen needs.
            fEnteredCampaign = true;
            services.mTakeControllerCharacter();
            services.mPushPanelMgr();
            return;
        }
        services.mDeleteLogOnController();
        // A missing character is no failure: the stack stays up and the set-up screen makes one.
        // Other states, such as kServerFull, go to the failure dialog by their own number.
        if (state == tCampaignJoinServices::kNoCharacter) {
            fEnteredCampaign = true;
            PushIfCurrent("PersonalCampaignSetup");
        } else {
            FailWithCode(state);
        }
        return;
    }
    case kShuttingDown:
        if (!nCampaignScreens::FinishStackShutdown())
            return;
        fPhase = kIdle;
        // The flags hold what was asked for before the wait: going back, or quitting, for which
        // fConfirmingExit has stayed set. With neither, as after a cancelled join, the screen
        // simply becomes idle.
        if (fReturnAfterShutdown) {
            fReturnAfterShutdown = false;
            ReturnToPreviousScreen();
        } else if (fConfirmingExit) {
            ScreenUI().mUnloadScene(kExitConfirmScene);
            fConfirmingExit = false;
            QuitGameFromScreen();
        }
        return;
    default:
        return;
    }
}

void tState_CampaignSelector::Update()
{
    if (fPhase != kIdle) {
        UpdatePhase();
        return;
    }
    tGameEvent event;
    while (NextEvent(event)) {
        // Caught before HandleEvent because the stack has to be shut down before the program
        // quits. When that takes time, the return leaves fConfirmingExit set, and UpdatePhase
        // quits at the end of the shutdown.
        if (fConfirmingExit && event.fType == kConfirmQuit) {
            AbortCampaign();
            ScreenUI().mUnloadScene(kExitConfirmScene);
            if (fPhase == kShuttingDown)
                return;
            fConfirmingExit = false;
            QuitGameFromScreen();
        }
        if (!HandleEvent(event))
            return;
    }
}

bool tState_CampaignSelector::Exit()
{
    // The query is destroyed even if it is still running; the next Enter starts a new one.
    CampaignJoinServices().mDropListing();
    mReleaseCommands();
    for (const char* name : {kVersionValue, kDetailsTitleValue, kDetailsValue})
        ScreenControls().mUnbindValue(name);
    if (fDialogs.mIsErrorShown())
        fDialogs.mHideError();
    fDialogs.mHideProgress();
    ScreenUI().mHideScene(kListScene);
    ScreenUI().mUnloadScene(kScene);
    fPhase = kIdle;
    // Without an entered campaign nothing further needs the stack, so its shutdown begins here.
    // After a successful join, or on the way to the character set-up, it is left running.
    if (!fEnteredCampaign)
        AbortCampaign();
    return true;
}

}  // namespace tState_Namespace_CampaignSelector
