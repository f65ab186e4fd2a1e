#pragma once
// The battle screen "tactical": the game state in which every battle is fought and
// watched. Enter builds the screen (viewport, interface, colours, music, bindings); each
// Update finishes the battle's start, keeps the per-frame links between the player's
// ship and the controls and drains the event ring, handling each battle command or
// passing it to the battle interface; Exit tears the screen down. Leaving the battle
// runs its sound steps on the frame clock (the state stays current meanwhile) before the
// switch. One global object; main thread only.
#include "app/GameState.h"
#include "battle/screen/BattleHudText.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/BattleSoundWorld.h"
#include "battle/screen/EntityParamEditor.h"
#include "battle/screen/TacticalInputFilter.h"
#include "battle/screen/TacticalRecords.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/TacticalSubStates.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tState_Namespace_Tactical {

// Sees every event the Update dispatches (after the quit-menu filter) and the pause depth
// of the state manager then; null in the game.
class tDispatchObserver {
public:
    virtual ~tDispatchObserver() = default;
    virtual void mDispatched(const tGameEvent& event, int32_t pauseDepth) = 0;
};

// The screen that follows the battle: a local skirmish or tutorial (game types 1 and 3)
// ends in its debriefing "EndSkirmish"; a campaign's (game types 1 to 5) continues it; a
// film in a local game returns to the stacked screen that started it (the film room
// when none is named); otherwise the main menu.
const char* FollowUpState(bool network, int32_t gameType, bool film, const char* stacked);

class tState_Tactical : public tGameState {
public:
    static constexpr int32_t kModelCount = 11;
    static constexpr uint32_t kAlertControl = 0x1009B;
    static constexpr uint32_t kDeselect = 0x10019;
    static constexpr uint32_t kLeaveBattle = 0x105;
    static constexpr uint32_t kPauseToggle = 0x106;
    static constexpr int32_t kLeaveSound = 28;
    static constexpr double kLeaveWaitMicros = 5000.0 * 1000.0;
    static constexpr double kFadeMilliseconds = 100.0;
    static constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
    static constexpr uint32_t kOpaqueYellow = 0xFFFFFF00u;
    static constexpr int32_t kMouseModeNormal = 0;
    static constexpr int32_t kChangeHostMessage = 54;
    static constexpr float kStarRadius = 500.0f;
    static constexpr int32_t kStarCount = 1000;

    // The stages of leaving the battle.
    enum class tLeave : uint8_t { kNone, kWaitBeforeFade, kFading, kSwitching, kDone };

    tState_Tactical();
    ~tState_Tactical() override;

