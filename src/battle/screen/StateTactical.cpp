/*
 * Runs the battle as one game state: Enter builds the screen, Update advances it frame by frame,
 * and Exit takes it down. A frame first steps a leave in progress, then waits for start-up, then
 * polls held keys, picks what lies under the mouse, handles network notices and drains the event
 * queue through Dispatch, which routes a code to a handler or to the interface. Raw keys and mouse
 * events arrive separately through the Filter methods, where the current sub-state gets the first
 * try. Shared colours, models and flags live in gValues, outside the state object. Leaving is a
 * timed sequence kept in fLeave, and Exit reads it to decide which sound steps are still owed.
 */
#include "battle/screen/StateTactical.h"

#include "Vantor/UI/Text/FontFiles.h"
#include "app/GameStateMgr.h"
#include "battle/screen/BattleBindings.h"
#include "battle/screen/BattleCommandTables.h"
#include "battle/screen/BattleKeyBindings.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/PlayerShipQueries.h"
#include "battle/screen/TacticalRaceTables.h"
#include "battle/screen/TacticalRenderServices.h"
#include "battle/screen/TacticalTargeting.h"
#include "common/Thread/ThreadPool.h"
#include "entity/core/EntityMgr.h"
#include "sound/MusicDirector.h"
#include "sound/SndMgr.h"
#include "sound/VoiceManager.h"
#include "ui/ShipFilterLists.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tState_Namespace_Tactical {
namespace {

// The position in this table is the index GetModel takes, because mStartUpDone stores the visual
// of entry i in slot i. Reordering changes which model an index gives, and a list shorter than
// kModelCount would still compile with null paths at its end.
constexpr const char* kModelFiles[tState_Tactical::kModelCount] = {
    "assets/models/xmn/xmn.mod", "assets/models/xwp/xwp.mod", "assets/models/xsh/xsh.mod", "assets/models/hft/hft.mod",
    "assets/models/fft/fft.mod", "assets/models/kft/kft.mod", "assets/models/rft/rft.mod", "assets/models/gft/gft.mod",
    "assets/models/lft/lft.mod", "assets/models/ift/ift.mod", "assets/models/zft/zft.mod"};

// The program-wide values of the screen.
struct tScreenValues {
    // A null slot means not loaded. A slot survives Exit when mReleaseModelVisual returns false,
    // and the next start-up then keeps that visual instead of creating another.
    std::array<t3DVisual*, tState_Tactical::kModelCount> fModels{};
    std::array<uint8_t, 4> fHudColourA = {255, 255, 255, 255};
    std::array<uint8_t, 4> fHudColourB = {255, 255, 255, 255};
    std::array<float, 3> fGridColour = {0.2f, 0.2f, 0.2f};
    // Enter sets neither this nor fGridShown, so a choice made in one battle carries into the next
    // unless a caller changes it.
    int32_t fHudMode = 1;
    bool fGridShown = true;
    bool fPurrletMission = false;
};

tScreenValues gValues;

tState_Tactical gTactical;

tBattleScreenServices& Services()
{
    return BattleScreenServices();
}

// Rectangles that do not meet give an empty result rather than a negative size. For {0, 0, 100,
// 100} and {150, 20, 300, 80} the right edge is first 100, left of the left edge 150, and is
// raised to 150, so the result is {150, 20, 150, 80}.
tWindowRect Intersect(const tWindowRect& a, const tWindowRect& b)
{
    tWindowRect out{std::max(a.fLeft, b.fLeft), std::max(a.fTop, b.fTop), std::min(a.fRight, b.fRight),
                    std::min(a.fBottom, b.fBottom)};
    out.fRight = std::max(out.fRight, out.fLeft);
    out.fBottom = std::max(out.fBottom, out.fTop);
    return out;
}

tGLRect GLRect(const tWindowRect& rect)
{
    return {rect.fLeft, rect.fTop, rect.fRight, rect.fBottom};
}

void StopMusic()
{
    SndMgr()->mFadeMusic(0.0, true);
}

}  // namespace

tState_Tactical::tState_Tactical() = default;

tState_Tactical::~tState_Tactical() = default;

tState_Tactical& tState_Tactical::Instance()
{
    return gTactical;
}

