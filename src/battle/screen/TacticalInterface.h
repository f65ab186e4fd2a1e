#pragma once
// The battle interface: loads the screen layout that fits the window, keeps the control
// panel of area 3 (one duty panel at a time), the ship schematics of areas 5 and 7, the
// sliding groups of HUD elements, the high-energy-turn (HET) display, the game-time and
// event-time texts, the self-destruct countdown messages and the chat line. The battle
// screen makes it in Enter, ticks it every frame, hands it the events its own command
// switch does not take and destroys it in Exit. The panels are reached through the panel
// registry only. A default-made interface (no state) is inert until a state is given:
// the battle screen's tests stand other interfaces in for it by deriving. Main thread.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Values/Connector.h"
#include "app/GameEvent.h"
#include "battle/screen/SceneSlider.h"
#include "battle/screen/TargetHudTexts.h"
#include "battle/screen/WindowRect.h"
#include "values/StringValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tState_Namespace_Tactical {

class tState_Tactical;
class tBattlePanel;

class tTacticalInterface {
public:
    static constexpr float kSlideSeconds = 2.0f;
    static constexpr int32_t kHETDistance = 100;
    static constexpr int32_t kPanelWidth = 200;
    static constexpr float kHETThreshold = 0.0001f;
    static constexpr uint32_t kScriptTimerEvent = 0x20;
    static constexpr uint32_t kScriptDeepScanEvent = 0x100;
    static constexpr uint32_t kScriptProbeEvent = 0x400;
    static constexpr int32_t kSelfDestructVoice = 7;
    static constexpr int32_t kSelfDestructSound = 313;
    static constexpr size_t kNameLimit = 127;

    // The six sliding groups, in the order of the slide table.
    enum tSlide : uint8_t { kSpeed, kSystems, kHealth, kCapacitor, kLayout, kHETBackground, kSlideCount };
    // The HUD element names with their size suffix.
    enum tElement : uint8_t {
        kShipSpeed,
        kShipSystems,
        kShipHealth,
        kLumenarCapacitor,
        kTargetHealth,
        kAlert,
        kTimers,
        kArea5Weapons,
        kArea7Weapons,
        kArea7Empty,
        kElementCount
    };

    // The inert stand-in base; the battle screen's interface takes its state.
    tTacticalInterface();
    explicit tTacticalInterface(tState_Tactical* state);
    virtual ~tTacticalInterface();
    tTacticalInterface(const tTacticalInterface&) = delete;
    tTacticalInterface& operator=(const tTacticalInterface&) = delete;

    // Whether the layout is loaded (loads it when it is not).
    virtual bool LoadLayout();
    virtual void HandleEvent(const tGameEvent& event);
    virtual void Tick();
    virtual void SlideOut();
    virtual void SlideIn();
    virtual void ToggleSlide();
    virtual void LockPanelsOut();
    // True when the player has a ship.
    virtual bool SetUpPlayerShip();
    virtual void ShowHETDisplay();
    virtual void HideHETDisplay();
    // Rewrites the size suffix of the HUD element names for the window width and hands
    // the schematics their names.
    virtual void ApplyScreenWidthSuffix(int32_t width);

    // The fleet bar stays while the flag is set; the last panel command shown.
    virtual bool IsFleetPanelKept() const { return fFleetPanelKept; }
    virtual void SetFleetPanelKept(bool kept) { fFleetPanelKept = kept; }
    virtual uint32_t GetLastPanelCommand() const { return fLastPanelCommand; }
    // The chat line: team chat pre-fills "/team "; the line's text.
    virtual void SetTeamChat(bool team) { fTeamChat = team; }
    virtual void SetChatText(const tString& text);
    virtual void SetSchematicsSwapped(bool swapped) { fSchematicsSwapped = swapped; }
    // The area-6 panels: a system panel by its system type and the panel of the ship's
    // selected weapons. A system panel is shown only while the panels are neither
    // sliding nor slid out (slide state 1).
    virtual bool IsSliding() const { return fSliding; }
    virtual int32_t GetSlideState() const { return fSlideState; }
    virtual void ShowArea6Panel(int32_t systemType);
    virtual void ShowArea6MultiPanel();

