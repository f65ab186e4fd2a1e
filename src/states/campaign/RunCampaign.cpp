/*
 * Prepares a campaign battle: it shows the briefing, brings the machines of an online mission into
 * one session and starts or forfeits the battle. Enter loads the mission, builds the screen and
 * marks hosting or joining as pending; Update then advances the pending step without blocking,
 * handles input and session events, and finally decides whether to start. fHostPending and
 * fJoinPending carry unfinished network work from one update to the next, while fBriefingStart and
 * the retry times are compared with NowMillis. Exit undoes the screen set-up and uses
 * fBattleStarted to tell whether the online start took place.
 */
#include "states/campaign/RunCampaign.h"

#include "Meta/MetaDatabase/MatchedMission.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientBriefing.h"
#include "app/GameStateMgr.h"
#include "network/NetControl.h"
#include "network/NetPlayerEntry.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "states/FrontEndScreen.h"
#include "states/campaign/CampaignBattle.h"
#include "states/campaign/CampaignKeys.h"

#include <algorithm>
#include <cmath>

namespace tState_Namespace_RunCampaign {

namespace {

using nMetaClient::ClientUI;

constexpr int32_t kNoTarget = -1;
// This and the next constant are separate bits of GetSessionState(), so they are tested with a
// mask and not for equality.
constexpr uint32_t kConnected = 1;
constexpr uint32_t kConnectionSelected = 2;
constexpr int32_t kPlayerJoined = 1;
constexpr int32_t kHostPlayerId = 1;
constexpr const char* kHoldLine = "Start Meta message caching";

// The process-wide briefing values: the frames after Enter (0 idle, 1 the first, 3 the
// second) and whether a briefing was shown before.
int32_t sBriefingStage = 0;
bool sFirstBriefingShown = false;

// Calls Instance() during static initialisation, so the state is constructed then and not at some
// later first use.
const tState_RunCampaign& kInstance = tState_RunCampaign::Instance();

std::string Chars(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

// Keeps the low byte alone, so the index lies between 0 and 255: 0x0103 gives 3. Whether such a
// map exists is checked in Enter.
uint8_t AreaIndexOf(const tMatchedMission& mission)
{
    return static_cast<uint8_t>(mission.fValueE & 0xFF);
}

void HoldPackets()
{
    CampaignBattle().mLog(kHoldLine);
    CampaignBattle().mHoldPackets();
}

}  // namespace

// SetUpBriefingUI binds from this table and TearDownBriefingUI unbinds from it, so a new row is
// covered by both. Codes without a case in Update are read and dropped.
const std::array<tState_RunCampaign::tBinding, 11> tState_RunCampaign::kBindings = {{
    {kNextOne, "NextOne"},
    {kViewReplay, "ViewReplay"},
    {kPlayAgain, "PlayAgain"},
    {kViewFMV, "ViewFMV"},
    {kScrollUp, "ScrollUp"},
    {kScrollDown, "ScrollDown"},
    {kMenuDone, "MenuDone"},
    {kConfirmQuit, "ConfirmQuit"},
    {kConfirmAbort, "ConfirmAbort"},
    {kConfirmNewGame, "ConfirmNewGame"},
    {kCancelQuit, "CancelQuit"},
}};

const std::array<const char*, 10> tState_RunCampaign::kTexts = {
    "BriefingText",           "PersonalData",           "MissionTitle",      "MapArea",    "DebriefingText",
    "DebriefingPersonalData", "DebriefingMissionTitle", "DebriefingMapArea", "Contacting", "cMapArea"};

// Passed on as a bare pointer without a length, so the kControlTableEnd row has to stay last.
const std::array<tControlTableEntry, 7> tState_RunCampaign::kControls = {{
    {static_cast<int32_t>(kMenuDone), "cMenuDone"},
    {static_cast<int32_t>(kPlayAgain), "cPlayAgain"},
    {static_cast<int32_t>(kViewReplay), "cViewReplay"},
    {static_cast<int32_t>(kNextOne), "cDebriefingDone"},
    {0x1000a, "cBriefingText"},
    {0x1000b, "cDebriefingText"},
    {kControlTableEnd, nullptr},
}};

tState_RunCampaign::tState_RunCampaign() = default;

tState_RunCampaign& tState_RunCampaign::Instance()
{
    static tState_RunCampaign state;
    return state;
}

// Resets the briefing stage, the pending network steps and their waits. The clock, the map index
// and the texts keep their values, so a test that changes those must restore them itself.
void tState_RunCampaign::ResetForTesting()
{
    sBriefingStage = 0;
    sFirstBriefingShown = false;
    tState_RunCampaign& state = Instance();
    state.fJoinRetryWaits = false;
    state.fHostRetryWaits = false;
    state.fHostPending = false;
    state.fJoinPending = false;
    state.fBattleStarted = false;
    state.fNextAreaEntry = false;
}

uint32_t tState_RunCampaign::NowMillis()
{
    return fClock != nullptr ? fClock->GetTime() : tWinClockGlobal::Instance()->GetTime();
}

// The signed difference keeps the order right when the millisecond counter wraps: with next at 5
// and the clock at 0xFFFFFFFB the result is -10, so the attempt is not yet due. At exactly next it
// still waits.
bool tState_RunCampaign::AttemptDue(bool waits, uint32_t next)
{
    return !waits || static_cast<int32_t>(NowMillis() - next) > 0;
}

// Counts from the moment of failure, so time spent inside a slow attempt is not taken off the
// wait.
void tState_RunCampaign::RetryHostLater()
{
    fNextHostAttempt = NowMillis() + kHostRetryMillis;
    fHostRetryWaits = true;
}

// Keeps two copies: the plain string serves GetStatusString, the value is what the scene's status
// line is bound to.
void tState_RunCampaign::SetStatusText(const std::string& text)
{
    fStatusString = text;
    fStatusText.Set(tString(text.c_str()));
}

void tState_RunCampaign::StartMission()
{
    if (!fScriptFound)
        return;
    CampaignBattle().mStartMission(CampaignBattle().mGetMatchedMission().fMissionName);
}

void tState_RunCampaign::ShowCurrentScene()
{
    ClientUI().mShowSceneAt(fCurrentScene, true, kControls.data(), kSceneWidth, kSceneHeight);
}

void tState_RunCampaign::SetUpBriefingUI()
{
    for (const tBinding& binding : kBindings)
        ClientUI().mBindCommand(static_cast<int32_t>(binding.fCode), binding.fControl);
    for (const char* text : kTexts)
        ClientUI().mBindText(text);
    ClientUI().mBindValue(&fStatusText, kStatusName);
    ClientUI().mShowScene(kIconsScene, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    ClientUI().mScreenSize(width, height);
    // Half the spare room on either side of a centred scene: a screen 200 pixels wider than the
    // scene gives an offset of 100. Enter needs these to place the map.
    fCentreOffsetX = (width - kSceneWidth) / 2;
    fCentreOffsetY = (height - kSceneHeight) / 2;
    fBriefingUIUp = true;
}

// The flag makes a second call do nothing, so the bindings are removed once for each set-up.
void tState_RunCampaign::TearDownBriefingUI()
{
    if (!fBriefingUIUp)
        return;
    fBriefingUIUp = false;
    for (const tBinding& binding : kBindings)
        ClientUI().mUnbindCommand(binding.fControl);
    for (const char* text : kTexts)
        ClientUI().mUnbindText(text);
    ClientUI().mUnbindValue(kStatusName);
    ClientUI().mHideScene(kIconsScene);
}

bool tState_RunCampaign::Enter()
{
    tCampaignBattle& battle = CampaignBattle();
    const tMatchedMission mission = battle.mGetMatchedMission();
    const bool online = battle.mGetGameType() == tCampaignBattle::kOnlineCampaign;
    fBattleStarted = false;
    // A host tries to open its session at once, while a client merely connects here and leaves the
    // joining to JoinStep in Update.
    if (online) {
        if (battle.mIsHost()) {
            fHostPending = true;
            HostStep();
        } else {
            fJoinPending = true;
            battle.mNet().mConnect();
        }
    }
    fScriptFound = battle.mLoadMission(mission.fMissionName);
    // A debugging key's entry shows the next area.
    if (!fNextAreaEntry)
        fMapAreaIndex = AreaIndexOf(mission);
    fNextAreaEntry = false;
    SetStatusText(fScriptFound ? battle.mBriefingText() : std::string());
    if (online) {
        fLastCountdownTick = NowMillis();
        fCountdown = kCountdownSeconds;
        fCountdownText = std::to_string(fCountdown);
        fCurrentScene = tMetaClientBriefing::GetOnlineBriefingScene();
        SetStatusText(kWaitingText);
    } else {
        fCurrentScene = tMetaClientBriefing::GetSinglePlayerBriefingScene();
    }
    fQuitDialogOpen = false;
    SetUpBriefingUI();
    ShowCurrentScene();
    if (online)
        ClientUI().mBindText(kCountdownControl);
    // The process's first briefing skips reserving ship names; later ones do it, since the flag
    // stays set after leaving.
    if (sFirstBriefingShown)
        battle.mReserveShipNames();
    else
        sFirstBriefingShown = true;
    // The button stays disabled until Update has run through its two opening stages.
    ClientUI().mSetControlAvailableById(static_cast<int32_t>(kMenuDone), false);
    sBriefingStage = 1;
    StopMapDisplay();
    if (fScriptFound && battle.mIsScriptLoaded()) {
        // The rectangle is relative to the scene and is moved to screen coordinates before the
        // centre is taken. With left 100, right 300 and an offset of 50 the map spans 150 to 350
        // and is centred on 250.
        tRect16 area{};
        battle.mObjectRect(fCurrentScene, kMapArea, area);
        area.fLeft = static_cast<int16_t>(area.fLeft + fCentreOffsetX);
        area.fRight = static_cast<int16_t>(area.fRight + fCentreOffsetX);
        area.fTop = static_cast<int16_t>(area.fTop + fCentreOffsetY);
        area.fBottom = static_cast<int16_t>(area.fBottom + fCentreOffsetY);
        const tPoint16 centre{static_cast<int16_t>((area.fLeft + area.fRight) / 2),
                              static_cast<int16_t>((area.fTop + area.fBottom) / 2)};
        const std::vector<tMissionMapDescription> maps = battle.mMapAreas();
        // An index beyond the script's maps falls back to the first: index 5 with three maps shows
        // map 0. With no maps at all, nothing is shown.
        if (fMapAreaIndex < 0 || fMapAreaIndex >= static_cast<int32_t>(maps.size()))
            fMapAreaIndex = 0;
        if (!maps.empty()) {
            // Copied into a member because the display is given a pointer, and the local vector is
            // gone when Enter returns.
            fShownMap = maps[static_cast<size_t>(fMapAreaIndex)];
            fMapDisplay.SetMap(&fShownMap, area, centre);
            fMapDisplay.Show(1);
        }
        ClientUI().mSetText("BriefingText", battle.mBriefingText());
        ClientUI().mSetText("MissionTitle", battle.mMissionTitle());
    }
    const int32_t type = battle.mGetMissionType();
    if (type == 0 || type == 1 || online)
        fBriefingStart = NowMillis();
    return true;
}

void tState_RunCampaign::Update()
{
    tCampaignBattle& battle = CampaignBattle();
    // Both network steps come before the early returns below, so opening or joining a session goes
    // on during the opening stages.
    HostStep();
    JoinStep();
    // Stage 3 is tested before stage 1 so that one call advances one stage. The first update goes
    // from 1 to 3, the second from 3 to 0, and events are read from the third onwards.
    if (sBriefingStage == 3) {
        ClientUI().mSetControlAvailableById(static_cast<int32_t>(kMenuDone), true);
        sBriefingStage = 0;
        return;
    }
    if (sBriefingStage == 1) {
        battle.mSuspendScripts();
        fMapAreaIndex = AreaIndexOf(battle.mGetMatchedMission());
        sBriefingStage = 3;
        return;
    }
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        // While the dialog is open it takes all events, so a "MenuDone" behind it cannot start the
        // battle.
        if (fQuitDialogOpen) {
            switch (event.fType) {
            case kCancelQuit:
                ClientUI().mUnloadScene(kQuitScene);
                fQuitDialogOpen = false;
                break;
            case kConfirmNewGame:
            case kConfirmAbort:
                ClientUI().mUnloadScene(kQuitScene);
                fQuitDialogOpen = false;
                tGameStateMgr::PushStateByName("SelectGame");
                return;
            case kConfirmQuit:
                fQuitDialogOpen = false;
                ClientUI().mUnloadScene(kQuitScene);
                QuitGameFromScreen();
            default:
                break;
            }
            continue;
        }
        switch (event.fType) {
        case kMenuDone:
            StartMission();
            return;
        case kDebugF9:
        case kDebugF8:
        case kDebugF7:
            ++fMapAreaIndex;
            // Set before the push so that Enter finds it and keeps the raised index. If the push
            // fails it is withdrawn, otherwise the next ordinary entry would miss its mission's
            // own area.
            fNextAreaEntry = true;
            if (!tGameStateMgr::PushStateByName(kName))
                fNextAreaEntry = false;
            return;
        case kEscapeEvent:
            if (nCampaignKeys::DebugKeysOn())
                return;
            ClientUI().mShowSceneAt(kQuitScene, true, nullptr, kSceneWidth, kSceneHeight);
            fQuitDialogOpen = true;
            break;
        default:
            break;
        }
    }
    HandleSessionEvents();
    if (battle.mGetGameType() == tCampaignBattle::kOnlineCampaign && !fBattleStarted)
        StartBattleWhenReady();
}

// Runs the whole opening sequence in one call. A failure at any stage schedules a retry that
// begins again by closing the session, so no half-finished attempt is carried over; fHostPending
// is cleared only after the last step.
void tState_RunCampaign::HostStep()
{
    if (!fHostPending || !AttemptDue(fHostRetryWaits, fNextHostAttempt))
        return;
    tCampaignBattle& battle = CampaignBattle();
    tNetControl& net = battle.mNet();
    net.mCloseSession();
    net.mConnect();
    if ((net.GetSessionState() & kConnected) == 0) {
        RetryHostLater();
        return;
    }
    net.GetConnectionNames();
    net.mSelectConnection(kIPConnection);
    if ((net.GetSessionState() & kConnectionSelected) == 0) {
        RetryHostLater();
        return;
    }
    const tMatchedMission mission = battle.mGetMatchedMission();
    // This machine hosts: no address of another.
    net.mConnectDirectIP(std::string());
    net.SetSessionNameAndPassword(mission.fSessionName, mission.fSessionText);
    if (!net.mOpenSession()) {
        RetryHostLater();
        return;
    }
    // The local player id is read once the session is open, and the flag marks this machine as
    // host.
    battle.mSetLocalPlayer(net.GetLocalPlayerId(), true);
    tNetControl::tSessionParams params;
    params.fScenarioId = battle.mScriptChecksum();
    params.fMapIndex = AreaIndexOf(mission);
    // Rounds to the nearest whole number, then clamps so that the cast to a byte stays in range:
    // 1.5 becomes 2 and 300 becomes 255.
    const double speed = std::floor(static_cast<double>(mission.fValueH) + 0.5);
    params.fGameSpeed = static_cast<uint8_t>(std::clamp(speed, 0.0, 255.0));
    params.fEra = 0;
    params.fPointLimit = 0;
    params.fVersion = battle.mGetNetVersion();
    params.fFlags = 0;
    net.SetSessionParams(params, kMaxPlayers);
    net.mRefreshSessions(0);
    net.ClearChat();
    fHostPending = false;
}

void tState_RunCampaign::JoinStep()
{
    if (!fJoinPending || !AttemptDue(fJoinRetryWaits, fNextJoinAttempt))
        return;
    tCampaignBattle& battle = CampaignBattle();
    tNetControl& net = battle.mNet();
    // The next attempt is scheduled before this one is made, so every early return below already
    // has its wait set.
    fNextJoinAttempt = NowMillis() + kJoinRetryMillis;
    fJoinRetryWaits = true;
    // A failed attempt closed the transport and left the session: the next one connects
    // network control again, else the client would never try again.
    if ((net.GetSessionState() & kConnected) == 0)
        net.mConnect();
    // Selection is skipped when an earlier attempt's connection is still selected, as after an
    // empty session list.
    if ((net.GetSessionState() & kConnected) != 0 && (net.GetSessionState() & kConnectionSelected) == 0) {
        net.GetConnectionNames();
        net.mSelectConnection(kIPConnection);
    }
    if ((net.GetSessionState() & kConnectionSelected) == 0)
        return;
    const tMatchedMission mission = battle.mGetMatchedMission();
    net.mConnectDirectIP(mission.fHostAddress);
    bool found = false;
    const std::vector<tNetControl::tNetSessionInfo>& sessions = net.EnumerateSessions(found, 0);
    // A failed search closes the connection, so the next attempt has to set it up again. A search
    // that worked but listed no session keeps it and simply asks again after the wait.
    if (!found) {
        net.mCloseConnection();
        return;
    }
    if (sessions.empty())
        return;
    net.SetSessionNameAndPassword(mission.fSessionName, mission.fSessionText);
    // Any result other than 0 is a failure. fJoinPending then stays set and JoinStep tries again
    // later.
    if (net.mJoinSession() != 0) {
        net.mCloseConnection();
        net.mLeaveSession();
        return;
    }
    battle.mSetLocalPlayer(net.GetLocalPlayerId(), false);
    fJoinPending = false;
}

void tState_RunCampaign::HandleSessionEvents()
{
    tCampaignBattle& battle = CampaignBattle();
    tNetControl& net = battle.mNet();
    int32_t player = 0;
    // Drains the queue until the poll returns 0; kinds other than a join are discarded.
    while (int32_t kind = net.PollSessionEvent(player)) {
        if (kind != kPlayerJoined)
            continue;
        if (player >= 2)
            SetStatusText("I hear a kPlayerJoin of a Client");
        else if (player == kHostPlayerId)
            SetStatusText("I am the host");
        HoldPackets();
        net.mSendPlayerInfo(player);
        // Other players' joins end here, after this machine has sent its player information. Its
        // own join goes on to announce its team and then that it is ready, which the host waits
        // for in AllPlayersJoined.
        if (player != net.GetLocalPlayerId())
            continue;
        SetStatusText("I am playerID: " + std::to_string(player));
        tNetMsg_kSetPlayerTeam team;
        team.fPlayerId = player;
        team.fTeam = battle.mGetPlayerTeam();
        net.QueueMsg(&team, tNetMsg_kSetPlayerTeam::mGetFieldTable(), static_cast<uint8_t>(tNetMsgId::kSetPlayerTeam),
                     kNoTarget, 0.0);
        tNetMsg_kSetPlayerReady ready;
        ready.fPlayerId = player;
        ready.fReady = 1;
        net.QueueMsg(&ready, tNetMsg_kSetPlayerReady::mGetFieldTable(),
                     static_cast<uint8_t>(tNetMsgId::kSetPlayerReady), kNoTarget, 0.0);
    }
}

// The shown number falls by at most one per call and needs more than 1000 ms: after a tick at 5000
// nothing changes at 6000, but it does at 6001. The end is judged from fBriefingStart and not from
// the shown number, so slow frames do not put it off.
bool tState_RunCampaign::CountdownTick()
{
    const uint32_t now = NowMillis();
    // Unsigned differences stay right across the tick's wrap.
    if (now - fLastCountdownTick > 1000u) {
        --fCountdown;
        fCountdownText = std::to_string(fCountdown);
        ClientUI().mSetText(kCountdownControl, fCountdownText);
        fLastCountdownTick = now;
    }
    return now - fBriefingStart > kCountdownMillis;
}

bool tState_RunCampaign::AllPlayersJoined()
{
    tCampaignBattle& battle = CampaignBattle();
    tNetControl& net = battle.mNet();
    int32_t count = 0;
    // GetPlayerCount returns the first entry of a linked list, and the number comes from walking
    // it.
    for (const tNetPlayerEntry* entry = net.GetPlayerCount(); entry != nullptr; entry = entry->mNext())
        ++count;
    // The count must match exactly: four human players with one missing means three entries, and
    // two or four both fail.
    const int32_t expected = battle.mGetMatchedMission().fHumanPlayers - battle.mGetMissingCount();
    return count == expected && net.AreAllPlayersReady();
}

void tState_RunCampaign::StartBattleWhenReady()
{
    tCampaignBattle& battle = CampaignBattle();
    // Neither a client whose host never starts nor a host whose session never opened
    // keeps the player in the briefing.
    if (!battle.mIsHost() || fHostPending) {
        // A client, or a host without a session, has no other way out on this path: when time runs
        // out the mission is forfeited and the briefing popped.
        if (CountdownTick()) {
            battle.mSetPoolOption(0);
            battle.mForfeitMission();
            tGameStateMgr::PopState();
        }
        return;
    }
    bool ready = AllPlayersJoined();
    // The countdown advances only while someone is still awaited, so the shown number stands still
    // once all have joined.
    if (!ready && CountdownTick()) {
        // The countdown has run out: the battle starts with whoever came, a human
        // slot without its player marked absent.
        tNetControl& net = battle.mNet();
        ready = true;
        for (const tPlayingTeamInfo& team : battle.mGetMatchedMission().fPlayingTeams)
            if (!team.fIsComputer && net.FindPlayerByTeam(team.fSlotIndex) == nullptr)
                battle.mMarkSlotAbsent(team.fSlotIndex);
    }
    // Players who are all in after 3 seconds still wait until more than 10 seconds have passed.
    // Nothing is stored on return; readiness is worked out anew at the next update.
    if (!ready || NowMillis() - fBriefingStart <= kEarliestStartMillis)
        return;
    // Set before the battle starts, so that later updates do not start it again and Exit posts no
    // away request.
    fBattleStarted = true;
    battle.mSetPoolOption(0);
    HoldPackets();
    tNetMsg_kSetGameSpeed speed;
    // The message carries the speed as a float, without the rounding and clamping applied to the
    // session parameters in HostStep.
    speed.fSpeed = static_cast<float>(battle.mGetMatchedMission().fValueH);
    battle.mNet().QueueMsg(&speed, tNetMsg_kSetGameSpeed::mGetFieldTable(),
                           static_cast<uint8_t>(tNetMsgId::kSetGameSpeed), kNoTarget, 0.0);
    StartMission();
}

// Also called by Enter before fShownMap is overwritten, so the display has let go of the previous
// map by then.
void tState_RunCampaign::StopMapDisplay()
{
    fMapDisplay.Show(0);
    fMapDisplay.Clear();
}

// The map moves on with drawing and not with Update.
void tState_RunCampaign::DrawOverlay(tGLSurface* /*surface*/)
{
    fMapDisplay.Tick();
}

bool tState_RunCampaign::Exit()
{
    tCampaignBattle& battle = CampaignBattle();
    // Read before the flag is cleared below, as it decides whether an away request is posted.
    if (!fBattleStarted)
        battle.mPostAwayRequest(0);
    StopMapDisplay();
    TearDownBriefingUI();
    // The countdown text is not in kTexts and is bound by Enter for online games alone, so it is
    // unbound here under the same condition.
    if (battle.mGetGameType() == tCampaignBattle::kOnlineCampaign)
        ClientUI().mUnbindText(kCountdownControl);
    UnloadCurrentScene();
    battle.mSaveFleet();
    fBattleStarted = false;
    return true;
}

}  // namespace tState_Namespace_RunCampaign