    static tState_Tactical& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return "tactical"; }
    const tControlTableEntry* GetControlCommandTable() const override;
    void FilterKeyDown(tGameEvent& event) override;
    void FilterMouse(tGameEvent& event) override;
    // The 3D pass: the view set-up, the scene, the viewport again on a new view.
    void PreRender(tView3D* view) override;
    void Render3D(tView3D* view) override;
    void OnViewAttached(tView3D* view) override;
    // The 2D overlay on the frame surface (StateTacticalOverlay.cpp); a changed view has
    // the marker sheet loaded again.
    void DrawOverlay(tGLSurface* surface) override;
    void OnViewChanged(tGLSurface* surface) override;
    // The viewport layout (false: refused, nothing changed).
    bool SetViewRect(const tWindowRect& rect);
    tTacticalRenderPass& mRender() { return fRender; }

    // Program-wide values of the screen.
    static std::array<uint8_t, 4> GetHudColourA();
    static std::array<uint8_t, 4> GetHudColourB();
    static int32_t GetHudMode();
    static void SetHudMode(int32_t mode);
    static bool IsGridShown();
    static void SetGridVisible(bool shown);
    static void HideGrid();
    static bool IsPurrletMission();
    static std::array<float, 3> GetGridColour();
    static t3DVisual* GetModel(int32_t index);

    // The point of the battle plane (z 0) under the window point: false outside the
    // viewport, without a look point or pick line, or for a line that does not meet the
    // plane at a finite point.
    bool ScreenToBattlePlane(int32_t x, int32_t y, tVector3& point);
    const tScreenRectEntry* GetHoveredEntityRecord() const;
    const tScreenRectEntry* GetHoveredMarkerRecord() const;
    bool IsHoverValid() const { return fHoverValid; }
    const tVector3& GetHoverPoint() const { return fHoverPoint; }
    bool IsQuitMenuShown() const { return fQuitMenuShown; }
    void SetQuitMenuShown(bool shown) { fQuitMenuShown = shown; }
    bool IsQuitMenuArmed() const { return fQuitMenuArmed; }
    void SetQuitMenuArmed(bool armed) { fQuitMenuArmed = armed; }
    tView3D* GetBattleView() const;
    static int32_t GetMousePositionX();
    static int32_t GetMousePositionY();
    static bool IsShiftDown();
    static void SetPaused(bool paused);
    void SetAlertShown(int32_t level) { fAlertShown = level; }
    int32_t GetAlertShown() const { return fAlertShown; }

    // The render pass's lists of drawn entity rectangles and of marker rectangles.
    tScreenRectList& mEntityRects() { return fRender.fLists.fScreenRects; }
    tScreenRectList& mMarkerRects() { return fRender.fLists.fMarkerRects; }

    const tWindowRect& GetViewport() const { return fViewport; }
    bool IsActive() const { return fActive; }
    int32_t GetFramesBeforeStart() const { return fFramesBeforeStart; }
    const std::string& GetNextState() const { return fNextState; }
    void SetNextState(const std::string& name) { fNextState = name; }
    void SetAlternativeNextState(const std::string& name) { fAlternativeNextState = name; }
    bool IsFilmPlayback() const { return fFilmPlayback; }
    int32_t GetMouseMode() const { return fInputFilter.mGetMouseMode(); }
    void SetMouseMode(int32_t mode) { fInputFilter.mSetMouseMode(mode); }
    double GetCloseTime() const { return fCloseTime; }
    void SetCloseTime(double micros) { fCloseTime = micros; }
    tTacticalSubStateMan& mSubStates() { return fSubStates; }
    tTacticalInterface* mInterface() const { return fInterface.get(); }
    tLeave GetLeaveStage() const { return fLeave; }
    void SetDispatchObserver(tDispatchObserver* observer) { fObserver = observer; }
    // How often the ship-list filter was reset (Enter does it once).
    int32_t GetFilterResetCount() const { return fFilterResets; }

    // Dispatches one event as the Update's drain does; false when the handler left the
    // Update (the events behind it stay queued).
    bool Dispatch(const tGameEvent& event);
    // Leaves the battle toward the next state: the sound steps run on the following
    // frames, then the switch.
    void BeginLeave();
    // Closes the network session at the end of a battle.
    void CloseBattleSession();
    // The ship's alert level as the alert commands and the alert radio set it.
    void ApplyAlert(int32_t level);

    // Entry points of the handlers of the battle commands; each answers false when it
    // left the Update.
    bool HandleOrderCommand(const tGameEvent& event);
    bool HandleGameControlCommand(const tGameEvent& event);
    bool HandleEntityParamCommand(const tGameEvent& event);
    bool HandleTargetingCommand(const tGameEvent& event);
    bool HandleQuitMenuToggle(const tGameEvent& event);
    bool HandleMissionEnd(const tGameEvent& event, double delaySeconds, bool followUp);

    // Targeting: cycling in a direction (0 clears the target) by kind, the nearest of a
    // kind and the entity under the mouse; each change is a select-target message.
    void SelectTarget(int32_t direction, int32_t kind);
    void SelectNearest(int32_t kind);
    void PickEntity();
    // The player takes over ship index of the fleet (false: the Update is left, when the
    // entry names no ship or the player's own); the targeted ship of the own team.
    // The new ship without a target is given the former one as target.
    bool CommandFleetShip(int32_t index);
    void QuickJump();
    // The cameras follow the next ship of the list after the followed one (the first
    // ship once the followed one is gone or the list ends); the first ship that is no
    // planet, setting the program-wide observer flag.
    void FollowNextObservedShip();
    void FollowFirstShip();
    static bool IsObserver();
    static void SetObserver(bool observer);
    // The entity bound to the parameter editor by a pick (-1: none).
    int32_t GetEditorEntityId() const { return fEditorEntityId; }
    // The editor's holder while the screen is entered (null otherwise).
    tEntityParamHolder* GetEntityParamHolder() const { return fParamHolder.get(); }
    int32_t GetRememberedTarget(int32_t slot) const
    {
        return slot >= 0 && slot < 4 ? fRememberedTargets[static_cast<size_t>(slot)] : -1;
    }

    // Program start state again (tests).
    void mResetForTesting();

