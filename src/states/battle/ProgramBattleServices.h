#pragma once
// The battle screen's services over the program's session: the application clock, the
// network control's session, players, notices and message queue, the session
// controller's running flag, the game clock's speed, playback and turning and firing
// rates, the player record's race and fleet, the battle world's player ship and
// entities and the battle's camera
// manager (the one the render pass draws through).
// Linking the library binds them for the whole run (the front end's part of the battle
// screen), so only the game program and its test copies that fight battles link it.
// Main thread only.
#include "battle/screen/BattleScreenServices.h"

#include <cstdint>
#include <vector>

class tProgramBattleServices : public tState_Namespace_Tactical::tBattleScreenServices {
public:
    double mRealTimeMicros() override;

    bool mIsGameRunning() override;
    int32_t mGetLocalPlayerId() override;
    bool mIsNetworkGame() override;
    int32_t mGetPlayerRace() override;
    int32_t mGetFilmState() override;
    bool mTakeHostChangedFlag() override;
    int32_t mPollSessionEvent(int32_t& player) override;
    int32_t mPollHostEvent() override;
    int32_t mPollConnectionEvent() override;
    bool mGetPlayerName(int32_t player, tString& name) override;
    int32_t mGetHostPlayerId() override;
    bool mGetLobbyFlag() override;
    void mCloseSession() override;
    // The battle left: the network control leaves its session, so that the next game
    // opens one of its own.
    void mLeaveSession() override;
    // The game information's game type (the skirmish screen's 1, the tutorial's 3), which
    // chooses the screen that follows the battle.
    int32_t mGetGameType() override;
    void mSetGameType(int32_t type) override;
    void mQueueMessage(const tState_Namespace_Tactical::tBattleNetMessage& message) override;
    int32_t mGetSessionState() override;

    // The game clock's turning scale and firing (charge) rate, which message 31 sets.
    float mGetTimeScale() override;
    float mGetClockRate() override;
    // The game clock's speed index (message 30 sets it too) and the rate a film plays
    // at (its multiplier; while paused, the one it resumes with).
    int32_t mGetSpeedLevel() override;
    void mSetSpeedLevel(int32_t level) override;
    float mGetPlaybackRate() override;
    void mSetPlaybackRate(float rate) override;

    // The player record's fleet.
    int32_t mGetFleetSize() override;
    int32_t mGetFleetShipId(int32_t index) override;

    bool mHasPlayerShip() override;
    int32_t mGetPlayerShipId() override;
    // The alert level of the player's ship's systems; set only where the ship is driven
    // (not while a film plays).
    int32_t mGetAlertLevel() override;
    void mSetAlert(int32_t level) override;
    int32_t mGetTargetVisibility() override;
    bool mGetHoverEntity(int32_t id, tVector3& position) override;
    // The game clock's current rate: game seconds to a second of real time.
    float mReadClockRate() override;
    // The event goes to the mission-script manager, which sends it to every machine's
    // script (or runs it here only, as its type says).
    void mPostScriptEvent(int32_t event, const std::array<int32_t, 5>& values,
                          const std::array<float, 5>& reals) override;
    // The program's mission-script manager hands message 77 to the head-up display, the
    // goal point of a map cell taken from the battle's mission map.
    void mBindGoalIndicators() override;

    tState_Namespace_Tactical::tCameraMgr* mCameraMgr() override;

    // A player left the session: the host queues the kill of each of that player's
    // human fleet's ships for every machine (QueueDepartedFleetKills). Another machine
    // keeps the player until it claims the host's role with its own 54, and sends the
    // kills after it.
    void mDestroyHumanFleetShips(int32_t player) override;

private:
    void mForgetDepartures();

    std::vector<int32_t> fDeparted;
    bool fClaimedHost = false;
};