const tControlTableEntry* tState_Tactical::GetControlCommandTable() const
{
    return ControlCommandTable();
}

std::array<uint8_t, 4> tState_Tactical::GetHudColourA()
{
    return gValues.fHudColourA;
}
std::array<uint8_t, 4> tState_Tactical::GetHudColourB()
{
    return gValues.fHudColourB;
}
int32_t tState_Tactical::GetHudMode()
{
    return gValues.fHudMode;
}
void tState_Tactical::SetHudMode(int32_t mode)
{
    gValues.fHudMode = mode;
}
bool tState_Tactical::IsGridShown()
{
    return gValues.fGridShown;
}
void tState_Tactical::SetGridVisible(bool shown)
{
    gValues.fGridShown = shown;
}
void tState_Tactical::HideGrid()
{
    gValues.fGridShown = false;
}
bool tState_Tactical::IsPurrletMission()
{
    return gValues.fPurrletMission;
}
std::array<float, 3> tState_Tactical::GetGridColour()
{
    return gValues.fGridColour;
}

// Gives null for an index outside 0 to kModelCount - 1 and also for a slot not loaded yet, so
// callers have to test the result in both cases.
t3DVisual* tState_Tactical::GetModel(int32_t index)
{
    return index >= 0 && index < kModelCount ? gValues.fModels[static_cast<size_t>(index)] : nullptr;
}

tView3D* tState_Tactical::GetBattleView() const
{
    return tGameStateMgr::GetLastViewArgument();
}
int32_t tState_Tactical::GetMousePositionX()
{
    return tGameStateMgr::GetMousePositionX();
}
int32_t tState_Tactical::GetMousePositionY()
{
    return tGameStateMgr::GetMousePositionY();
}
bool tState_Tactical::IsShiftDown()
{
    return tGameStateMgr::IsShiftDown();
}
void tState_Tactical::SetPaused(bool paused)
{
    tGameStateMgr::SetPaused(paused);
}

// Sets up one battle but does not start it: fActive stays false at the end, so the following
// Updates go through mStartUpDone first.
bool tState_Tactical::Enter()
{
    tBattleScreenServices& services = Services();
    const int32_t race = services.mGetPlayerRace();
    const tRaceRow& row = RaceRow(race);
    tThreadPool::Instance()->SetOption(0);
    fReferenceShipId = -1;
    // Update does nothing but step the leave while this is not kNone, so a new battle has to begin
    // with it cleared.
    fLeave = tLeave::kNone;
    fSubStates.ForceSubState("Standard");
    services.mSelectUIFont(race);
    services.mBindGoalIndicators();
    RegisterBattleBindings();
    mFilterReset();
    fInterface = services.mCreateInterface(*this);
    fInterface->LoadLayout();
    fParamHolder = std::make_unique<tEntityParamHolder>();
    fRender.fStars.Build(kStarRadius, kStarCount);

    // The grid colour is kept twice, here for GetGridColour and in fRender.fGrid for drawing. Both
    // have to change together.
    gValues.fGridColour = row.fGrid;
    fRender.fGrid.SetColor(row.fGrid[0], row.fGrid[1], row.fGrid[2]);
    gValues.fHudColourA = HudColourBytes(row.fHudA);
    gValues.fHudColourB = HudColourBytes(row.fHudB);
    services.mSetLayoutParameter(row.fLayoutParameter);

    // The width is part of the layout object's name: at 1024 pixels the lookup below is for
    // "t%viewport1024". Without such an object the whole window viewport is used.
    const std::string width = std::to_string(services.mGetScreenWidth());
    if (tWindowRect view; services.mGetViewport(view)) {
        fViewport = view;
        tWindowRect object;
        if (!services.mGetSceneObjectRect("t%viewport" + width, object))
            object = fViewport;
        fViewport = Intersect(object, fViewport);
        // Both render rectangles get the clipped area before SetViewRect runs, since that call
        // copies fRender.fViewport back on success. If it refuses, fViewport keeps the clipped
        // value.
        fRender.fFullArea = GLRect(fViewport);
        fRender.fViewport = fRender.fFullArea;
        SetViewRect(fViewport);
    }

    services.mCamera().Reset(2);
    SndMgr()->mSetWorld(&fSoundWorld);
    fHudText.Bind(services.mEntities());
    MusicDirectorStart();
    SndMgr()->mPlayMusic(row.fMusic);

    // Zero stands for no pending close. Any other value is a point on the mRealTimeMicros clock
    // that Update compares against.
    fCloseTime = 0.0;
    fQuitMenuArmed = false;
    fNextState = "SelectGame";
    fInputFilter.mSetMouseMode(kMouseModeNormal);
    // Remembered at entry, because mStepLeave needs it later to choose between the two next-state
    // names.
    fFilmPlayback = services.mGetFilmState() == 2;

    // This scene covers the view until mStartUpDone hides it, or until Exit does if the battle is
    // left earlier.
    services.mShowScene(mViewportSceneName());

    fActive = false;
    fOverlayState = false;
    // With 2, the first start-up pass loads the models and counts down to 1, and the second
    // reaches 0 and lifts the cover. The loading therefore happens while the cover is up.
    fFramesBeforeStart = 2;
    // The flag hangs on the exact title text, so a changed title turns it off.
    gValues.fPurrletMission = services.mGetMissionTitle() == "Pass the Purrlets";
    fEntered = true;
    return true;
}