private:
    bool mStartUpDone();
    std::string mViewportSceneName() const;
    void mFilterReset();
    void mUpdateHover();
    void mNetworkNotices();
    void mAlertLink();
    void mTargetVisibility();
    // False when a handler left the Update.
    bool mDrainEvents();
    void mStepLeave();
    void mPassToInterface(const tGameEvent& event);
    // The ship orders' own steps (ShipOrderCommands.cpp).
    void mSetAlertShown(int32_t level);
    void mAlertCommand(uint32_t code);
    void mSpeedStep(float step);
    void mToggleCloak();
    // Binds the entity to the parameter editor.
    void mBindEditor(int32_t id);
    // The game control's own steps (GameControlCommands.cpp); false when the Update was
    // left.
    void mHideQuitMenu();
    bool mQuitMenuAnswer(uint32_t code);
    bool mLeaveBattle();
    void mGameSpeed(int32_t step);
    void mTurnAndFireSpeed(int32_t turn, int32_t fire);
    void mToggleFleetBar();
    void mChatCommand(uint32_t code);
    void mFilterSet(uint32_t code, uint32_t parameter);
    void mFilterKeyThroughBindings(tGameEvent& event);
    void mFilterMouseThroughModes(tGameEvent& event);

    // What the key and mouse filters take of this state, its services and the world.
    class tInputState : public tTacticalInputState {
    public:
        explicit tInputState(tState_Tactical& state) : fState(state) {}
        bool IsBattleRunning() const override;
        // The state offers events to its sub-state before the filters see them.
        bool HasCurrentSubState() const override { return true; }
        bool SubStateHandlesKey(tGameEvent&) override { return false; }
        bool SubStateHandlesMouse(tGameEvent&) override { return false; }
        tRect GetViewRect() const override;
        std::optional<tVector3> ScreenToBattlePlane(int32_t x, int32_t y) override;
        bool HasPlayerShip() const override;
        float SurfaceDistanceToPoint(const tVector3& point) const override;
        bool IsTransporterReady() const override;
        std::optional<int32_t> WeaponsOfficerItemCount() const override;
        void ShowStandardCursor() override;
        void ShowNamedCursor(const char* name) override;
        double NowMicroseconds() const override;

    private:
        tState_Tactical& fState;
    };

    tWindowRect fViewport;
    // Set on the sound manager from Enter to Exit.
    tBattleSoundWorld fSoundWorld{[this] { return fViewport; }};
    // What the world's ships show their player, into the upper message log.
    tBattleHudText fHudText;
    std::unique_ptr<tTacticalInterface> fInterface;
    tVector3 fHoverPoint{0.0f, 0.0f, 0.0f};
    bool fHoverValid = false;
    tScreenRectEntry fHoveredEntity;
    tScreenRectEntry fHoveredMarker;
    tTacticalRenderPass fRender;
    double fCloseTime = 0.0;
    std::string fNextState = "SelectGame";
    std::string fAlternativeNextState;
    tInputState fInputState{*this};
    tTacticalInputFilter fInputFilter{fInputState};
    bool fQuitMenuArmed = false;
    tTacticalSubStateMan fSubStates;
    bool fFilmPlayback = false;
    int32_t fReferenceShipId = -1;
    int32_t fFramesBeforeStart = 2;
    bool fActive = false;
    bool fOverlayState = false;
    bool fQuitMenuShown = false;
    // Seconds of the real-time clock before which speed steps and cloak toggles wait.
    double fSpeedRepeatTime = 0.0;
    double fCloakRepeatTime = 0.0;
    // The hidden target a de-select was queued for (none: kNoDeselectedTarget).
    static constexpr int32_t kNoDeselectedTarget = INT32_MIN;
    int32_t fDeselectedTarget = kNoDeselectedTarget;
    std::array<int32_t, 4> fRememberedTargets = {-1, -1, -1, -1};
    int32_t fEditorEntityId = -1;
    std::unique_ptr<tEntityParamHolder> fParamHolder;
    int32_t fAlertShown = 0;
    tLeave fLeave = tLeave::kNone;
    double fLeaveStart = 0.0;
    double fFadeStart = 0.0;
    bool fEntered = false;
    tDispatchObserver* fObserver = nullptr;
    int32_t fFilterResets = 0;
    tWindowRect fViewportAtExit;
};

}  // namespace tState_Namespace_Tactical