    // What the screen's probe and tests read.
    const tString& GetLayoutName() const { return fLayoutName; }
    const std::string& GetElementName(tElement element) const { return fElements[element]; }
    int32_t GetHETState() const { return fHETState; }
    int32_t GetSelfDestructShown() const { return fSelfDestructShown; }
    bool IsLayoutLoaded() const { return fLayoutLoaded; }
    bool IsPlayerShipSetUp() const { return fPlayerShipSetUp; }
    bool ArePanelsLockedOut() const { return fPanelsLockedOut; }
    bool IsChatShown() const { return fChatShown; }
    const tValueI<tString>& GameTimeText() const { return fGameTimeText; }
    const tValueI<tString>& EventTimeText() const { return fEventTimeText; }
    const tValueI<tString>& ChatText() const { return fChatText; }
    const tTargetTexts& TargetTexts() const { return fTargetTexts.mShown(); }
    tBattlePanel* GetCurrentPanel() const { return fCurrent; }
    double GetEventTimer() const { return fEventTimer; }
    const tWindowRect& GetViewRect() const { return fViewRect; }

private:
    bool mIsBound() const { return fState != nullptr; }
    tString mElement(tElement element) const { return tString(fElements[element].c_str()); }
    bool mAnythingMoves() const { return fSliding || fHETMoving; }
    void mSlide(int32_t direction);
    void mStepSlides();
    void mStepHET();
    void mApplyViewRect();
    void mPlayerShipStep();
    void mGameTime();
    void mSelfDestructStep();
    void mHETStep();
    void mChatStep();
    void mTargetTextsStep();
    void mPlaceElements();
    void mPlaceElement(tElement element);
    void mShowMissionTexts();
    void mSetEventTimer(const tGameEvent& event, bool add);
    void mPanelCommand(uint32_t code);
    // Hides or deletes the current panel before the one of the code is shown.
    void mReleaseCurrentPanel(uint32_t next);
    void mSelectOfficerButton(int32_t choice);
    void mShowText(const char* tag);
    void mDeepScan();
    void mSelfDestruct();
    void mLaunchProbe();
    void mOfferEvent(const tGameEvent& event);

    tState_Tactical* fState = nullptr;
    uint32_t fLastPanelCommand = 0;
    bool fPlayerShipSetUp = false;
    tBattlePanel* fCurrent = nullptr;
    uint32_t fCurrentCode = 0;
    // The current panel when it is not a kept one.
    std::unique_ptr<tBattlePanel> fOwnedCurrent;
    std::unique_ptr<tBattlePanel> fShuttleConversionPanel;
    std::unique_ptr<tBattlePanel> fFleetPanel;
    tString fLayoutName;
    tReconnector fConnector;
    tString fConnectorParameter;
    bool fLayoutShown = false;
    // The scenes the first load showed and concealed for the panels, closed at the end.
    std::vector<std::string> fPreloaded;
    bool fSchematicsMade = false;
    bool fLayoutLoaded = false;
    int32_t fSelfDestructShown = -1;
    double fLastGameTime = -1.0;
    double fEventTimer = 0.0;
    double fEventTimerStart = 0.0;
    std::array<int32_t, 3> fEventPayload = {-1, -1, -1};
    std::array<std::unique_ptr<tSceneSlider>, kSlideCount> fSlides;
    bool fSliding = false;
    bool fSlideOutPending = false;
    int32_t fSlideState = 1;
    int32_t fHETState = 2;
    bool fHETMoving = false;
    bool fHudShown = false;
    bool fHasHETValue = false;
    tValueI<tString> fGameTimeText;
    tValueI<tString> fEventTimeText;
    tValueI<tString> fChatText;
    tTargetHudTexts fTargetTexts;
    bool fValuesRegistered = false;
    bool fChatShown = false;
    int32_t fPlayerShipId = -1;
    bool fSchematicsSwapped = true;
    bool fSwapApplied = true;
    bool fPanelsLockedOut = false;
    bool fTeamChat = false;
    tWindowRect fSavedView;
    // The 3D view's rectangle as the slides and the HET display leave it.
    tWindowRect fViewRect;
    // The view's left edge was placed from the layout once.
    bool fViewPlaced = false;
    bool fFleetPanelKept = false;
    std::array<std::string, kElementCount> fElements;
};

}  // namespace tState_Namespace_Tactical