// The name is built again at each call, for example "G_ViewportScene_800" with a non-zero
// character set at width 800. Showing and hiding reach the same scene only while the character set
// and width stay as they were.
std::string tState_Tactical::mViewportSceneName() const
{
    const std::string stem = GetASCIICharacterSet() != 0 ? "G_ViewportScene_" : "ViewportScene_";
    return stem + std::to_string(Services().mGetScreenWidth());
}

void tState_Tactical::mFilterReset()
{
    ++fFilterResets;
    ShipFilterLists().ApplyCommand(tShipFilterLists::kResetCommand, 0);
}

// Returns true once the game runs, and Update goes on in that same frame. Until then it returns
// false, even on the pass that sets fActive itself.
bool tState_Tactical::mStartUpDone()
{
    tBattleScreenServices& services = Services();
    if (!services.mIsGameRunning()) {
        // True on the first pass only, as the counter drops below 2 right after. Slots already
        // filled are skipped.
        if (fFramesBeforeStart >= 2)
            for (int32_t i = 0; i < kModelCount; ++i)
                if (t3DVisual*& model = gValues.fModels[static_cast<size_t>(i)]; model == nullptr)
                    model = services.mCreateModelVisual(kModelFiles[i]);
        // While the game is still not running the counter goes on below zero, so this test for
        // exactly 0 lifts the cover and shows the join text once.
        if (--fFramesBeforeStart == 0) {
            services.mHideScene(mViewportSceneName());
            // A negative id means there is no local player to wait for: the screen becomes active
            // although the game is not running, and the next Update skips this method.
            if (services.mGetLocalPlayerId() < 0) {
                fActive = true;
            } else if (services.mIsNetworkGame()) {
                const uint32_t red = kOpaqueRed;
                services.mShowText(services.mLookupUIString("JoinStatus", 5), &red);
            }
        }
        return false;
    }
    // The counter is 1 or 2 if the game started before the countdown ended, and negative if it
    // started long after. Setting it to 0 tells Exit that the cover needs no more hiding.
    if (fFramesBeforeStart != 0) {
        services.mHideScene(mViewportSceneName());
        fFramesBeforeStart = 0;
    }
    fActive = true;
    return true;
}

void tState_Tactical::Update()
{
    // A battle being left handles no events, hover or mission steps; only the leave sequence
    // moves.
    if (fLeave != tLeave::kNone) {
        mStepLeave();
        return;
    }
    if (!fActive && !mStartUpDone())
        return;
    PollHeldKeyBindings();
    mUpdateHover();
    mNetworkNotices();
    mAlertLink();
    mTargetVisibility();
    // False means a handler asked to stop, so the interface tick and the mission step are left out
    // for this frame.
    if (!mDrainEvents())
        return;
    tBattleScreenServices& services = Services();
    if (fActive) {
        if (fInterface)
            fInterface->Tick();
        services.mMissionFrameStep();
        if (services.mGetFilmState() == 2 && fInterface) {
            fInterface->SlideOut();
            fInterface->LockPanelsOut();
        }
    }
    // Clearing the time afterwards makes the session close once instead of on each later frame.
    if (fCloseTime != 0.0 && services.mRealTimeMicros() > fCloseTime) {
        CloseBattleSession();
        fCloseTime = 0.0;
    }
}

