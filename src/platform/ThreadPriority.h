#pragma once
// Scheduling priority of one thread, in seven levels from idle to time critical. On
// Linux a level is the thread's nice value; raising a thread above normal (a nice value
// below 0), or back up after lowering it, needs the right to do so and may fail.
#include <cstdint>

namespace nPlatform {

enum class tThreadPriority : uint8_t {
    kIdle,
    kLowest,
    kBelowNormal,
    kNormal,
    kAboveNormal,
    kHighest,
    kTimeCritical,
};

inline constexpr uint32_t kThreadPriorityLevels = 7;

// The nice value of a level (19 for idle down to -20 for time critical).
int NiceValue(tThreadPriority level);

// Gives the thread with that system thread id (gettid) the level; false when the level
// is out of range, the thread does not exist or the change is not permitted.
bool SetThreadPriority(uint32_t threadId, tThreadPriority level);

}  // namespace nPlatform
