/*
 * Runs the set-up screen of a network game and turns its choices into an announced session. Enter
 * empties and binds the values the scene edits, then fills the mission list; choosing a mission
 * fills the map list, sets the player limit and shows the briefing, and choosing a map puts it on
 * the display. Update reads the queued events and changes the selections, and an announce checks
 * the name, opens or joins the session, and then hands over the record from MakeRecord. The rows
 * of the mission list and fScriptNames run in parallel, so they must be filled together. Exit
 * undoes the bindings and scenes that Enter set up.
 */
#include "states/CustomizeMultiplayer.h"

#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "missions/MissionCatalogue.h"
#include "missions/records/Strength.h"
#include "platform/TextCase.h"
#include "states/ConnectionParts.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/SkirmishServices.h"

#include <algorithm>
#include <cmath>

namespace tState_Namespace_CustomizeMultiplayer {

namespace {

using tCustomize = tState_CustomizeMultiplayer;
using nConnectionParts::SetText;
using nConnectionParts::Text;

// A control's command name reaches Update as the code beside it. Clicks on list rows are not in
// this table; they come as kListPick with the list in fData[0].
const tCommandEntry kCustomizeCommands[] = {
    {tCustomize::kAnnounce, "AnnounceGame"},         {tCustomize::kMaxPlayersChanged, "MaxPlayers"},
    {tCustomize::kEraChanged, "GameYear"},           {tCustomize::kGoBackSelectGame, "GoBackSelectGame"},
    {tCustomize::kGoBackNetSetup, "GoBackNetSetup"},
};

// The ids must match the control ids in the class. The five "cMaxNum" buttons must stay
// consecutive, because SetMaxPlayers works out an id from the player count: four players is
// 0x1000D + 4 - 2 = 0x1000F, "cMaxNum4".
const tControlTableEntry kCustomizeControls[] = {
    {0x10000, "cAnnounceGame"},   {0x10001, "multiplayerTypeBox"}, {0x10002, "multiplayerMapTypeBox"},
    {0x10006, "cGoBackNetSetup"}, {0x10007, "cHiddenFocus"},       {0x10008, "multiplayerTextScrollBar"},
    {0x10009, "cSessionName"},    {0x1000A, "cSessionPassword"},   {0x1000B, "cBPVLimit"},
    {0x1000C, "DesireGameSpeed"}, {0x1000D, "cMaxNum2"},           {0x1000E, "cMaxNum3"},
    {0x1000F, "cMaxNum4"},        {0x10010, "cMaxNum5"},           {0x10011, "cMaxNum6"},
    {kControlTableEnd, nullptr},
};

// Enter binds and Exit unbinds by these names, so a value added to one list has to be added to the
// other.
constexpr const char* kNameValue = "SessionName";
constexpr const char* kPasswordValue = "SessionPassword";
constexpr const char* kLimitValue = "BPVLimit";
constexpr const char* kBriefingValue = "MultiBriefingText";
constexpr const char* kSpeedValue = "GameSpeed";
constexpr int32_t kTabKey = 257;
constexpr int32_t kMinPlayers = 2;
constexpr int32_t kMostPlayers = 6;
constexpr float kDefaultSpeed = 7.0f;
constexpr float kFastestSpeed = 11.0f;
constexpr int32_t kNetSetUpPlayMode = 5;
const char kCustomizeMarker[] = "CustomizeMultiplayer";

// The connection type is asked for on each call rather than kept, since the one screen object
// serves visits over different connections.
bool IsTwoPlayerLink()
{
    const uint32_t type = FrontEndNetControl().GetConnectionType();
    return type == tNetControl::kConnectionModem || type == tNetControl::kConnectionSerial;
}

// The digits the text starts with as a number, kept to 0-65535.
uint16_t LimitOf(const std::string& text)
{
    // Text such as "12ab" gives 12, and text with no leading digit gives 0. The cap is applied
    // after every digit, so value * 10 + 9 is at most 655359 and long input cannot overflow:
    // "70000" reaches 7000, then is held at 65535.
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min<uint32_t>(value * 10 + uint32_t(c - '0'), 65535);
    }
    return uint16_t(value);
}

// One object serves every visit to the screen, so whatever a visit changes lasts until Enter or
// Exit resets it.
tState_CustomizeMultiplayer gCustomize;

}  // namespace