// Starts from empty entries each time, so a hover ends as soon as nothing matches. Entities
// compete by distance to the mouse's point on the battle plane, while markers go by list order.
void tState_Tactical::mUpdateHover()
{
    tBattleScreenServices& services = Services();
    fHoveredEntity = tScreenRectEntry{};
    fHoveredMarker = tScreenRectEntry{};
    fHoverPoint = tVector3(0.0f, 0.0f, 0.0f);
    int32_t x = 0, y = 0;
    services.mGetMousePosition(x, y);
    fHoverValid = ScreenToBattlePlane(x, y, fHoverPoint);
    if (fHoverValid) {
        const int32_t own = services.mGetPlayerShipId();
        // The largest finite float, so that the first candidate at a smaller distance is taken.
        float nearest = 3.4028235e38f;
        for (const tScreenRectEntry& entry : mEntityRects()) {
            tVector3 position;
            // The player's own ship cannot be hovered. A position with a non-finite part is
            // dropped because its distance could not be compared sensibly.
            if (!entry.mContains(x, y) || entry.fEntityId == own ||
                !services.mGetHoverEntity(entry.fEntityId, position) || !position.mIsFinite())
                continue;
            const tVector3 d = position - fHoverPoint;
            // The squared distance orders candidates as the true one would, without a root:
            // offsets 3 and 4 give 25. The hover point has height 0, so an entity's height counts
            // too. On a tie the earlier entry stays.
            const float distance = d.mDot(d);
            if (distance < nearest) {
                nearest = distance;
                fHoveredEntity = entry;
            }
        }
    }
    // Markers need only the screen position, so they are tested even when the mouse has no valid
    // plane point. Where markers overlap, the first in the list wins.
    for (const tScreenRectEntry& entry : mMarkerRects())
        if (entry.mContains(x, y)) {
            fHoveredMarker = entry;
            break;
        }
}

// Each of the three queues is read until it returns 0, so several events waiting in one frame are
// handled together; codes other than the one looked for are discarded.
void tState_Tactical::mNetworkNotices()
{
    tBattleScreenServices& services = Services();
    if (services.mTakeHostChangedFlag()) {
        int32_t player = 0;
        for (int32_t event = services.mPollSessionEvent(player); event != 0;
             event = services.mPollSessionEvent(player)) {
            if (event != 2)
                continue;
            // A missing name costs only the message. The player's ships are removed either way.
            if (tString name; services.mGetPlayerName(player, name))
                services.mShowText(services.mFormatUIString("JoinStatus", 4, "playerName", name), nullptr);
            services.mDestroyHumanFleetShips(player);
        }
    }
    for (int32_t event = services.mPollHostEvent(); event != 0; event = services.mPollHostEvent()) {
        if (event != 3)
            continue;
        // The player list still marks the old host; this machine is the new one.
        const int32_t oldHost = services.mGetHostPlayerId();
        services.mQueueMessage(
            ChangeHostMessage(oldHost, services.mGetLocalPlayerId(), services.mGetPlayerValue(oldHost)));
    }
    for (int32_t event = services.mPollConnectionEvent(); event != 0; event = services.mPollConnectionEvent()) {
        if (event != 5)
            continue;
        const uint32_t yellow = kOpaqueYellow;
        services.mShowText(services.mLookupUIString("ModemStatus", 5), &yellow);
        // Set before the session closes, because mStepLeave later looks up the state by this name.
        fNextState = "ContinueCampaign";
        CloseBattleSession();
    }
}

// Carries the alert control's value over to the ship. Values outside 0 to 2 are ignored, and
// comparing with the current level avoids a new order in every frame.
void tState_Tactical::mAlertLink()
{
    tBattleScreenServices& services = Services();
    if (!services.mHasPlayerShip())
        return;
    const int32_t wanted = services.mGetControlValue(static_cast<int32_t>(kAlertControl));
    if (wanted >= 0 && wanted <= 2 && wanted != services.mGetAlertLevel())
        ApplyAlert(wanted);
}

