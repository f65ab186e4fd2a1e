#pragma once
// The framework's pausable millisecond clock over the multimedia tick
// (nPlatform::TickMillis). GetUITime adds the tick milliseconds elapsed since its last
// reading to an accumulated time; while a value is frozen it returns that value.
// FreezeUITime keeps the current time; ThawUITime sets the clock back to it, so the
// time that passed while frozen is not counted (modal boxes freeze the clock).
// Main thread only.
#include <cstdint>

uint32_t GetUITime();
// Restarts the accumulation at t from now.
void SetUITime(uint32_t t);
void FreezeUITime();
void ThawUITime();
bool IsUITimeFrozen();

// Test support: the tick source (null: nPlatform::TickMillis).
using tUITickSource = uint32_t (*)();
void SetUITickSource(tUITickSource source);