tState_CustomizeMultiplayer::tState_CustomizeMultiplayer() : tFrontEndScreen(kCustomizeCommands, kCustomizeMarker)
{
    // MakeRecord clamps the speed to 0-11 as well, with its own literal; a change to kFastestSpeed
    // has to be made there too.
    fGameSpeed.mSetRange(0.0f, kFastestSpeed);
}

tState_CustomizeMultiplayer& tState_CustomizeMultiplayer::Instance()
{
    return gCustomize;
}

const char* tState_CustomizeMultiplayer::GetName() const
{
    return kCustomizeMarker;
}

std::string tState_CustomizeMultiplayer::mBriefing() const
{
    return Text(fBriefing);
}

bool tState_CustomizeMultiplayer::Enter()
{
    tNetControl& net = FrontEndNetControl();
    fLeft = false;
    fConfirmingExit = false;
    // A modem or serial connection keeps the session it has; on other connections the player
    // leaves any earlier one before setting up a new game.
    if (!IsTwoPlayerLink())
        net.mLeaveSession();
    mBindCommands();
    // Texts of the last visit are emptied before they are bound, so the scene does not come up
    // with old values.
    for (tValueI<tString>* value : {&fSessionName, &fPassword, &fLimitText, &fBriefing})
        SetText(*value, "");
    ScreenControls().mBindValue(&fSessionName, kNameValue);
    ScreenControls().mBindValue(&fPassword, kPasswordValue);
    ScreenControls().mBindValue(&fLimitText, kLimitValue);
    ScreenControls().mBindValue(&fBriefing, kBriefingValue);
    ScreenControls().mBindValue(&fGameSpeed, kSpeedValue);
    // The icon scene is brought up and hidden before the main scene is shown; Exit unloads both.
    ScreenUI().mShowSceneAt(kMapIconsScene, false, nullptr, kSceneWidth, kSceneHeight);
    ScreenUI().mHideScene(kMapIconsScene);
    ScreenUI().mShowSceneAt(kScene, true, kCustomizeControls, kSceneWidth, kSceneHeight);
    // The name stored in the network control is the starting text, cut to the same length that
    // mAnnounce uses.
    SetText(fSessionName, net.GetSessionName().substr(0, tNetControl::kMaxSessionName));
    fSelectedMission = fSelectedMap = 0;
    SetText(fLimitText, "300");
    fEra = 1;
    fGameSpeed.mSetValue(kDefaultSpeed);
    fMission.reset();
    fMaxPlayers = kMinPlayers;
    mFillMissionList();
    // SelectMission leaves the player limit alone on these links, so the buttons are set here,
    // also when the mission list is empty.
    if (IsTwoPlayerLink())
        SetMaxPlayers(kMinPlayers);
    // The radio counts from 1 and fEra from 0, so era 1 is radio value 2. Update takes the 1 off
    // again.
    ScreenUI().mSetTemplateControlValue(kScene, kEraRadio, fEra + 1);
    // With no rows SelectMission was not called, so there is no mission to announce and the
    // briefing is free for this message.
    if (ScreenControls().mGetListCount(kMissionList) == 0) {
        ScreenControls().mSetControlDisabled(kAnnounceButton, true);
        SetText(fBriefing, ScreenUI().mLookupUIString("NoMission", 0, nullptr, {}));
    }
    ScreenControls().mFocusControl(kHiddenFocus);
    return true;
}

// Lists the network missions for the player's race in name order, ignoring case, and selects the
// first. Names are cut to 79 characters before sorting and matching, so missions whose names
// differ only after that count as the same name.
void tState_CustomizeMultiplayer::mFillMissionList()
{
    tScreenControls& controls = ScreenControls();
    tFrontEndGame& game = FrontEndGame();
    game.mLoadMissionList();
    controls.mClearList(kMissionList);
    fScriptNames.clear();
    const std::vector<tFrontEndMission> missions = game.mMissionsFor(FrontEndPlayer().mGetRace(), kNetworkMissionType);
    std::vector<std::string> names;
    for (const tFrontEndMission& mission : missions)
        names.push_back(mission.fName.substr(0, 79));
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return nPlatform::LessNoCase(a, b); });
    // Equal names keep a row each, but every one of them finds the same first mission. With
    // Beta1.scr and another mission both named "beta", the list shows "beta" twice and both rows
    // stand for Beta1.scr.
    for (const std::string& name : names) {
        controls.mAddListRow(kMissionList, name);
        // The first mission of the name gives the row's script.
        auto first = std::find_if(missions.begin(), missions.end(),
                                  [&](const tFrontEndMission& m) { return m.fName.substr(0, 79) == name; });
        fScriptNames.push_back(first->fScriptName);
    }
    if (names.empty())
        return;
    controls.mSelectListRow(kMissionList, 0);
    controls.mPostListSelections(kMissionList);
    SelectMission(0);
}