void tState_Tactical::mTargetVisibility()
{
    tBattleScreenServices& services = Services();
    if (!services.mHasPlayerShip() || services.mGetTargetVisibility() <= 12) {
        // Forgetting the target here allows a second order for the same ship when its value rises
        // above 12 again.
        fDeselectedTarget = kNoDeselectedTarget;
        return;
    }
    // The de-select order runs after its delay: one order for each hidden target.
    tTargetingWorld& world = services.mTargetingWorld();
    const int32_t target = world.TargetOf(world.PlayerShipId());
    if (target == fDeselectedTarget)
        return;
    // Remembered before the next frame's test: if target 7 stays hidden, the first frame stores 7
    // and queues the order, and later frames find 7 and return above.
    fDeselectedTarget = target;
    tGameEvent deselect;
    deselect.fType = kDeselect;
    tGameStateMgr::QueueEvent(deselect);
    services.mShowKey("TargetRange", kOpaqueRed, -1.0f);
}

// Returns false as soon as a handler does, leaving the remaining events in the queue. An empty
// queue gives true.
bool tState_Tactical::mDrainEvents()
{
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        // While the quit menu is armed, 0x10002 is turned into 0x10104, which lies in the accepted
        // range 0x10101 to 0x10106. A code outside the range is consumed without dispatch and ends
        // the drain for this frame; one inside disarms the menu and goes on.
        if (fQuitMenuArmed) {
            if (event.fType == 0x10002)
                event.fType = 0x10104;
            if (event.fType < 0x10101 || event.fType > 0x10106)
                return true;
            fQuitMenuArmed = false;
        }
        // The observer sees the event after the rewrite above and before its handler can change
        // anything.
        if (fObserver != nullptr)
            fObserver->mDispatched(event, tGameStateMgr::PauseDepth());
        if (!Dispatch(event))
            return false;
    }
    return true;
}

// The result tells mDrainEvents whether to go on with the queue. Codes outside the battle command
// range are matched one by one; those inside are first mapped to a case and then to a group, which
// picks the handler.
bool tState_Tactical::Dispatch(const tGameEvent& event)
{
    const uint32_t code = event.fType;
    if (code < kFirstBattleCommand || code > kLastBattleCommand) {
        switch (code) {
        case 0x102:
        case 0x10001:
        case 0x10002:
            return HandleQuitMenuToggle(event);
        case kLeaveBattle:
            return mLeaveBattle();
        case kPauseToggle:
            tGameStateMgr::RequestPauseToggle();
            return true;
        // The four mission-end codes differ in two arguments: 0x206 and 0x207 take a number from
        // fData[0] where the others pass 0.0, and 0x205 and 0x207 pass true. So 0x207 with 5 in
        // fData[0] calls HandleMissionEnd(event, 5.0, true).
        case 0x204:
            return HandleMissionEnd(event, 0.0, false);
        case 0x206:
            return HandleMissionEnd(event, static_cast<double>(event.fData[0]), false);
        case 0x205:
            return HandleMissionEnd(event, 0.0, true);
        case 0x207:
            return HandleMissionEnd(event, static_cast<double>(event.fData[0]), true);
        default:
            mPassToInterface(event);
            return true;
        }
    }
    switch (CaseGroup(CommandCase(code))) {
    case tCommandGroup::kNothing:
        return true;
    case tCommandGroup::kOrders:
        return HandleOrderCommand(event);
    case tCommandGroup::kGameControl:
        return HandleGameControlCommand(event);
    case tCommandGroup::kEntityParams:
        return HandleEntityParamCommand(event);
    case tCommandGroup::kTargeting:
        return HandleTargetingCommand(event);
    case tCommandGroup::kInterface:
        // Leaves the switch for the shared hand-over below, which also catches a group without a
        // case of its own.
        break;
    }
    mPassToInterface(event);
    return true;
}

// The interface exists from Enter to Exit; outside that span the event is dropped.
void tState_Tactical::mPassToInterface(const tGameEvent& event)
{
    if (fInterface)
        fInterface->HandleEvent(event);
}

void tState_Tactical::ApplyAlert(int32_t level)
{
    if (level < 0 || level > 2)
        return;
    Services().mSetAlert(level);
}

bool tState_Tactical::HandleEntityParamCommand(const tGameEvent&)
{
    // The write changes one machine's entity: only in a local game.
    if (fParamHolder && !Services().mIsNetworkGame())
        fParamHolder->Apply();
    return true;
}

