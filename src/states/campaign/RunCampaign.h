#pragma once
// The briefing of a campaign battle, "RunCampaign", which the mission controller pushes
// once a matched mission is accepted: the mission's script found by its name in the
// local catalogue, its map in "cMapArea", its briefing text and title, a status line.
// In the single-player campaign "MenuDone" starts the battle. In the online campaign the
// machine the mission names as host opens the battle's session and the others join it
// (retried every 10 and 5 seconds), a countdown of 120 seconds runs, the host starts the
// battle once the expected players are in (at the earliest 10 seconds after the briefing
// began, at the latest when the countdown has run out) and a machine whose battle has
// not started by then forfeits the mission. Escape opens the quit dialog. Main thread.
#include "common/Timer/Clock.h"
#include "states/MapDisplay.h"
#include "states/campaign/CampaignState.h"
#include "values/StringValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tMatchedMission;

namespace tState_Namespace_RunCampaign {

class tState_RunCampaign : public tCampaignState {
public:
    static constexpr const char* kName = "RunCampaign";
    static constexpr const char* kQuitScene = "A3_CampaignQuit";
    static constexpr const char* kIconsScene = "MapIcons";
    static constexpr const char* kMapArea = "cMapArea";
    static constexpr const char* kStatusName = "BriefingTextScene";
    static constexpr const char* kCountdownControl = "CountdownTimer";
    static constexpr const char* kWaitingText = "Waiting for other teams...";
    static constexpr int32_t kCountdownSeconds = 120;
    static constexpr uint32_t kCountdownMillis = 120000;
    static constexpr uint32_t kEarliestStartMillis = 10000;
    static constexpr uint32_t kHostRetryMillis = 10000;
    static constexpr uint32_t kJoinRetryMillis = 5000;
    static constexpr uint16_t kSessionPort = 27200;
    static constexpr uint16_t kMaxPlayers = 6;
    static constexpr uint32_t kIPConnection = 2;
    enum : uint32_t {
        kViewFMV = 0x10000,
        kScrollUp = 0x10001,
        kScrollDown = 0x10002,
        kMenuDone = 0x10003,
        kPlayAgain = 0x10004,
        kViewReplay = 0x10005,
        kCancelQuit = 0x10006,
        kConfirmNewGame = 0x10007,
        kConfirmAbort = 0x10008,
        kConfirmQuit = 0x10009,
        kNextOne = 261,
    };
    struct tBinding {
        uint32_t fCode;
        const char* fControl;
    };
    static const std::array<tBinding, 11> kBindings;
    static const std::array<const char*, 10> kTexts;
    static const std::array<tControlTableEntry, 7> kControls;

    static tState_RunCampaign& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    void DrawOverlay(tGLSurface* surface) override;
    const char* GetName() const override { return kName; }

    void SetStatusText(const std::string& text);
    // The set-up's start of the matched mission found in the catalogue; nothing when the
    // catalogue lacks it.
    void StartMission();

    // The clock of the countdown and the retries (the process's millisecond clock when
    // none is given); the test's own stays the test's.
    void SetClock(tClock* clock) { fClock = clock; }
    const std::string& GetStatusString() const { return fStatusString; }
    int32_t GetCountdown() const { return fCountdown; }
    int32_t GetMapAreaIndex() const { return fMapAreaIndex; }
    bool IsQuitDialogOpen() const { return fQuitDialogOpen; }
    bool IsBattleStarted() const { return fBattleStarted; }
    bool IsHostPending() const { return fHostPending; }
    bool IsJoinPending() const { return fJoinPending; }
    const tMapDisplay& GetMapDisplay() const { return fMapDisplay; }
    // Test support: a fresh process's briefing values.
    static void ResetForTesting();

protected:
    tState_RunCampaign();
    uint32_t NowMillis();
    void SetUpBriefingUI();
    void TearDownBriefingUI();
    void ShowCurrentScene();
    void StopMapDisplay();
    // The briefing's state after its screen was left: the debriefing's leaving tears
    // down what the briefing set up.
    bool fBriefingUIUp = false;
    bool fBattleStarted = false;

private:
    void HostStep();
    void JoinStep();
    // Whether an attempt is due: none awaited, or its time has passed.
    bool AttemptDue(bool waits, uint32_t next);
    void RetryHostLater();
    void HandleSessionEvents();
    void StartBattleWhenReady();
    // One countdown second when one has passed; true after 120 s of briefing.
    bool CountdownTick();
    bool AllPlayersJoined();
    // The mission's script was found: its file is the loaded one.
    bool fScriptFound = false;
    // The next entry is a debugging key's: it keeps the area it was given.
    bool fNextAreaEntry = false;

    tMapDisplay fMapDisplay;
    tMissionMapDescription fShownMap;
    int32_t fMapAreaIndex = 0;
    int32_t fCentreOffsetX = 0;
    int32_t fCentreOffsetY = 0;
    bool fQuitDialogOpen = false;
    tValueI<tString> fStatusText;
    std::string fStatusString;
    uint32_t fBriefingStart = 0;
    uint32_t fLastCountdownTick = 0;
    bool fJoinPending = false;
    bool fHostPending = false;
    int32_t fCountdown = 0;
    std::string fCountdownText;
    // The clock's milliseconds before which no further attempt is made, while one is
    // awaited; compared by wrap-safe differences.
    uint32_t fNextJoinAttempt = 0;
    uint32_t fNextHostAttempt = 0;
    bool fJoinRetryWaits = false;
    bool fHostRetryWaits = false;
    tClock* fClock = nullptr;
};

}  // namespace tState_Namespace_RunCampaign
