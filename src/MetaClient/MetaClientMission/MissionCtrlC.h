#pragma once
// The campaign client's mission controller, one per process: it keeps the mission the
// matcher pushed and whether this client hosts its battle, runs the briefing's two
// countdowns (states 0 idle, 1 choice sent, 2 mission pushed, 3 go) and starts the
// battle state "RunCampaign" at the panel manager's next update after the go.
//
// The relay's procedures call it on pool threads, the panel manager, the mission panel
// and the battle screens on the main thread: every operation holds the recursive lock.
// Only the online campaign (game type 5) shows the pre-briefing scenes and lets a
// countdown run out.
#include "Meta/MetaDatabase/MatchedMission.h"
#include "common/Thread/Optex.h"
#include "common/Timer/Clock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nStoredProcedureArguments {
class tPushMatchedMission;
class tReadyToPlayRequest;
}  // namespace nStoredProcedureArguments

class tEntityShip;
class tMissionRelayC;
class tShip;
class tStoresState;

class tMissionCtrlC {
public:
    static constexpr const char* kSource = "MetaClient\\MetaClientMission\\MissionCtrlC";
    static constexpr const char* kRunCampaign = "RunCampaign";
    static constexpr const char* kTimerAScene = "Briefing_Timer_A";
    static constexpr const char* kTimerBScene = "Briefing_Timer_B";
    static constexpr const char* kTimerAControl = "CountdownTimerA";
    static constexpr const char* kTimerBControl = "CountdownTimerB";
    static constexpr const char* kTextScene = "PreBriefingText";
    static constexpr const char* kTextControl = "PreBriefingTextBox";
    static constexpr const char* kLine1 = "          Long range scanners at maximum strength. . .";
    static constexpr const char* kLine2 = "          Analyzing warp signatures. . .";
    static constexpr const char* kLine3 = "           Standby for mission briefing. . .";
    static constexpr const char* kLine4 = "           Some players did not connect. . .";
    static constexpr const char* kStartLine = "MetaClient: tMissionCtrlC::StartMultiplayerGame() -> To Briefing Screen";
    static constexpr int32_t kInitialCountdown = 30000;

    static tMissionCtrlC& Instance();
    // Test support: deletes the instance; the next Instance makes a new one.
    static void ResetInstance();

    tMissionCtrlC();
    ~tMissionCtrlC();
    // Both throw nException::tInvalidAccess.
    tMissionCtrlC(const tMissionCtrlC&);
    tMissionCtrlC& operator=(const tMissionCtrlC&);

    // The countdowns' clock (a tWinClock by default); the time moves on from now.
    void SetClock(std::unique_ptr<tClock> clock);

    // The relay, made by its creator on the switch (none without a logged-on character);
    // DestroyRelay takes it off the switch and deletes it.
    void CreateRelay();
    void DestroyRelay();
    tMissionRelayC* GetRelay();

    void SetResponseWait(uint32_t milliseconds);
    void SetReadyWait(uint32_t milliseconds);
    bool HostNewMission(const nStoredProcedureArguments::tPushMatchedMission& push);
    bool PlayNewMission(const nStoredProcedureArguments::tPushMatchedMission& push);
    void AcceptMission(const nStoredProcedureArguments::tPushMatchedMission& push, bool host);
    void ReadyToPlay(const nStoredProcedureArguments::tReadyToPlayRequest& request);
    void CheckMissionStart();
    void StartGame();

    // The teams' results of the battle (the mission-script manager's records, by team)
    // into the relay's result record, held to their ranges, and sent to the score
    // server; the mission is done.
    void ReportMissionComplete();

    void SetState(int32_t state);
    void Tick();

    int32_t GetState();
    int32_t GetCountdownA();
    int32_t GetCountdownB();
    std::string GetCountdownAText();
    std::string GetCountdownBText();
    std::string GetBriefingText();
    bool HasMission();
    bool IsHost();
    bool ArePlayersMissing();
    void SetPlayersMissing(bool missing);
    // The number of characters the ready-to-play answer listed as missing.
    int32_t GetMissingCount();
    // The human slot of that index is absent from the battle (state 2); nothing for an
    // index no human slot has.
    void MarkSlotAbsent(int32_t slotIndex);
    // A copy of the matched mission (the battle's one source of it).
    tMatchedMission GetMatchedMission();
    std::vector<tPlayingTeamInfo> GetTeams();
    std::string GetMapModelName();
    bool GetMissionFlag();
    // (c x c) mod 5 of the battle hex's column c.
    int32_t GetBattleHexVariant();

    // The battle's campaign ships. A ship's campaign record is the matched mission's ship
    // record whose ID is the ship's session slot, in the team slots of the ship's team.
    // ApplyShipRecord writes the record's damage, stores and officers into the ship
    // before the battle and gives it the record's name; StoreShipState, as the ship
    // leaves the battle, moves its bay's pending work on by 5 s and writes its damage,
    // its stores (adjusted for the craft aboard) and its officers back into the record.
    // False when the ship has no record.
    bool ApplyShipRecord(tEntityShip& ship);
    bool StoreShipState(tEntityShip& ship);
    // The character of the matched mission's team slot with that team index; false for
    // none.
    bool MatchedMissionTeam(int32_t team, int32_t& identifier);

    // A returning ship's stores: with e0..e3 the four shuttle kinds' counts, the stored
    // missiles grow by 6 x e3, e0 by e3 + e1 + e2 and the transporter bombs by e1; then
    // the missiles are rebuilt for two average rack loads when they hold fewer.
    static void AdjustReturnedStores(tStoresState& stores);

    // The pre-briefing scene of the race ("V_PreBriefing" for 0 ... "B_PreBriefing" for
    // 8); empty outside 0-8.
    static std::string RaceSceneName(int32_t race);
    static std::string RaceEndSceneName(int32_t race, const char* suffix);
    // The race letter; 0 outside 0-8.
    static char RaceLetter(int32_t race);

private:
    tShip* FindShipRecord(const tEntityShip& ship);
    void SetupTeams();
    void AddTeamShips(int32_t team, const std::vector<tShip>& ships, bool computer);
    void ShowScenes();
    void HideScenes();
    void AppendLines(const char* line);
    void ShowBriefingText();
    void ShowCountdown(const char* scene, const char* control, const std::string& text);
    // One countdown's second: below 0 abandons the mission, 2 shows the L4 lines.
    void CountDown(int32_t& countdown, std::string& text, const char* scene, const char* control);
    bool IsOnline() const;
    static int32_t LocalRace();

    tMissionRelayC* fRelay = nullptr;
    bool fHasMission = false;
    bool fIsHost = false;
    tMatchedMission fMatchedMission;
    std::string fBriefingText;
    std::string fCountdownAText;
    std::string fCountdownBText;
    int32_t fState = 0;
    int32_t fResponseWaitSeconds = 0;
    int32_t fReadyWaitSeconds = 0;
    int32_t fCountdownA = kInitialCountdown;
    int32_t fCountdownB = kInitialCountdown;
    std::unique_ptr<tClock> fClock;
    uint32_t fLastTick = 0;
    bool fPlayersMissing = false;
    int32_t fMissingCount = 0;
    tOptex fLock;
};