void tState_Tactical::mBindEditor(int32_t id)
{
    fEditorEntityId = id;
    if (fParamHolder)
        fParamHolder->SetEntity(id);
}

// A second call during a leave changes nothing, so it cannot restart the wait.
void tState_Tactical::BeginLeave()
{
    if (fLeave != tLeave::kNone)
        return;
    fLeave = tLeave::kWaitBeforeFade;
    fLeaveStart = Services().mRealTimeMicros();
    StopMusic();
}

// Runs once per Update and returns early while a phase has time left. The fade starts after
// kLeaveWaitMicros, and the switch follows once the fade is over.
void tState_Tactical::mStepLeave()
{
    const double now = Services().mRealTimeMicros();
    if (fLeave == tLeave::kWaitBeforeFade) {
        if (now - fLeaveStart < kLeaveWaitMicros)
            return;
        MusicDirectorStop();
        SndMgr()->mFadeOutAll(kFadeMilliseconds, false);
        fFadeStart = now;
        fLeave = tLeave::kFading;
    }
    // The same limit bounds the fade, so a sound manager that keeps reporting a fade cannot hold
    // the screen forever. If no fade is reported, the switch follows in the very frame that
    // started it.
    if (fLeave != tLeave::kFading || (SndMgr()->mIsFading() && now - fFadeStart < kLeaveWaitMicros))
        return;
    SndMgr()->mPlay(kLeaveSound, 0);
    // Marked before the switch so that an Exit run by it finds kSwitching and does not repeat the
    // music stop, fade and leave sound.
    fLeave = tLeave::kSwitching;
    // The alternative name counts only if the battle was entered as a film and the name is not
    // empty.
    const std::string& name = fFilmPlayback && !fAlternativeNextState.empty() ? fAlternativeNextState : fNextState;
    tGameState* next = tGameStateMgr::FindStateByName(name.c_str());
    // A refused switch keeps the battle screen current, and the battle goes on. The
    // screen that pushed the battle is returned to, so that it is not stacked twice.
    if (next == nullptr || !tGameStateMgr::SwitchOrReturnTo(next))
        fLeave = tLeave::kNone;
}

bool tState_Tactical::Exit()
{
    tBattleScreenServices& services = Services();
    const int32_t race = services.mGetPlayerRace();
    // The world's entities go with the battle: what plays from now on is placed nowhere.
    SndMgr()->mSetWorld(nullptr);
    fHudText.Unbind();
    fInputFilter.mSetMouseMode(kMouseModeNormal);
    services.mShowStandardCursor(race);
    // Deletes a visual only when the release call returns true; otherwise the pointer stays in its
    // slot for the next battle.
    for (t3DVisual*& model : gValues.fModels)
        if (model != nullptr && services.mReleaseModelVisual(model)) {
            services.mDeleteModelVisual(model);
            model = nullptr;
        }
    services.mClearLowerText();
    // A switch started elsewhere makes the sound steps without the waits; quitting
    // skips them.
    if (fLeave != tLeave::kSwitching && !tGameStateMgr::IsShuttingDown()) {
        StopMusic();
        MusicDirectorStop();
        SndMgr()->mFadeOutAll(kFadeMilliseconds, false);
        SndMgr()->mPlay(kLeaveSound, 0);
    }
    // Cleared only after the test above, which needs the old value to tell a finished leave
    // sequence from a switch started elsewhere.
    fLeave = tLeave::kNone;
    if (tVoiceManager* voices = VoiceMgr())
        voices->ClearRequests();
    // Saves the current viewport in fViewportAtExit before putting the battle's own back. A battle
    // that never had a viewport of positive width skips both.
    if (fViewport.fRight > fViewport.fLeft && services.mGetViewport(fViewportAtExit))
        services.mSetViewport(fViewport);
    // A battle screen left before its start-up hid the cover (a film's start enters it
    // twice in a row) takes the cover with it: left on the stage, the full-screen scene
    // would keep the battle's last picture around the next screen's scenes.
    if (fFramesBeforeStart > 0) {
        services.mHideScene(mViewportSceneName());
        fFramesBeforeStart = 0;
    }
    services.mResetUIStage();
    fInterface.reset();
    fParamHolder.reset();
    UnregisterBattleBindings();
    services.mSelectCursorSet(RaceRow(race).fCursorSet);
    services.mResumeScripts();
    fEntered = false;
    // Quitting exits this state again: the lobby's quit is made once.
    if (services.mGetLobbyFlag() && !tGameStateMgr::IsShuttingDown()) {
        services.mCloseSession();
        services.mQuitProgram();
    }
    return true;
}

