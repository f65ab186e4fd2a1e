#pragma once
// Test support: what the session battle program's parts share (SessionBattleProgram.cpp
// and the battle screen's end of its missions): the environment's settings, the frame
// lines with the battle's tally, and the application clock, which steps 25 ms a frame.
#include <cstdint>

namespace nSessionBattleProgram {

// The whole number of the environment variable; fallback when it is unset, empty, not a
// number or outside low to high.
int64_t Setting(const char* name, int64_t fallback, int64_t low, int64_t high);
// Prints the frame's line "frame N HASH" (the world's hash with motion in hex), then
// steps the clock one frame.
void PrintFrame();
// Whether a mission's frame limit (QV_SESSION_FRAMES, when set) is reached.
bool FrameLimitReached();
// Prints what the battle held so far (ships, losses, wrecks, holds, seekers).
void PrintTally();
// Steps the clock and the frame number one frame without a line.
void StepClock();
// Whether this process prints the battle's lines: false on the second of two processes,
// whose first prints them.
bool PrintsReports();

}  // namespace nSessionBattleProgram
