#pragma once
// When a campaign host restarts one of its processes that ended unasked: after 1, 2, 4,
// 8, 16 and then 30 seconds (the delay grows with the restarts of the last ten minutes,
// no jitter), and not at all for a sixth restart within those ten minutes: a process
// that cannot stay up stops the whole host rather than restarting for ever.
#include <cstdint>
#include <deque>

class tRestartPolicy {
public:
    static constexpr uint32_t kFirstDelayMs = 1000;
    static constexpr uint32_t kLongestDelayMs = 30000;
    static constexpr uint64_t kWindowMs = 600000;
    static constexpr uint32_t kMostRestarts = 5;

    // The delay before a restart that follows the given number of earlier ones.
    static uint32_t DelayMs(uint32_t earlierRestarts);

    // A restart asked for at the time (milliseconds of a monotonic clock): false when it
    // would be one too many within the window; otherwise counted, with its delay.
    bool Allow(uint64_t nowMs, uint32_t& delayMs);

private:
    std::deque<uint64_t> fRestarts;
};
