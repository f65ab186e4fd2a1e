#pragma once
// The music director: during a battle the music follows the situation — the player's
// race's opening theme, cruise and calm music, a theme announcing a near enemy race, a
// hazard or a starbase, and while a fight lasts a mood of whether the player's side is
// ahead, level or behind. A queue of up to 25 steps (opcode, value) waits, plays, fades
// or ends music and waits for the situation to change; a threat scan looks at the
// entities around the player's ship. It reads the world (MusicWorld.h) and reaches the
// music only through SndMgr(); it draws no random numbers and changes nothing of the
// world. Process-wide state. Main thread only.
#include <cstdint>

class tMusicWorld;

struct tMusicStep {
    int32_t fOpcode = 0;
    int32_t fValue = 0;
    bool operator==(const tMusicStep&) const = default;
};

inline constexpr int32_t kMusicDirectorSteps = 25;

// The world the director reads; null: none (no player ship, time 0).
void SetMusicWorld(tMusicWorld* world);
tMusicWorld* GetMusicWorld();

void MusicDirectorStart();
void MusicDirectorStop();
void MusicDirectorStep();
bool MusicDirectorPush(int32_t opcode, int32_t value);
bool ThreatScan(int32_t& theme, int32_t& level);

// Inspection and reset (tests).
bool MusicDirectorActive();
int32_t MusicDirectorStepCount();
tMusicStep MusicDirectorStepAt(int32_t index);
void ResetMusicDirector();