void tState_Tactical::PreRender(tView3D* view)
{
    fRender.PrepareView(view);
}

// The renderer gets copies of the flags and hover entries, so what it draws as hovered is the
// result of the last mUpdateHover.
void tState_Tactical::Render3D(tView3D* view)
{
    tRenderInputs inputs;
    inputs.fHudMode = GetHudMode();
    inputs.fGridShown = IsGridShown();
    inputs.fObserver = IsObserver();
    inputs.fQuitMenuShown = fQuitMenuShown;
    inputs.fHoveredEntity = fHoveredEntity;
    inputs.fHoveredMarker = fHoveredMarker;
    fRender.Render3D(view, inputs);
}

// An empty rectangle in the renderer leaves fViewport as it was, so mouse picking keeps its last
// usable area.
void tState_Tactical::OnViewAttached(tView3D*)
{
    fRender.ReapplyViewRect();
    const tGLRect& view = fRender.fViewport;
    if (!view.mIsEmpty())
        fViewport = {view.fLeft, view.fTop, view.fRight, view.fBottom};
}

// On success fViewport takes the rectangle the renderer holds, not the argument, so picking and
// drawing use the same area. A refusal changes nothing here.
bool tState_Tactical::SetViewRect(const tWindowRect& rect)
{
    if (!fRender.SetViewRect(GLRect(rect)))
        return false;
    const tGLRect& view = fRender.fViewport;
    fViewport = {view.fLeft, view.fTop, view.fRight, view.fBottom};
    return true;
}

// Writes the point only on success; on any false return the caller's value is untouched. It fails
// outside the viewport, without a look point, or when the projector finds no hit.
bool tState_Tactical::ScreenToBattlePlane(int32_t x, int32_t y, tVector3& point)
{
    // Right and bottom edges are exclusive: in a viewport from 0 to 800, x = 799 is inside and x =
    // 800 is not.
    if (x < fViewport.fLeft || x >= fViewport.fRight || y < fViewport.fTop || y >= fViewport.fBottom)
        return false;
    tVector3 look;
    if (!Services().mCamera().GetLookPoint(look))
        return false;
    // The picking plane through the look point under the camera of the last frame drawn.
    tScreenProjector& projector = BattleRenderServices().mProjector();
    // The plane has to be set before ScreenToPlane, which also expects coordinates relative to the
    // viewport: with its corner at (100, 50), the mouse at (140, 90) is passed as (40, 40).
    projector.SetPlane(look, fRender.fFrame.fView);
    tVector3 hit;
    if (!projector.ScreenToPlane(static_cast<float>(x - fViewport.fLeft), static_cast<float>(y - fViewport.fTop), hit))
        return false;
    // The hit lies on the picking plane, so its height is dropped to bring the point onto the
    // battle plane at 0.
    point = tVector3(hit.fX, hit.fY, 0.0f);
    return true;
}

// The pointer leads to a member that mUpdateHover overwrites in each active frame, so callers
// should copy what they want to keep.
const tScreenRectEntry* tState_Tactical::GetHoveredEntityRecord() const
{
    return fHoveredEntity.fEntityId < 0 || fHoveredEntity.mIsEmpty() ? nullptr : &fHoveredEntity;
}

const tScreenRectEntry* tState_Tactical::GetHoveredMarkerRecord() const
{
    return fHoveredMarker.fEntityId < 0 || fHoveredMarker.mIsEmpty() ? nullptr : &fHoveredMarker;
}

// A sub-state that returns true has used the key up, and the bindings do not see it. Before the
// battle is active, or without a sub-state, neither step changes the event.
void tState_Tactical::FilterKeyDown(tGameEvent& event)
{
    tSState* current = fSubStates.GetCurrent();
    if (!fActive || current == nullptr || current->HandleKey(event))
        return;
    mFilterKeyThroughBindings(event);
}

