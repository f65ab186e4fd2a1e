// The battle commands that run the battle as a whole: the quit menu and its answers,
// closing the session and leaving the battle toward the screen that follows, the end of
// a mission, and the game, turning and firing speeds.
#include "app/GameStateMgr.h"
#include "battle/screen/BattleKeyBindings.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/CameraRadio.h"
#include "battle/screen/DrivenShip.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/TargetModelScale.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/RedAlertPreset.h"
#include "shipsys/set/ShipSystems.h"
#include "sound/VoiceManager.h"
#include "ui/ShipFilterLists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tState_Namespace_Tactical {
namespace {

constexpr int32_t kQuitMenuWidth = 640;
constexpr int32_t kQuitMenuHeight = 480;
constexpr int32_t kSkirmishGame = 1;
constexpr int32_t kTutorialGame = 3;
constexpr int32_t kOnlineCampaign = 5;
constexpr int32_t kAbortScriptEvent = 0x80000;
// Three seconds; close times are kept in microseconds, on the clock of mRealTimeMicros.
constexpr double kAbortCloseMicros = 3000000.0;
constexpr double kMicrosPerSecond = 1000000.0;
constexpr int32_t kFilmPlaying = 2;
constexpr int32_t kLowestSpeedLevel = 1;
constexpr int32_t kHighestSpeedLevel = 11;
constexpr float kSpeedStep = 0.1f;
constexpr uint32_t kCameraTargetControl = 0x10088;
constexpr int32_t kCameraLockParameter = 4;
constexpr int32_t kMouseModeTransport = 1;
constexpr uint32_t kFirstTaunt = 0x1014F;
constexpr int32_t kFirstTauntCue = 46;
constexpr double kTauntDelay = -1.0;
constexpr uint32_t kFleetPanelCommand = 0x10114;

tBattleScreenServices& ControlServices()
{
    return BattleScreenServices();
}

bool IsLocalGame()
{
    return !ControlServices().mIsNetworkGame();
}

// Type 2 does not count here, although FollowUpState sends it to ContinueCampaign as well.
bool IsCampaignGame(int32_t type)
{
    return type == 4 || type == kOnlineCampaign;
}

// The name is worked out anew at every call, so showing and unloading hit the same scene only
// while the game type stays on the same side of the campaign test.
const char* QuitMenuScene()
{
    return IsCampaignGame(ControlServices().mGetGameType()) ? "A3_CampaignQuit" : "A3_QuitGame";
}

// Null characters become an empty string, because a std::string must not be built from a null
// pointer.
std::string Narrow(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

void QueueCode(uint32_t code)
{
    tGameEvent event;
    event.fType = code;
    tGameStateMgr::QueueEvent(event);
}

// Repeats the release until the pause is really gone, for callers that cannot rely on a single
// SetPaused(false) ending it.
void ResumeAll()
{
    while (tGameStateMgr::IsPaused())
        tState_Tactical::SetPaused(false);
}

// The step of a speed command: 0.1 up for 1 or more, down for a negative one.
float SpeedStepOf(int32_t direction)
{
    return direction >= 1 ? kSpeedStep : direction < 0 ? -kSpeedStep : 0.0f;
}

// The camera of CameraSelect's parameters 0 to 3.
constexpr std::array<int32_t, 4> kSelectedCamera = {1, 0, 2, 3};

// Parameters 0 to 3 pick a camera through the table, so 0 gives camera 1 and 1 gives camera 0.
// Parameter 4 flips the target lock instead, and other values do nothing.
void SelectCamera(int32_t parameter)
{
    tBattleScreenServices& services = ControlServices();
    tCameraMgr* cameras = services.mCameraMgr();
    if (cameras == nullptr)
        return;
    if (parameter >= 0 && parameter < static_cast<int32_t>(kSelectedCamera.size())) {
        const int32_t camera = kSelectedCamera[static_cast<size_t>(parameter)];
        // The radio button is derived from the camera number, not from the parameter, since the
        // table swaps the first two.
        services.mSetTemplateControlValue("A3_PREFS", "CameraRadio", RadioPositionOfCamera(camera));
        cameras->SelectCamera(camera);
    } else if (parameter == kCameraLockParameter) {
        const bool locked = !cameras->IsLocked();
        cameras->SetLock(locked);
        // The control and the text both take the new lock state, so they must follow the flip.
        services.mSetControlValue(static_cast<int32_t>(kCameraTargetControl), locked ? 1 : 0);
        services.mShowText(services.mLookupUIString("CameraLock", locked ? 1 : 0), nullptr);
    }
}

void CameraInput(uint32_t code)
{
    tCameraMgr* cameras = ControlServices().mCameraMgr();
    if (cameras == nullptr)
        return;
    switch (code) {
    case 0x10007:
    case 0x10008:
        cameras->ZoomInput(code == 0x10007 ? 1 : -1);
        break;
    case 0x10009:
    case 0x1000A:
        cameras->TurnInput(code == 0x10009 ? 1 : -1);
        break;
    // The caller passes six codes only, so what arrives here is 0x1000B, which tilts by -1, or
    // 0x1000C, which tilts by 1.
    default:
        cameras->TiltInput(code == 0x1000C ? 1 : -1);
        break;
    }
}

// The taunt of the cue, on the player's ship and to the owner of its target.
void Taunt(int32_t cue)
{
    tBattleScreenServices& services = ControlServices();
    tEntityMgr& entities = services.mEntities();
    tEntityShip* ship = DrivenPlayerShip();
    if (ship == nullptr)
        return;
    // The ship keeps its target as an ID, which may no longer name an entity; in that case neither
    // the cue nor the message goes out.
    const int32_t target = ship->GetTargetID();
    if (entities.GetEntity(target) == nullptr)
        return;
    const tVoiceManager* voices = VoiceMgr();
    // The priority depends on the cue and the player's race; without a voice manager the message
    // is still sent, with priority 0.
    const int32_t priority = voices != nullptr ? voices->FindPriority(cue, services.mGetPlayerRace()) : 0;
    ship->PlayVoiceCue(cue);
    services.mQueueMessage(
        {tNetMsgId::kSendVoice, target, kTauntDelay, {1, target, priority}, entities.OwnerOfId(target)});
}

void SaveRedAlertPreset()
{
    tShipSystems* systems = DrivenPlayerSystems();
    if (systems == nullptr)
        return;
    tRedAlertPreset preset(*systems);
    // The capture has to come first, since SavePreset takes no data of its own and works on what
    // the preset object holds.
    preset.CapturePreset();
    preset.SavePreset();
    const uint32_t yellow = tState_Tactical::kOpaqueYellow;
    ControlServices().mShowText(tString("Saving system prefs"), &yellow);
}

}  // namespace

// Picks the state that follows the battle. The result is either a literal or the stacked pointer
// itself, so it lasts no longer than the caller's string.
const char* FollowUpState(bool network, int32_t gameType, bool film, const char* stacked)
{
    // A film returns to the screen that started it.
    const char* const filmScreen = stacked != nullptr && *stacked != '\0' ? stacked : "FilmRoom";
    // Types 1 and 3 also lie within the range tested next, so the local case has to be decided
    // first. A network game of type 1 passes on to ContinueCampaign.
    if (!network && (gameType == kSkirmishGame || gameType == kTutorialGame))
        return film ? filmScreen : "EndSkirmish";
    if (gameType >= 1 && gameType <= kOnlineCampaign)
        return "ContinueCampaign";
    // Reached with a type outside 1 to 5, such as 0: a local film goes back to its screen,
    // everything else to SelectGame.
    return !network && film ? filmScreen : "SelectGame";
}

bool tState_Tactical::HandleQuitMenuToggle(const tGameEvent&)
{
    tBattleScreenServices& services = ControlServices();
    // In a type 5 game the menu stays out of reach while the player's ship exists and is not
    // warping out. The command still counts as handled.
    if (services.mGetGameType() == kOnlineCampaign) {
        const tEntity* ship = services.mEntities().GetPlayerShip();
        if (ship != nullptr && !ship->IsWarpingOut())
            return true;
    }
    // Only a local game is paused behind the menu; a network game runs on.
    if (IsLocalGame()) {
        SetPaused(true);
        fQuitMenuArmed = true;
    }
    if (fQuitMenuShown)
        services.mUnloadScene(QuitMenuScene());
    else
        services.mShowSceneSized(QuitMenuScene(), kQuitMenuWidth, kQuitMenuHeight);
    fQuitMenuShown = !fQuitMenuShown;
    return true;
}

void tState_Tactical::mHideQuitMenu()
{
    ControlServices().mUnloadScene(QuitMenuScene());
    fQuitMenuShown = false;
}

// Carries out the chosen answer: 0x10101 quits the program, 0x10102 goes back to game selection,
// 0x10103 aborts the mission, and the rest just close the menu. False is returned only on the
// paths that have called mQuitProgram.
bool tState_Tactical::mQuitMenuAnswer(uint32_t code)
{
    tBattleScreenServices& services = ControlServices();
    switch (code) {
    case 0x10101:
        SetPaused(false);
        mHideQuitMenu();
        // This reads the game type, as mHideQuitMenu does, so both come before the session is
        // closed.
        if (IsCampaignGame(services.mGetGameType()))
            services.mCloseCampaignPanels();
        services.mCloseSession();
        services.mQuitProgram();
        return false;
    case 0x10102:
        // During film playback there is no session to wind up by this answer; the queued leave
        // command takes over and the steps below are skipped.
        if (fFilmPlayback) {
            QueueCode(kLeaveBattle);
            return true;
        }
        if (IsLocalGame())
            ResumeAll();
        fQuitMenuShown = false;
        // With the lobby flag set there is no selection screen to return to: the session is closed
        // and the program ends.
        if (services.mGetLobbyFlag()) {
            services.mCloseSession();
            services.mQuitProgram();
            return false;
        }
        fNextState = "SelectGame";
        fFilmPlayback = false;
        // From here on the campaign test fails and FollowUpState would give SelectGame, in line
        // with the state just chosen.
        services.mSetGameType(0);
        CloseBattleSession();
        return true;
    case 0x10103: {
        if (fFilmPlayback) {
            QueueCode(kLeaveBattle);
            return true;
        }
        ResumeAll();
        mHideQuitMenu();
        // A close time of 0 means that none is set. A second abort therefore neither posts the
        // script event again nor pushes the running close back.
        if (fCloseTime != 0.0)
            return true;
        const int32_t local = services.mGetLocalPlayerId();
        // The first value is the player ID less one, so player 1 is sent as 0.
        services.mPostScriptEvent(
            kAbortScriptEvent,
            {local - 1, services.mGetPlayerValue(local), services.mIsLocalPlayerHost() ? 1 : 0, 0, 0},
            {0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        // The battle is not left at once: the close falls due three seconds after the script event
        // was posted.
        fCloseTime = services.mRealTimeMicros() + kAbortCloseMicros;
        return true;
    }
    default:
        mHideQuitMenu();
        if (IsLocalGame())
            SetPaused(false);
        return true;
    }
}

// Shows the closing notice and queues the end message for the local queue. It does not change
// state itself, which is why callers set fNextState beforehand.
void tState_Tactical::CloseBattleSession()
{
    tBattleScreenServices& services = ControlServices();
    const uint32_t yellow = kOpaqueYellow;
    services.mShowText(services.mLookupUIString("CloseSession", 0), &yellow);
    services.mQueueMessage({tNetMsgId::kEndGame, -1, 0.0, {}, tBattleNetMessage::kLocalQueue});
}

// Works out the follow-up while the session, game type and film state can still be read, and only
// then begins to leave and drops the session. Both next states get the same name, so the choice
// between them makes no difference here.
bool tState_Tactical::mLeaveBattle()
{
    tBattleScreenServices& services = ControlServices();
    const char* name = FollowUpState(services.mIsNetworkGame(), services.mGetGameType(),
                                     services.mGetFilmState() == kFilmPlaying, tGameStateMgr::GetStackedStateName());
    fNextState = name;
    fAlternativeNextState = name;
    BeginLeave();
    services.mLeaveSession();
    return false;
}

// Schedules the close of a finished mission. With followUp false the next states stay as they
// were; with it true they are replaced even if a close is already scheduled.
bool tState_Tactical::HandleMissionEnd(const tGameEvent&, double delaySeconds, bool followUp)
{
    tBattleScreenServices& services = ControlServices();
    // Seconds become microseconds, so 2.5 gives 2500000. Negative, infinite and NaN delays count
    // as 0, which keeps the close time a finite number.
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0.0 ? delaySeconds * kMicrosPerSecond : 0.0;
    if (followUp) {
        if (services.mIsNetworkGame()) {
            // This path ends the program at once, so neither a close time nor the mission-over
            // notice follows.
            if (services.mGetLobbyFlag()) {
                services.mCloseSession();
                services.mQuitProgram();
                return false;
            }
            fNextState = "SelectGame";
        } else {
            fNextState = "EndCampaign";
            fAlternativeNextState = "EndCampaign";
        }
    }
    // The first close time stands: a mission end that arrives during the three seconds of an abort
    // does not move it.
    if (fCloseTime == 0.0)
        fCloseTime = services.mRealTimeMicros() + delay;
    services.mMissionOverNotice();
    return true;
}

void tState_Tactical::mGameSpeed(int32_t step)
{
    tBattleScreenServices& services = ControlServices();
    if (!IsLocalGame())
        return;
    // The sign runs against the name: a step below 1 raises the speed, and 1 or more lowers it.
    // Command 0x1001A passes -1 and so speeds the game up.
    const bool raising = step < 1;
    const auto nextLevel = [&] { return services.mGetSpeedLevel() + (raising ? 1 : -1); };
    if (services.mGetSessionState() != 0) {
        if (services.mGetFilmState() == kFilmPlaying) {
            // A film has no levels; its playback rate moves by 0.1 per command.
            services.mSetPlaybackRate(services.mGetPlaybackRate() + (raising ? kSpeedStep : -kSpeedStep));
            return;
        }
        const int32_t wanted = nextLevel();
        const int32_t level = std::clamp(wanted, kLowestSpeedLevel, kHighestSpeedLevel);
        // The two differ only when the step ran past an end. Raising from 11 wants 12 and is held
        // at 11, so no text appears; raising from 5 gives 6 and shows "+1: " and the new level
        // between the two looked-up strings.
        if (level == wanted) {
            const std::string text = Narrow(services.mLookupUIString("HUDText", 2)) + (raising ? "+" : "-") +
                                     "1: " + Narrow(services.mLookupUIString("HUDText", 3)) + std::to_string(level);
            const uint32_t red = kOpaqueRed;
            services.mShowText(tString(text.c_str()), &red);
        }
        // The level travels as a float packed into an integer message field.
        services.mQueueMessage({tNetMsgId::kSetGameSpeed, -1, 0.0, {FloatField(static_cast<float>(level))}});
        services.mRefreshSpeedDisplay();
    }
    services.mSetSpeedLevel(std::clamp(nextLevel(), kLowestSpeedLevel, kHighestSpeedLevel));
    services.mRefreshSpeedDisplay();
}

// Each argument is a direction, not an amount. Both values go out in one message, so a direction
// of 0 sends the current value again: turn 1 and fire 0 at a scale of 1.0 send 1.1 and the
// unchanged rate.
void tState_Tactical::mTurnAndFireSpeed(int32_t turn, int32_t fire)
{
    tBattleScreenServices& services = ControlServices();
    if (services.mGetSessionState() == 0)
        return;
    const float scale = services.mGetTimeScale() + SpeedStepOf(turn);
    const float rate = services.mGetClockRate() + SpeedStepOf(fire);
    services.mQueueMessage({tNetMsgId::kSetTurnAndFireSpeed, -1, 0.0, {FloatField(scale), FloatField(rate)}});
    services.mRefreshSpeedDisplay();
}

void tState_Tactical::mToggleFleetBar()
{
    if (!fInterface)
        return;
    const bool kept = !fInterface->IsFleetPanelKept();
    fInterface->SetFleetPanelKept(kept);
    // Read before anything is queued, so that it names the panel in use before this toggle.
    const uint32_t last = fInterface->GetLastPanelCommand();
    if (kept)
        QueueCode(kFleetPanelCommand);
    // Queued after the fleet panel's command, so the former panel's command is handled last. When
    // the bar is switched off and the last command was the fleet panel's own, nothing is queued,
    // as that would call it up again.
    if (kept || last != kFleetPanelCommand)
        QueueCode(last);
}

void tState_Tactical::mFilterSet(uint32_t code, uint32_t parameter)
{
    tShipFilterLists& lists = ShipFilterLists();
    // Any code but the class and race ones means the hull list; the caller passes just the three
    // filter codes.
    const tDropListData& list = code == tShipFilterLists::kClassCommand  ? lists.ClassList()
                                : code == tShipFilterLists::kRaceCommand ? lists.RaceList()
                                                                         : lists.HullList();
    // An entry the list does not hold is no selection.
    if (parameter < static_cast<uint32_t>(std::max(list.GetEntryCount(), 0)))
        lists.ApplyCommand(static_cast<int32_t>(code), static_cast<int32_t>(parameter));
}

// Code 0x10005 starts from an empty text with team chat off. The other two leave the text alone
// and turn team chat on when Control is held.
void tState_Tactical::mChatCommand(uint32_t code)
{
    if (code == 0x10005 && fInterface) {
        fInterface->SetChatText(tString(""));
        fInterface->SetTeamChat(false);
    }
    // The flag is flipped, not set, by each of the three chat codes, so an unpaired command leaves
    // it reversed.
    if (tKeyBindings* keys = GetBattleKeyMap())
        keys->ToggleFlag();
    if (code != 0x10005 && tGameStateMgr::IsControlDown() && fInterface)
        fInterface->SetTeamChat(true);
}

// Sends each command code to its handler. Unknown codes also return true; false can come only from
// a quit menu answer that ends the program.
bool tState_Tactical::HandleGameControlCommand(const tGameEvent& event)
{
    const uint32_t code = event.fType;
    // Eleven codes, 0x1014F to 0x10159, map in order to cues 46 to 56, so 0x10151 plays cue 48.
    // The next code, 0x1015A, is the fleet bar's, so the range cannot grow.
    if (code >= kFirstTaunt && code < kFirstTaunt + 11) {
        Taunt(kFirstTauntCue + static_cast<int32_t>(code - kFirstTaunt));
        return true;
    }
    switch (code) {
    case 0x10007:
    case 0x10008:
    case 0x10009:
    case 0x1000A:
    case 0x1000B:
    case 0x1000C:
        CameraInput(code);
        return true;
    case 0x10030:
        SelectCamera(static_cast<int32_t>(event.fData[0]));
        return true;
    case 0x1002C:
    case 0x1002E:
    case 0x1002F:
        SetMouseMode(code == 0x1002C ? 2 : code == 0x1002E ? 3 : 4);
        ControlServices().mSelectCursorSet("test");
        return true;
    case 0x1002D:
        // The transport command is a switch: given again in transport mode, it restores the normal
        // mode and the cursor of the player's race.
        if (GetMouseMode() != kMouseModeTransport) {
            SetMouseMode(kMouseModeTransport);
            ControlServices().mSelectCursorSet("TransOK");
        } else {
            SetMouseMode(kMouseModeNormal);
            ControlServices().mShowStandardCursor(ControlServices().mGetPlayerRace());
        }
        return true;
    case 0x1014C:
    case 0x1014D:
    case 0x1014E: {
        const int32_t mode = static_cast<int32_t>(code - 0x1014C);
        SetHudMode(mode);
        // Modes 0 and 1 are their own display level, but mode 2 is shown at level 3.
        ControlServices().mSetHudDisplayLevel(mode == 2 ? 3 : mode);
        return true;
    }
    case 0x10004:
    case 0x10005:
    case 0x10006:
        mChatCommand(code);
        return true;
    case tShipFilterLists::kClassCommand:
    case tShipFilterLists::kRaceCommand:
    case tShipFilterLists::kHullCommand:
        mFilterSet(code, event.fData[0]);
        return true;
    case 0x1015A:
        mToggleFleetBar();
        return true;
    case 0x1015C:
        SaveRedAlertPreset();
        return true;
    case 0x1014A:
    case 0x1014B: {
        // The parameter is a signed count held in an unsigned word. Going through int32_t first
        // turns 0xFFFFFFFF into -1; a direct conversion would give over four billion.
        const float times = static_cast<float>(static_cast<int32_t>(event.fData[0]));
        ScaleTargetModel((code == 0x1014A ? -kTargetModelScaleStep : kTargetModelScaleStep) * times);
        return true;
    }
    case 0x10003:
        // The next state is chosen before the end message is queued, as CloseBattleSession does
        // not set one.
        fNextState = "RunCampaign";
        ControlServices().mRestoreSavedFleet();
        CloseBattleSession();
        return true;
    case 0x10101:
    case 0x10102:
    case 0x10103:
    case 0x10104:
        return mQuitMenuAnswer(code);
    case 0x1001A:
    case 0x1001B:
        mGameSpeed(code == 0x1001A ? -1 : 1);
        return true;
    case 0x1001C:
    case 0x1001D:
    case 0x1001E:
    case 0x1001F: {
        // Pairs of turn and fire direction: the first two codes lower and raise the turn speed,
        // the last two the fire speed. The case labels keep the index within 0 to 3, so a new code
        // here needs a new row.
        static constexpr std::array<std::array<int32_t, 2>, 4> kSteps = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
        const std::array<int32_t, 2>& steps = kSteps[code - 0x1001C];
        mTurnAndFireSpeed(steps[0], steps[1]);
        return true;
    }
    default:
        return true;
    }
}

}  // namespace tState_Namespace_Tactical
