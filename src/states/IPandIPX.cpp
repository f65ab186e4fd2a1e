/*
 * Runs a list screen that searches for network sessions, shows them as padded text rows and joins
 * the chosen one. Update drives it: a due refresh calls RefreshSessionList, which gets the
 * sessions through mEnumerate, rebuilds the rows, settles the selection and ends in
 * ShowSessionInfo, which writes the settings text and calls mShowMap. The selection is carried
 * from one refresh to the next by name in fRemembered, while fPicked holds a row number just until
 * the next rebuild. fInfoRefresh says that the text must be rebuilt, and fLeft tells callers that
 * another screen was pushed and that they must return at once.
 */
#include "states/IPandIPX.h"

#include "Vantor/UI/Core/Rect16.h"
#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "states/ConnectionParts.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>

namespace tState_Namespace_IPandIPX {

namespace {

using tList = tState_IPandIPX;
using tSession = tNetControl::tNetSessionInfo;

const tCommandEntry kSessionCommands[] = {
    {tList::kGoBack, "GoBack"},         {tList::kCreateGame, "CreateGame"}, {tList::kJoinGame, "JoinGame"},
    {tList::kUpdateList, "UpdateList"}, {kCmdExitGame, "ExitGame"},         {tList::kConfirmQuit, "ConfirmQuit"},
    {tList::kCancelQuit, "CancelQuit"},
};

// The kControlTableEnd entry closes the table, so new controls go before it.
const tControlTableEntry kSessionControls[] = {
    {0x10004, "gamenamelistbox"}, {0x10005, "scenariolistbox"}, {0x10006, "playersmaxlistbox"},
    {0x10007, "speedlistbox"},    {0x1000D, "cHiddenFocus"},    {kControlTableEnd, nullptr},
};

// Enter binds and Exit unbinds under these same two names, so both must use the constants.
constexpr const char* kPasswordValue = "SessionPassword";
constexpr const char* kInfoValue = "SelectedGameInfo";
const char kSessionMarker[] = "IPandIPX";
// Set by the join command and consumed at the start of the next Update, so that the join status
// text is set one frame before mJoin runs.
bool gJoinRequested = false;

// Defined below the command table and the marker because its constructor hands both to the base
// class. This one object serves every visit to the screen, which is why Enter resets its fields.
tState_IPandIPX gSessionList;

}  // namespace

tState_IPandIPX::tState_IPandIPX() : tFrontEndScreen(kSessionCommands, kSessionMarker) {}

tState_IPandIPX& tState_IPandIPX::Instance()
{
    return gSessionList;
}

const char* tState_IPandIPX::GetName() const
{
    return kSessionMarker;
}

std::string tState_IPandIPX::mInfo() const
{
    return nConnectionParts::Text(fInfo);
}

bool tState_IPandIPX::Enter()
{
    fConfirmingExit = false;
    fLeft = false;
    mBindCommands();
    // Both values are emptied before they are bound, so text from an earlier visit does not reach
    // the new scene.
    nConnectionParts::SetText(fPassword, "");
    nConnectionParts::SetText(fInfo, "");
    ScreenControls().mBindValue(&fPassword, kPasswordValue);
    ScreenControls().mBindValue(&fInfo, kInfoValue);
    ScreenUI().mShowSceneAt(kScene, true, kSessionControls, kSceneWidth, kSceneHeight);
    // Zero makes the first Update refresh at once instead of waiting for an interval.
    fNextRefresh = 0;
    fInfoRefresh = true;
    // A join request on an earlier visit may have left the shorter interval here.
    fInterval = kRefreshMicros;
    // Joining stays refused until ShowSessionInfo has matched the network version of a session.
    fCompatible = false;
    fRemembered.clear();
    fPicked = -1;
    mHideMap();
    // A join asked for just before the screen was left would otherwise run on the next visit.
    gJoinRequested = false;
    ScreenControls().mPostListSelections(kSessionList);
    ScreenControls().mFocusControl(kHiddenFocus);
    if (FrontEndNetControl().GetLobbyFlag())
        nConnectionParts::SetText(fInfo, nConnectionParts::UIText("JoinStatus", 6) + "\n");
    return true;
}

void tState_IPandIPX::AppendColumn(std::string& row, const std::string& column, int32_t left, int32_t right,
                                   bool centre)
{
    // Widths are measured with the list's own font, so the padding follows the font and not a
    // character count. With 6 pixels a character, centring "Patrol" (36) in 185-395 starts it at
    // 272; a row of 54 pixels then has a gap of 218 and takes (218 + 5) / 6 = 37 spaces.
    tScreenControls& controls = ScreenControls();
    auto width = [&](const std::string& text) { return controls.mGetListTextWidth(kSessionList, text); };
    int32_t start = left;
    if (centre)
        start = left + ((right - left) - width(column)) / 2;
    // The spaces the gap takes at the space's own width, then one at a time while the
    // row is still short (a font need not add widths up); a row never grows past the
    // list's right edge by padding alone.
    const int32_t space = width(" ");
    const int32_t gap = start - width(row);
    // The division rounds up, so the column may start a few pixels late but not early by this
    // estimate. A row already past the start gets no spaces and the column follows directly. The
    // cap of 640 bounds the row when the gap is huge.
    if (space > 0 && gap > 0)
        row.append(static_cast<std::size_t>(std::min((gap + space - 1) / space, 640)), ' ');
    for (int32_t guard = 0; gap > 0 && width(row) < start && guard < 640; ++guard)
        row += ' ';
    row += column;
}

// On success the out pointer refers to the net control's own list, not to a copy. On failure the
// connection is closed and "GameConnections" is pushed, so a caller must return without touching
// the list.
bool tState_IPandIPX::mEnumerate(bool synchronous, const std::vector<tSession>*& sessions)
{
    bool found = false;
    sessions = &FrontEndNetControl().EnumerateSessions(found, synchronous ? 1 : 0);
    if (found)
        return true;
    FrontEndNetControl().mCloseConnection();
    // Holds whether the push took place; Update tests it after each call that may search.
    fLeft = PushIfCurrent("GameConnections");
    return false;
}

void tState_IPandIPX::RefreshSessionList(bool synchronous)
{
    tScreenControls& controls = ScreenControls();
    // The rows are cleared before the search, so a failed one leaves the list empty.
    controls.mClearList(kSessionList);
    const std::vector<tSession>* sessions = nullptr;
    if (!mEnumerate(synchronous, sessions))
        return;
    std::string first;
    std::string pickedName;
    int32_t selected = -1;
    for (std::size_t i = 0; i < sessions->size(); ++i) {
        const tSession& session = (*sessions)[i];
        std::string row;
        AppendColumn(row, session.fName, 0, 175, false);
        // Without a settings record, or with mission 0, the row holds just the name and the
        // closing space. A mission the catalogue lacks loses its title alone: the players and
        // speed still land on their pixels, as AppendColumn pads from the row's real width.
        if (session.mHasParams() && session.fParams.fScenarioId != 0) {
            if (const auto scenario = FrontEndGame().mFindScenario(session.fParams.fScenarioId))
                AppendColumn(row, scenario->fTitle, 185, 395, true);
            AppendColumn(row, std::to_string(session.fCurrentPlayers) + "/" + std::to_string(session.fMaxPlayers), 415,
                         515, true);
            AppendColumn(row, std::to_string(session.fParams.fGameSpeed), 535, 580, true);
        }
        // A closing space at pixel 630 brings short and long rows to a common width.
        AppendColumn(row, " ", 630, 630, false);
        controls.mAddListRow(kSessionList, row);
        if (i == 0)
            first = session.fName;
        if (static_cast<int32_t>(i) == fPicked)
            pickedName = session.fName;
        // There is no break, so of several sessions with the remembered name the last one is
        // selected.
        if (session.fName == fRemembered)
            selected = static_cast<int32_t>(i);
    }
    // A fresh pick outranks the remembered name, which it replaces. Picking row 1 of "A", "Twin",
    // "Twin" selects row 1 now, but the next refresh goes by name and selects row 2. A row past
    // the end leaves the name empty and falls through to the first session.
    if (fPicked >= 0) {
        fRemembered = pickedName;
        selected = fPicked < static_cast<int32_t>(sessions->size()) ? fPicked : -1;
        fPicked = -1;
    }
    // Nothing matched, so the first session is taken and its text is due. With an empty list the
    // remembered name becomes empty too, which makes ShowSessionInfo clear the text and the map.
    if (selected < 0) {
        fRemembered = first;
        fInfoRefresh = true;
        controls.mSelectListRow(kSessionList, 0);
    } else {
        controls.mSelectListRow(kSessionList, selected);
    }
    ShowSessionInfo(sessions);
}

// Called with the list just enumerated, or with null after a session change, in which case it
// searches for itself without the synchronous flag.
void tState_IPandIPX::ShowSessionInfo(const std::vector<tSession>* sessions)
{
    fMaxPlayers = fCurrentPlayers = 0;
    if (fRemembered.empty()) {
        nConnectionParts::SetText(fInfo, "");
        mShowMap(nullptr, 0, 0);
        return;
    }
    if (sessions == nullptr && !mEnumerate(false, sessions))
        return;
    const tSession* chosen = nullptr;
    // Runs to the end so that the last session of a name wins, as in RefreshSessionList.
    for (const tSession& session : *sessions) {
        if (session.fName == fRemembered) {
            fMaxPlayers = session.fMaxPlayers;
            fCurrentPlayers = session.fCurrentPlayers;
            chosen = &session;
        }
    }
    // Without a pending request the text is left alone, so a join message survives the periodic
    // refresh. The request stays set while the session has no settings, and is tried again on the
    // next refresh.
    if (!fInfoRefresh || chosen == nullptr || !chosen->mHasParams() || chosen->fParams.fScenarioId == 0)
        return;
    const tNetControl::tSessionParams& params = chosen->fParams;
    std::string text = nConnectionParts::UIText("SessionInfo", 0);
    const auto scenario = FrontEndGame().mFindScenario(params.fScenarioId);
    // Comes before the test of the scenario, so an unknown mission empties the map area.
    mShowMap(scenario ? &*scenario : nullptr, params.fScenarioId, params.fMapIndex);
    if (scenario) {
        fCompatible = params.fVersion == tNetControl::kNetVersion;
        if (!fCompatible) {
            // A newer peer gets warning 1 and an older one warning 0. The settings still follow
            // the warning, though mJoin will not be reached.
            text = nConnectionParts::UIText("SessionInfo", 6) + "\n" +
                   nConnectionParts::UIText("GameVerWarning", params.fVersion > tNetControl::kNetVersion ? 1 : 0) +
                   "\n\n";
            text += nConnectionParts::UIText("SessionInfo", 1, "scenario", scenario->fTitle);
        } else {
            text = nConnectionParts::UIText("SessionInfo", 1, "scenario", scenario->fTitle);
        }
        text += "\n";
        // A map index past the mission's maps leaves the map line out.
        if (params.fMapIndex < scenario->fMaps.size())
            text += nConnectionParts::UIText("SessionInfo", 2, "map", scenario->fMaps[params.fMapIndex]) + "\n";
        if (fCompatible)
            text += "\n";
        text += nConnectionParts::UIText("SessionInfo", 3, "speed", std::to_string(params.fGameSpeed)) + "\n";
        // The era comes from the session's record; a value above 2 has no text and gives an empty
        // one.
        const std::string era = params.fEra <= 2 ? nConnectionParts::UIText("GameEra", params.fEra) : std::string();
        text += nConnectionParts::UIText("SessionInfo", 4, "tech", era) + "\n";
        text += nConnectionParts::UIText("SessionInfo", 5, "bpv", std::to_string(params.fPointLimit));
    }
    nConnectionParts::SetText(fInfo, text);
    fInfoRefresh = false;
}

void tState_IPandIPX::mShowMap(const tFrontEndScenario* scenario, uint16_t mission, uint8_t map)
{
    // The map descriptions have their own bound check here, apart from the one on the map names in
    // ShowSessionInfo.
    if (scenario == nullptr || map >= scenario->fMapDescriptions.size()) {
        mHideMap();
        return;
    }
    // Keeps periodic and repeated calls from setting up the same map again.
    if (fMapMission == mission && fMapIndex == map && fMap.mGetMode() == 1)
        return;
    tRect16 area{};
    ScreenUI().mGetObjectRect(kMapArea, area);
    fMap.Clear();
    // SetMap is given a pointer, so the description is copied into a member: the caller's scenario
    // is a local that ends with ShowSessionInfo.
    fMapCopy = scenario->fMapDescriptions[map];
    const tPoint16 centre{static_cast<int16_t>((area.fLeft + area.fRight) / 2),
                          static_cast<int16_t>((area.fTop + area.fBottom) / 2)};
    fMap.SetMap(&fMapCopy, area, centre);
    fMap.Show(1);
    fMapMission = mission;
    fMapIndex = map;
}

void tState_IPandIPX::mHideMap()
{
    fMap.Show(0);
    fMap.Clear();
    // Forgetting the mission lets the same map be set up again after it was hidden.
    fMapMission = 0;
}

void tState_IPandIPX::DrawOverlay(tGLSurface*)
{
    fMap.Tick();
}

void tState_IPandIPX::mJoin()
{
    if (fRemembered.empty()) {
        nConnectionParts::SetText(fInfo, nConnectionParts::UIText("SessionError", 2));
        return;
    }
    tNetControl& net = FrontEndNetControl();
    net.SetSessionNameAndPassword(fRemembered, nConnectionParts::Text(fPassword));
    // The typed password is emptied before the result is known, so a failed join needs it typed
    // again.
    nConnectionParts::SetText(fPassword, "");
    const int32_t result = net.mJoinSession();
    // Results 1 and 2 leave the session and report texts 1 and 9; other results go on to the
    // lobby.
    if (result == 1 || result == 2) {
        net.mLeaveSession();
        nConnectionParts::SetText(fInfo, nConnectionParts::UIText("JoinStatus", result == 1 ? 1 : 9));
        return;
    }
    // The local player and its ship id are set up before the "multiplayer" screen is pushed.
    FrontEndSession().mTakeLocalPlayer(false);
    FrontEndPlayer().mSetShipId(FrontEndSession().mNextFreeEntityId(), 0);
    fLeft = PushIfCurrent("multiplayer");
}

void tState_IPandIPX::Update()
{
    fLeft = false;
    tNetControl& net = FrontEndNetControl();
    const bool lobby = net.GetLobbyFlag();
    // Runs ahead of the refresh and the events; after a successful push nothing more may be done
    // here.
    if (gJoinRequested) {
        gJoinRequested = false;
        mJoin();
        if (fLeft)
            return;
    }
    const double now = GetRealTimer().Now();
    // Times are in microseconds: a refresh at 2,000,000 makes the next one due after 2,500,000, or
    // after 2,100,000 once a join was requested.
    if (fNextRefresh == 0 || now > fNextRefresh) {
        if (!lobby) {
            RefreshSessionList(false);
            if (fLeft)
                return;
        } else {
            nConnectionParts::SetText(fInfo, nConnectionParts::Text(fInfo) + ".");
        }
        fNextRefresh = now + fInterval;
    }
    tGameEvent event;
    while (NextEvent(event)) {
        const uint32_t code = event.fType;
        // Answers to the exit question are taken first and do not reach the switch.
        if (mHandleSessionConfirmation(event, kConfirmQuit, kCancelQuit))
            continue;
        switch (code) {
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kGoBack:
            // A connection that belongs to a lobby is kept open.
            if (!lobby)
                net.mCloseConnection();
            ReturnToPreviousScreen();
            return;
        case kCreateGame:
            if (!lobby && PushIfCurrent("CustomizeMultiplayer"))
                return;
            break;
        case kUpdateList:
            if (!lobby) {
                RefreshSessionList(true);
                if (fLeft)
                    return;
            }
            break;
        case kJoinGame:
            if (lobby)
                break;
            if (!fRemembered.empty()) {
                // Another network version is turned away here, before the join flag is set.
                if (fCompatible) {
                    nConnectionParts::SetText(fInfo, nConnectionParts::UIText("JoinStatus", 0));
                    gJoinRequested = true;
                    fInterval = kJoinRefreshMicros;
                } else {
                    nConnectionParts::SetText(fInfo, nConnectionParts::UIText("JoinStatus", 8));
                }
            }
            return;
        case kListPick:
            // The row must be read before the refresh, which clears the list and turns the number
            // into a name.
            fPicked = ScreenControls().mGetListSelection(kSessionList);
            ScreenControls().mSelectListRow(kSessionList, fPicked);
            fInfoRefresh = true;
            RefreshSessionList(false);
            if (fLeft)
                return;
            break;
        default:
            OnEvent(event);
            break;
        }
    }
    // Drains the queued changes until 0; a 2 forces the text to be rebuilt from a new search.
    while (int32_t enumEvent = net.PollSessionChangeEvent()) {
        if (enumEvent == 2) {
            fInfoRefresh = true;
            ShowSessionInfo(nullptr);
            if (fLeft)
                return;
        }
    }
}

void tState_IPandIPX::FilterKeyDown(tGameEvent& event)
{
    FilterEnterAndEscape(event, kHiddenFocus);
}

bool tState_IPandIPX::Exit()
{
    mReleaseCommands();
    // Exit also covers a password typed but not used for a join.
    nConnectionParts::SetText(fPassword, "");
    mHideMap();
    ScreenControls().mUnbindValue(kPasswordValue);
    ScreenControls().mUnbindValue(kInfoValue);
    ScreenUI().mUnloadScene(kScene);
    return true;
}

}  // namespace tState_Namespace_IPandIPX