// An index outside the list changes nothing. Otherwise the mission is looked up by the hash of its
// script name, and its maps, player limit and briefing replace those of the previous choice.
void tState_CustomizeMultiplayer::SelectMission(int32_t index)
{
    if (fScriptNames.empty() || index < 0 || index >= int32_t(fScriptNames.size()))
        return;
    // The old briefing and map go first, so that neither remains on show when the lookup finds no
    // mission.
    SetText(fBriefing, "");
    mClearMap();
    fSelectedMission = index;
    ScreenControls().mSelectListRow(kMissionList, index);
    fMission = FrontEndGame().mFindMissionByHash(MissionNameHash(fScriptNames[std::size_t(index)]));
    if (!fMission)
        return;
    // The mission's own limit is brought into 2-6. A two-player link skips this and stays at the
    // two players set by Enter.
    if (!IsTwoPlayerLink())
        SetMaxPlayers(std::clamp(fMission->fMaxPlayers, kMinPlayers, kMostPlayers));
    mFillMapList();
    SelectMap(0);
    SetText(fBriefing, fMission->fDescription);
}

// Needs fMission to be set, as it is read without a check; SelectMission calls this only after a
// successful lookup.
void tState_CustomizeMultiplayer::mFillMapList()
{
    tScreenControls& controls = ScreenControls();
    controls.mClearList(kMapList);
    for (const tMissionMapDescription& map : fMission->fMaps)
        controls.mAddListRow(kMapList, map.fName);
    controls.mSelectListRow(kMapList, 0);
    controls.mPostListSelections(kMapList);
    controls.mSetControlValue(kScrollBar, 0);
}

// The row is recorded and selected even when no map belongs to it; in that case the display stays
// empty.
void tState_CustomizeMultiplayer::SelectMap(int32_t index)
{
    fSelectedMap = index;
    ScreenControls().mSelectListRow(kMapList, index);
    // The display lets go of fShownMap before that member is overwritten below.
    mClearMap();
    if (!fMission || index < 0 || index >= int32_t(fMission->fMaps.size()))
        return;
    // The stage gives the area where the shown scene lies in the window already.
    tRect16 area{};
    SkirmishServices().mGetObjectRect(kMapArea, area);
    const tPoint16 centre{static_cast<int16_t>((area.fLeft + area.fRight) / 2),
                          static_cast<int16_t>((area.fTop + area.fBottom) / 2)};
    // The display is given the address of this member copy and not of an element of fMission, so
    // the address stays valid when another mission is chosen or fMission is reset.
    fShownMap = fMission->fMaps[std::size_t(index)];
    fMap.SetMap(&fShownMap, area, centre);
    fMap.Show(1);
}

void tState_CustomizeMultiplayer::mClearMap()
{
    fMap.SetMap(nullptr, tRect16{}, tPoint16{});
}

// Holds the count to 2-6, shows it on the radio and leaves enabled just the buttons up to it. For
// 4 players the radio gets 3 and the buttons for 5 and 6 are disabled.
void tState_CustomizeMultiplayer::SetMaxPlayers(int32_t players)
{
    fMaxPlayers = std::clamp(players, kMinPlayers, kMostPlayers);
    // All buttons are enabled first, because an earlier, smaller limit may have disabled some that
    // the new one allows.
    for (int32_t n = kMinPlayers; n <= kMostPlayers; ++n)
        ScreenControls().mSetControlDisabled(kFirstMaxButton + n - kMinPlayers, false);
    ScreenUI().mSetTemplateControlValue(kScene, kPlayersRadio, fMaxPlayers - 1);
    for (int32_t n = fMaxPlayers + 1; n <= kMostPlayers; ++n)
        ScreenControls().mSetControlDisabled(kFirstMaxButton + n - kMinPlayers, true);
}