void tState_Tactical::FilterMouse(tGameEvent& event)
{
    tSState* current = fSubStates.GetCurrent();
    if (!fActive || current == nullptr || current->HandleMouse(event))
        return;
    mFilterMouseThroughModes(event);
}

void tState_Tactical::mFilterKeyThroughBindings(tGameEvent& event)
{
    fInputFilter.mFilterKey(event);
}

void tState_Tactical::mFilterMouseThroughModes(tGameEvent& event)
{
    fInputFilter.mFilterMouse(event);
}

// Both tests are needed, since mStartUpDone sets fActive without a running game when there is no
// local player.
bool tState_Tactical::tInputState::IsBattleRunning() const
{
    return fState.fActive && Services().mIsGameRunning();
}

tTacticalInputState::tRect tState_Tactical::tInputState::GetViewRect() const
{
    const tWindowRect& view = fState.fViewport;
    return {view.fLeft, view.fTop, view.fRight, view.fBottom};
}

// Turns the bool and output parameter of the outer method into an optional, so a failed pick
// cannot be mistaken for the point (0, 0, 0).
std::optional<tVector3> tState_Tactical::tInputState::ScreenToBattlePlane(int32_t x, int32_t y)
{
    tVector3 point(0.0f, 0.0f, 0.0f);
    if (!fState.ScreenToBattlePlane(x, y, point))
        return std::nullopt;
    return point;
}

bool tState_Tactical::tInputState::HasPlayerShip() const
{
    // The query object is built for this one call, as in the methods below, so no ship is
    // remembered between calls.
    return tPlayerShipQueries(EntityMgr()).HasPlayerShip();
}

float tState_Tactical::tInputState::SurfaceDistanceToPoint(const tVector3& point) const
{
    return tPlayerShipQueries(EntityMgr()).SurfaceDistanceToPoint(point);
}

bool tState_Tactical::tInputState::IsTransporterReady() const
{
    return tPlayerShipQueries(EntityMgr()).IsTransporterReady();
}

std::optional<int32_t> tState_Tactical::tInputState::WeaponsOfficerItemCount() const
{
    return tPlayerShipQueries(EntityMgr()).WeaponsOfficerItemCount();
}

void tState_Tactical::tInputState::ShowStandardCursor()
{
    Services().mShowStandardCursor(Services().mGetPlayerRace());
}

void tState_Tactical::tInputState::ShowNamedCursor(const char* name)
{
    Services().mSelectCursorSet(name);
}

double tState_Tactical::tInputState::NowMicroseconds() const
{
    return Services().mRealTimeMicros();
}

// Puts the single shared instance back to its starting values without going through Exit. A new
// field that changes during battle needs a line here, or its value carries over from one test to
// the next.
void tState_Tactical::mResetForTesting()
{
    fViewport = {};
    fInterface.reset();
    fHoverPoint = tVector3(0.0f, 0.0f, 0.0f);
    fHoverValid = false;
    fHoveredEntity = {};
    fHoveredMarker = {};
    fRender.fLists.ClearAll();
    fRender.fFullArea = {};
    fRender.fViewport = {};
    fRender.fFrame.fView.mSetIdentity();
    ResetPublishedFrame();
    fCloseTime = 0.0;
    fNextState = "SelectGame";
    fAlternativeNextState.clear();
    fInputFilter.mSetMouseMode(kMouseModeNormal);
    fQuitMenuArmed = false;
    // Without a current sub-state the Filter methods return at once, until Enter forces
    // "Standard".
    fSubStates.SetCurrent(nullptr);
    fFilmPlayback = false;
    fReferenceShipId = -1;
    fFramesBeforeStart = 2;
    fActive = false;
    fOverlayState = false;
    fQuitMenuShown = false;
    fRememberedTargets = {-1, -1, -1, -1};
    fEditorEntityId = -1;
    fParamHolder.reset();
    fSpeedRepeatTime = 0.0;
    fCloakRepeatTime = 0.0;
    fDeselectedTarget = kNoDeselectedTarget;
    SetObserver(false);
    fAlertShown = 0;
    fLeave = tLeave::kNone;
    fEntered = false;
    fFilterResets = 0;
    fObserver = nullptr;
    gValues = tScreenValues{};
}

}  // namespace tState_Namespace_Tactical
