/*
 * Lets the player browse the network games found over the connection, view the chosen one's
 * mission and map, and join it. Enter resets the state, Update does the work, and Exit releases
 * the bindings and scenes. On a timer, Update calls RefreshList, which refills the list columns
 * and fListed and restores the selection; mFetchSelectedSettings then decides whether the game can
 * be joined, and ShowDetails fills the texts and the map. Row n of the columns and fListed[n] are
 * the same game, so both must be filled together. With the lobby flag set, the timed search is
 * replaced by attempts to connect directly.
 */
#include "states/GameBrowser.h"

#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "network/msg/NetEntityIds.h"
#include "platform/TextCase.h"
#include "states/ConnectionParts.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/SkirmishServices.h"
#include "ui/VQXAppConnector.h"

namespace tState_Namespace_GameBrowser {

namespace {

using tBrowser = tState_GameBrowser;
using tSession = tNetControl::tNetSessionInfo;
using nConnectionParts::SetText;
using nConnectionParts::Text;

const tCommandEntry kBrowserCommands[] = {
    {tBrowser::kGoBack, "GoBack"}, {tBrowser::kCreate, "Create"},           {tBrowser::kJoin, "Join"},
    {tBrowser::kUpdate, "Update"}, {tBrowser::kConfirmQuit, "ConfirmQuit"}, {tBrowser::kCancelQuit, "CancelQuit"},
};

// The ids 0x10006 to 0x10009 and 0x1000F repeat the header's column and focus constants, so a
// change to one must be made in both places. The kControlTableEnd entry closes the table.
const tControlTableEntry kBrowserControls[] = {
    {0x10001, "CAMPAIGN_SELECTOR_CREATE"}, {0x10004, "gameListBox"},          {0x10005, "GameDetails"},
    {0x10006, "GameListBox_GameName"},     {0x10007, "GameListBox_Scenario"}, {0x10008, "GameListBox_MaxPlayers"},
    {0x10009, "GameListBox_Speed"},        {0x1000F, "cHiddenFocus"},         {kControlTableEnd, nullptr},
};

constexpr const char* kPasswordValue = "SessionPassword";
constexpr const char* kTitleValue = "GameDetailsTitle";
constexpr const char* kDetailsValue = "GameDetails";
constexpr const char* kTitleFont = "~F:Sans12~";
constexpr const char* kBriefingFont = "~F:Sans10~";
constexpr int32_t kNetSetUpPlayMode = 5;
const char kBrowserMarker[] = "GameBrowser";

std::string StatusText(const char* key, int32_t variant)
{
    return ScreenUI().mLookupUIString(key, variant, nullptr, {});
}

// The four columns are separate lists, so one game shows as a single row only while all of them
// select the same index.
void SelectInAllColumns(int32_t row)
{
    for (int32_t column : tBrowser::kColumns)
        ScreenControls().mSelectListRow(column, row);
}

tState_GameBrowser gBrowser;

}  // namespace

tState_GameBrowser::tState_GameBrowser() : tFrontEndScreen(kBrowserCommands, kBrowserMarker) {}

tState_GameBrowser& tState_GameBrowser::Instance()
{
    return gBrowser;
}

const char* tState_GameBrowser::GetName() const
{
    return kBrowserMarker;
}

std::string tState_GameBrowser::mTitle() const
{
    return Text(fTitle);
}

std::string tState_GameBrowser::mDetails() const
{
    return Text(fDetails);
}

bool tState_GameBrowser::Enter()
{
    tNetControl& net = FrontEndNetControl();
    fLeft = false;
    FrontEndPlayer().mSetPlayMode(kNetSetUpPlayMode);
    net.mLeaveSession();
    FrontEndGame().mLoadMissionList();
    fConfirmingExit = false;
    mBindCommands();
    SetText(fPassword, "");
    ScreenControls().mBindValue(&fPassword, kPasswordValue);
    fStatus.clear();
    SetText(fTitle, "");
    SetText(fDetails, "");
    ScreenControls().mBindValue(&fTitle, kTitleValue);
    ScreenControls().mBindValue(&fDetails, kDetailsValue);
    ScreenUI().mShowSceneAt(kMapIconsScene, false, nullptr, kSceneWidth, kSceneHeight);
    ScreenUI().mHideScene(kMapIconsScene);
    ScreenUI().mShowSceneAt(kScene, true, kBrowserControls, kSceneWidth, kSceneHeight);
    ScreenUI().mShowSceneAt(kListScene, true, kBrowserControls, kSceneWidth, kSceneHeight);
    // Zero makes the first Update refresh at once, whatever the timer reads.
    fNextRefresh = 0;
    fDetailsChanged = true;
    fInterval = kRefreshMicros;
    fCompatible = false;
    for (int32_t column : kColumns)
        ScreenControls().mPostListSelections(column);
    fStatusShown = false;
    fSelectedName.clear();
    fReselect = -1;
    fListed.clear();
    fJoinName.clear();
    fJoinRequested = false;
    fAutoJoined = false;
    // Must follow the reset of fStatusShown above, or the text would lose its claim on the details
    // field. Update appends a dot to it after each failed lobby connection.
    if (net.GetLobbyFlag())
        mShowStatus(StatusText("JoinStatus", 0));
    ScreenControls().mFocusControl(kHiddenFocus);
    return true;
}

// Puts a status in place of the briefing. It stays through refreshes, because ShowDetails prefers
// it while fStatusShown is set, until mSelectRow drops it.
void tState_GameBrowser::mShowStatus(const std::string& text)
{
    fStatus = text;
    fStatusShown = true;
    SetText(fDetails, fStatus);
}

// Closes the connection and goes to the connection screen when a search reports failure. Callers
// must return straight away, and Update tests fLeft after each call that can end here.
void tState_GameBrowser::mLeaveForConnections()
{
    FrontEndNetControl().mCloseConnection();
    fLeft = PushIfCurrent("GameConnections");
}

// Rebuilds the list from a new search, then restores the selection: by row number if the player
// has just picked one, otherwise by name, otherwise the first row.
void tState_GameBrowser::RefreshList(bool forced)
{
    tScreenControls& controls = ScreenControls();
    for (int32_t column : kColumns)
        controls.mClearList(column);
    fListed.clear();
    bool found = false;
    fSessions = FrontEndNetControl().EnumerateSessions(found, forced ? 1 : 0);
    if (!found) {
        fSessions.clear();
        mLeaveForConnections();
        return;
    }
    const std::vector<tSession>& sessions = fSessions;
    // Rows are counted among the listed games only.
    std::string first;
    std::string reselected;
    int32_t selected = -1;
    // Games without parameters, without a scenario id or with a mission the catalogue lacks are
    // skipped and take no row. If the first of three games is skipped, the second gets row 0 and
    // the third row 1, matching their places in fListed.
    for (const tSession& session : sessions) {
        if (!session.mHasParams() || session.fParams.fScenarioId == 0)
            continue;
        const std::optional<tFrontEndMission> mission = FrontEndGame().mFindMissionByHash(session.fParams.fScenarioId);
        if (!mission)
            continue;
        const int32_t row = int32_t(fListed.size());
        if (row == 0)
            first = session.fName;
        if (row == fReselect)
            reselected = session.fName;
        if (session.fName == fSelectedName)
            selected = row;
        controls.mAddListRow(kNameColumn, session.fName);
        controls.mAddListRow(kScenarioColumn, mission->fName);
        controls.mAddListRow(kPlayersColumn, std::to_string(session.fMaxPlayers));
        controls.mAddListRow(kSpeedColumn, std::to_string(session.fParams.fGameSpeed));
        fListed.push_back({*mission, session.fParams.fMapIndex});
    }
    if (fListed.empty())
        mClearMap();
    // A pick is restored by position once, then forgotten. With fReselect 2 and five games listed,
    // row 2 becomes the selection; with only two listed, 2 is out of range and the match by name
    // stands.
    if (fReselect >= 0) {
        if (fReselect < int32_t(fListed.size())) {
            fSelectedName = reselected;
            selected = fReselect;
        }
        fReselect = -1;
    }
    // The selected game is gone or none was chosen yet, so the first row takes over. With an empty
    // list, first is empty too, and mRefreshSelection then clears fCompatible.
    if (selected < 0) {
        fSelectedName = first;
        fDetailsChanged = true;
        SelectInAllColumns(0);
    } else {
        SelectInAllColumns(selected);
    }
    // No second search is needed, as fSessions was filled above.
    mRefreshSelection(false);
    ShowDetails();
}

void tState_GameBrowser::mRefreshSelection(bool search)
{
    if (fSelectedName.empty()) {
        fCompatible = false;
        return;
    }
    if (search) {
        bool found = false;
        fSessions = FrontEndNetControl().EnumerateSessions(found, 0);
        if (!found) {
            fSessions.clear();
            mLeaveForConnections();
            return;
        }
    }
    mFetchSelectedSettings(fSelectedName);
}

// Sets fCompatible, which kJoin checks before any join is attempted. When fDetailsChanged is set
// it also clears the map, so that the next ShowDetails builds it anew.
void tState_GameBrowser::mFetchSelectedSettings(const std::string& name)
{
    // The record the last search found for the game of that name (any case).
    const tSession* game = nullptr;
    for (const tSession& session : fSessions)
        if (game == nullptr && nPlatform::EqualNoCase(session.fName, name))
            game = &session;
    if (game == nullptr || !game->mHasParams() || game->fParams.fScenarioId == 0) {
        fCompatible = false;
        return;
    }
    fParams = game->fParams;
    fCompatible = FrontEndGame().mFindMissionByHash(fParams.fScenarioId).has_value() &&
                  fParams.fVersion == tNetControl::kNetVersion;
    if (!fDetailsChanged)
        return;
    mClearMap();
    fDetailsChanged = false;
}

// Works from the list's selected row, not from fSelectedName. The row is checked against both the
// list and fListed before it is used as an index.
void tState_GameBrowser::ShowDetails()
{
    const int32_t row = ScreenControls().mGetListSelection(kNameColumn);
    if (row < 0 || row >= ScreenControls().mGetListCount(kNameColumn) || row >= int32_t(fListed.size())) {
        SetText(fTitle, "");
        SetText(fDetails, fStatusShown ? fStatus : "");
        mClearMap();
        return;
    }
    const tListed& listed = fListed[std::size_t(row)];
    SetText(fTitle, kTitleFont + listed.fMission.fName);
    if (fStatusShown) {
        SetText(fDetails, fStatus);
    } else {
        const std::string& briefing = listed.fMission.fDescription;
        // Only the text after the first '<' is shown: "ab<cd" has its mark at 2 and gives "cd".
        // Without a mark, or with nothing after it, the briefing is empty.
        const std::size_t mark = briefing.find('<');
        const bool any = mark != std::string::npos && mark + 1 < briefing.size();
        SetText(fDetails, any ? kBriefingFont + briefing.substr(mark + 1) : "");
    }
    // A map index past the mission's maps shows no map; the map shown stays open
    // across refreshes.
    if (listed.fMapIndex >= listed.fMission.fMaps.size()) {
        mClearMap();
        return;
    }
    // Script name and map index together identify the map on display, so an unchanged selection
    // does not restart it at each refresh.
    if (fMap.mGetMode() == 1 && fShownScript == listed.fMission.fScriptName && fShownMapIndex == listed.fMapIndex)
        return;
    mClearMap();
    // The display is given the address of this member copy, not of the entry in fListed, which the
    // next refresh clears. The old map is detached before the copy is overwritten.
    fShownMap = listed.fMission.fMaps[listed.fMapIndex];
    fShownScript = listed.fMission.fScriptName;
    fShownMapIndex = listed.fMapIndex;
    tRect16 area{};
    SkirmishServices().mGetObjectRect(kMapArea, area);
    const tPoint16 centre{static_cast<int16_t>((area.fLeft + area.fRight) / 2),
                          static_cast<int16_t>((area.fTop + area.fBottom) / 2)};
    fMap.SetMap(&fShownMap, area, centre);
    fMap.Show(1);
}

void tState_GameBrowser::mClearMap()
{
    fMap.SetMap(nullptr, tRect16{}, tPoint16{});
    fShownScript.clear();
    fShownMapIndex = -1;
}

// Makes the row the selection and removes any status, so the briefing can show again. The record
// comes from the last search; no new one is started.
void tState_GameBrowser::mSelectRow(int32_t row)
{
    SelectInAllColumns(row);
    fStatusShown = false;
    fDetailsChanged = true;
    fSelectedName = ScreenControls().mGetListRowText(kNameColumn, row);
    mFetchSelectedSettings(fSelectedName);
    ShowDetails();
}

// Carries out the join that kJoin requested in an earlier Update. The name is taken and cleared
// first, so one press gives one attempt whatever the outcome.
void tState_GameBrowser::mJoinSelected()
{
    const std::string name = fJoinName;
    fJoinName.clear();
    if (name.empty()) {
        mShowStatus(StatusText("SessionError", 2));
        return;
    }
    // The game Join was pressed for must still be listed.
    bool listed = false;
    for (int32_t row = 0; row < ScreenControls().mGetListCount(kNameColumn); ++row)
        listed = listed || ScreenControls().mGetListRowText(kNameColumn, row) == name;
    tNetControl& net = FrontEndNetControl();
    if (!listed) {
        mShowStatus(StatusText("JoinStatus", 1));
        return;
    }
    net.SetSessionNameAndPassword(name, Text(fPassword));
    const int32_t result = net.mJoinSession();
    // Results 1 and 2 are refusals: the session is left again and the player stays here with a
    // message. Any other result goes on to the lobby.
    if (result == 1 || result == 2) {
        net.mLeaveSession();
        mShowStatus(StatusText("JoinStatus", result == 1 ? 1 : 9));
        return;
    }
    FrontEndSession().mTakeLocalPlayer(false);
    FrontEndPlayer().mSetShipId(nEntityIds::FirstIdOfPlayer(net.GetLocalPlayerId()), 0);
    fLeft = PushIfCurrent("multiplayer");
}

// Looks for the configured game among the listed rows, in any case of letters. If it is not there
// yet, fAutoJoined stays false and the next Update looks again.
void tState_GameBrowser::mAutoJoin()
{
    const std::string wanted = FrontEndGame().mGetMultiGameName();
    if (wanted.empty())
        return;
    tScreenControls& controls = ScreenControls();
    for (int32_t row = 0; row < controls.mGetListCount(kNameColumn); ++row) {
        if (!nPlatform::EqualNoCase(controls.mGetListRowText(kNameColumn, row), wanted))
            continue;
        mSelectRow(row);
        mClearMap();
        fAutoJoined = true;
        // The join goes through the event queue like a pressed button, so it passes the same
        // compatibility check in Update.
        tGameEvent join;
        join.fType = kJoin;
        tGameStateMgr::QueueEvent(join);
        return;
    }
}

void tState_GameBrowser::Update()
{
    fLeft = false;
    tNetControl& net = FrontEndNetControl();
    const bool lobby = net.GetLobbyFlag();
    // A join runs one Update after it was asked for, so the status set by kJoin is already in
    // place before the network call.
    if (fJoinRequested) {
        fJoinRequested = false;
        mJoinSelected();
        if (fLeft)
            return;
    }
    const double now = GetRealTimer().Now();
    if (fNextRefresh == 0 || now > fNextRefresh) {
        if (!lobby) {
            RefreshList(false);
            if (fLeft)
                return;
        } else if (net.mConnectFromLobby()) {
            FrontEndSession().mTakeLocalPlayer(false);
            FrontEndPlayer().mSetShipId(FrontEndSession().mNextFreeEntityId(), 0);
            FrontEndPlayer().mSetPlayMode(kNetSetUpPlayMode);
            fLeft = PushIfCurrent("multiplayer");
            return;
        } else {
            mShowStatus(fStatus + ".");
        }
        // Times are in microseconds: a refresh at 12,000,000 with the normal interval sets the
        // next one for 17,000,000.
        fNextRefresh = now + fInterval;
    }
    tGameEvent event;
    while (NextEvent(event)) {
        const uint32_t code = event.fType;
        if (mHandleSessionConfirmation(event, kConfirmQuit, kCancelQuit))
            continue;
        switch (code) {
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kGoBack:
            if (!lobby) {
                net.mCloseConnection();
            } else {
                net.mCloseSession();
                QuitGameFromScreen();
            }
            ReturnToPreviousScreen();
            return;
        case kCreate:
            if (!lobby && PushIfCurrent("CustomizeMultiplayer"))
                return;
            break;
        case kJoin:
            if (lobby || fSelectedName.empty())
                return;
            if (!fCompatible) {
                mShowStatus(StatusText("JoinStatus", 8));
                return;
            }
            mShowStatus(StatusText("JoinStatus", 0));
            fJoinName = fSelectedName;
            fJoinRequested = true;
            // The shorter interval applies from the next time fNextRefresh is computed; the time
            // already set stands. Enter puts the normal interval back.
            fInterval = kJoinRefreshMicros;
            return;
        case kUpdate:
            if (!lobby) {
                RefreshList(true);
                if (fLeft)
                    return;
            }
            break;
        case kListPick: {
            // The event names one list; the first column that recognises it supplies the row, and
            // -1 means that none did or nothing is selected.
            int32_t row = -1;
            for (int32_t column : kColumns)
                if (row < 0 && ScreenControls().mIsListOfEvent(column, event.fData[0]))
                    row = ScreenControls().mGetListSelection(column);
            if (row >= 0) {
                // Kept for the next RefreshList, which clears the columns and with them the
                // selection.
                fReselect = row;
                mSelectRow(row);
            }
            break;
        }
        default:
            OnEvent(event);
            break;
        }
    }
    // Drains the pending session changes until 0 is returned. Event 2 searches again for the
    // selected game's record, which can fail and leave the screen.
    while (int32_t enumEvent = net.PollSessionChangeEvent()) {
        if (enumEvent == 2) {
            fDetailsChanged = true;
            mRefreshSelection(true);
            if (fLeft)
                return;
        }
    }
    if (!fAutoJoined && FrontEndGame().mIsAutoRun() && FrontEndGame().mIsMultiPlayer())
        mAutoJoin();
}

void tState_GameBrowser::FilterKeyDown(tGameEvent& event)
{
    FilterEnterAndEscape(event, kHiddenFocus);
}

void tState_GameBrowser::DrawOverlay(tGLSurface*)
{
    fMap.Tick();
}

// Empties the password and unbinds the values before the scenes that show them are unloaded. The
// map is cleared before its icon scene goes.
bool tState_GameBrowser::Exit()
{
    mReleaseCommands();
    SetText(fPassword, "");
    for (const char* name : {"SelectedGameInfo2", kPasswordValue, kTitleValue, kDetailsValue})
        ScreenControls().mUnbindValue(name);
    ScreenUI().mUnloadScene(kListScene);
    ScreenUI().mUnloadScene(kScene);
    mClearMap();
    ScreenUI().mUnloadScene(kMapIconsScene);
    fListed.clear();
    fSessions.clear();
    fJoinName.clear();
    return true;
}

}  // namespace tState_Namespace_GameBrowser