// Builds the record from the current values without changing the screen. Each number is clamped
// before it is narrowed, so a value too large ends at the limit of its field instead of wrapping
// round.
tNetControl::tSessionParams tState_CustomizeMultiplayer::MakeRecord() const
{
    tNetControl::tSessionParams params;
    params.fMapIndex = uint8_t(std::clamp(fSelectedMap, 0, 255));
    const float speed = fGameSpeed.Get();
    // Adding 0.5 rounds to the nearest step: 7.4 becomes 7.9 and gives 7, while 6.5 becomes 7.0
    // and gives 7. A speed that is not finite gives 0, as converting it to an integer would be
    // undefined.
    params.fGameSpeed = uint8_t(std::isfinite(speed) ? std::clamp(int32_t(speed + 0.5f), 0, 11) : 0);
    params.fEra = uint8_t(std::clamp(fEra, 0, 2));
    params.fPointLimit = LimitOf(Text(fLimitText));
    // With an empty mission list even index 0 is out of range, and the scenario id keeps its
    // default.
    if (fSelectedMission >= 0 && fSelectedMission < int32_t(fScriptNames.size()))
        params.fScenarioId = MissionNameHash(fScriptNames[std::size_t(fSelectedMission)]);
    params.fVersion = tNetControl::kNetVersion;
    tINIMgr& settings = *GetINIMgr();
    if (settings.mGetSigned("Network", "HideRaceFromOthers", 0) != 0)
        params.fFlags |= tNetControl::tSessionParams::kHideRacesFlag;
    if (settings.mGetSigned("Network", "HideBPVFromOthers", 0) != 0)
        params.fFlags |= tNetControl::tSessionParams::kHidePointsFlag;
    return params;
}

void tState_CustomizeMultiplayer::mShowError(const char* key, int32_t variant)
{
    SetText(fBriefing, ScreenUI().mLookupUIString(key, variant, nullptr, {}));
}

// Opens the session, or completes the lobby's connection, then publishes the settings and goes on
// to "multiplayer". Each failure replaces the briefing with an error text and returns, leaving the
// player on this screen to try again.
void tState_CustomizeMultiplayer::mAnnounce()
{
    tNetControl& net = FrontEndNetControl();
    const uint32_t type = net.GetConnectionType();
    const bool lobby = net.GetLobbyFlag();
    // Only these connections need a name and a search for games already running. A modem or serial
    // game, or one started by a lobby program, goes straight to the connection step.
    if (type == tNetControl::kConnectionIP || type == tNetControl::kConnectionIPX ||
        (type == tNetControl::kConnectionLobby && !lobby)) {
        FrontEndPlayer().mSetPlayMode(kNetSetUpPlayMode);
        if (type == tNetControl::kConnectionLobby)
            net.mConnectDirectIP("");
        const std::string name = Text(fSessionName).substr(0, tNetControl::kMaxSessionName);
        if (name.empty()) {
            mShowError("SessionError", 3);
            return;
        }
        bool found = false;
        // found tells whether the search worked, which is separate from the list being empty: a
        // failed search stops the announce, while no sessions just means that the name is free.
        const std::vector<tNetControl::tNetSessionInfo>& sessions = net.EnumerateSessions(found, 1);
        if (!found) {
            mShowError("SessionError", 4);
            return;
        }
        for (const tNetControl::tNetSessionInfo& session : sessions)
            if (nPlatform::EqualNoCase(session.fName, name)) {
                mShowError("SessionError", 0);
                return;
            }
        mClearMap();
        net.SetSessionNameAndPassword(name, Text(fPassword));
    }
    if (!lobby) {
        if (!net.mOpenSession()) {
            mShowError("SessionError", 4);
            return;
        }
    } else {
        if (!net.mConnectFromLobby()) {
            mShowError("SessionError", 4);
            return;
        }
        FrontEndPlayer().mSetShipId(FrontEndSession().mNextFreeEntityId(), 0);
    }
    // From here on the session exists, so the local player can be taken in and the record
    // published.
    FrontEndSession().mTakeLocalPlayer(true);
    const tNetControl::tSessionParams params = MakeRecord();
    if (fMission) {
        // One entry per ship, each with the typed limit: three ships and a limit of 65535 give
        // three strengths of (-1, -1, 0, 65535). A negative ship count is treated as none, since
        // it would otherwise become a huge vector size.
        const std::vector<tShipStrength> ships(std::size_t(std::max(fMission->fShipsPerPlayer, 0)),
                                               tShipStrength(-1, -1, 0, int32_t(params.fPointLimit)));
        FrontEndGame().mSetTeamStrengths(tStrength(ships));
    }
    net.mRefreshPlayers();
    // The player limit is passed beside the record, which has no field set for it in MakeRecord.
    net.SetSessionParams(params, uint16_t(fMaxPlayers));
    fLeft = PushIfCurrent("multiplayer");
}

