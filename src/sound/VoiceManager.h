#pragma once
// The voice-over manager: the bridge officers' lines. Game code announces a voice event
// (0 to 56); the manager picks the line of the local player's race from its line table,
// filters it by the voice level ([Sound] voice: 0 off, 1 priority-1 lines, 2 priorities
// 1 and 2, 3 all, including lines other players send) and by what is queued or playing,
// queues at most four requests and plays them one at a time through the sound manager's
// voice channel, 20 frames apart. A line of two takes one of them from the machine-local
// generator: only this machine speaks, so the game's shared sequences stay untouched.
// Lines other players send are accepted only from the player-sent block 2420 to 2507.
// One process-wide object reached through VoiceMgr(). Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

struct tVoiceRow {
    int32_t fEvent;
    int32_t fRace;
    int32_t fFirst;
    int32_t fLast;
    int32_t fPriority;
};

class tVoiceManager {
public:
    static constexpr int32_t kRows = 448;
    static constexpr size_t kMaxQueued = 4;
    static constexpr int32_t kPauseFrames = 20;
    static constexpr int32_t kFirstSentId = 2420;
    static constexpr int32_t kLastSentId = 2507;

    struct tRequest {
        int32_t fEvent;
        int32_t fSoundId;
        int32_t fPriority;
        bool operator==(const tRequest&) const = default;
    };

    // The 448 rows and the terminating row of event -1.
    static std::span<const tVoiceRow> LineTable();

    // Copies the line table and takes the voice level.
    void Start(int32_t level);
    // Empties the queue and the table copy; the level stays readable for the settings.
    void Shutdown();
    // 1 when a line was queued.
    int32_t Say(int32_t event);
    // A line another player sent: 1 when four requests are queued, else 0 (queued when the
    // level is 3 and the id is a player-sent line).
    int32_t SayRaw(int32_t soundId);
    int32_t GetFirstSoundId(int32_t event, int32_t race) const;
    // The priority of the event's line for the race; 0 when it has none.
    int32_t FindPriority(int32_t event, int32_t race) const;
    // Once per frame: plays the queue.
    void Update();
    void SetSilenced(bool silenced) { fSilenced = silenced ? 1 : 0; }

    int32_t mGetLevel() const { return fLevel; }
    void mSetLevel(int32_t level) { fLevel = level; }
    // The local player's race (0 when none is set).
    void mSetRaceSource(std::function<int32_t()> race) { fRace = std::move(race); }
    const std::deque<tRequest>& mGetQueue() const { return fQueue; }
    // Drops every queued request; a line playing plays on.
    void ClearRequests() { fQueue.clear(); }
    int32_t mGetCurrentEvent() const { return fCurrentEvent; }
    // Everything as at construction (for tests).
    void mReset();

private:
    const tVoiceRow* mFindRow(int32_t event, int32_t race) const;

    std::deque<tRequest> fQueue;
    std::vector<tVoiceRow> fTable;
    int32_t fLevel = 0;
    uint8_t fSilenced = 0;
    int32_t fCurrentEvent = -1;
    int64_t fCurrentHandle = -1;
    uint8_t fDamageLine = 0;
    uint8_t fHitLine = 0;
    int32_t fPause = 0;
    std::function<int32_t()> fRace;
};

tVoiceManager* VoiceMgr();
// The process's voice manager as at construction (tests).
void ResetVoiceManager();