void tState_CustomizeMultiplayer::Update()
{
    fLeft = false;
    tGameEvent event;
    while (NextEvent(event)) {
        switch (event.fType) {
        case kMaxPlayersChanged:
            // Radio value 2 means three players, the reverse of the step in SetMaxPlayers. On a
            // two-player link the click is ignored.
            if (!IsTwoPlayerLink())
                SetMaxPlayers(ScreenUI().mGetTemplateControlValue(kScene, kPlayersRadio) + 1);
            break;
        case kEraChanged:
            fEra = std::clamp(ScreenUI().mGetTemplateControlValue(kScene, kEraRadio) - 1, 0, 2);
            break;
        case kGoBackSelectGame:
        case kGoBackNetSetup:
            ReturnToPreviousScreen();
            return;
        case kCmdExitGame:
            FrontEndNetControl().mCloseSession();
            QuitGameFromScreen();
        case kListPick:
            // The event names just the list; the row is read from the list itself, which must have
            // its new selection by then.
            if (ScreenControls().mIsListOfEvent(kMissionList, event.fData[0])) {
                SelectMission(ScreenControls().mGetListSelection(kMissionList));
            } else if (ScreenControls().mIsListOfEvent(kMapList, event.fData[0])) {
                const int32_t row = ScreenControls().mGetListSelection(kMapList);
                // A click on another row selects that map, and a click on the selected one
                // announces. Choosing a mission sets the map to row 0, so a click on row 0 right
                // after it already counts as the second.
                if (row != fSelectedMap) {
                    SelectMap(row);
                } else {
                    // The announce goes through the event queue and so takes the same path as the
                    // button's command.
                    tGameEvent announce;
                    announce.fType = kAnnounce;
                    tGameStateMgr::QueueEvent(announce);
                }
            }
            break;
        case kAnnounce:
            mAnnounce();
            // The loop ends here whether or not the announce succeeded.
            return;
        default:
            OnEvent(event);
            break;
        }
    }
}

// Tab goes round name, password and limit, and does nothing when the focus is elsewhere. Enter
// takes the focus out of the edits.
void tState_CustomizeMultiplayer::FilterKeyDown(tGameEvent& event)
{
    tScreenControls& controls = ScreenControls();
    if (event.fKey == kTabKey) {
        if (controls.mHasFocus(kNameEdit))
            controls.mFocusControl(kPasswordEdit);
        else if (controls.mHasFocus(kPasswordEdit))
            controls.mFocusControl(kLimitEdit);
        else if (controls.mHasFocus(kLimitEdit))
            controls.mFocusControl(kNameEdit);
    } else if (event.fKey == kKeyEnter) {
        controls.mFocusControl(kHiddenFocus);
    } else if (event.fKey == kKeyEscape) {
        // The key event is turned into the back command, so Update leaves the screen just as it
        // does for the button.
        event.fType = kGoBackSelectGame;
    }
}

void tState_CustomizeMultiplayer::DrawOverlay(tGLSurface*)
{
    // The map display gets its tick from drawing, not from Update.
    fMap.Tick();
}

bool tState_CustomizeMultiplayer::Exit()
{
    mReleaseCommands();
    // The screen object outlives the visit, so the password is emptied here instead of remaining
    // in memory until the next Enter.
    SetText(fPassword, "");
    for (const char* name : {kNameValue, kPasswordValue, "SelectedGameInfo", kLimitValue, kBriefingValue, kSpeedValue})
        ScreenControls().mUnbindValue(name);
    ScreenUI().mUnloadScene(kScene);
    mClearMap();
    ScreenUI().mUnloadScene(kMapIconsScene);
    fScriptNames.clear();
    fMission.reset();
    return true;
}

}  // namespace tState_Namespace_CustomizeMultiplayer
