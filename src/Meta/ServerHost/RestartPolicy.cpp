/*
 * Limits restarts by remembering the times of those granted and deriving each delay from how many
 * are still in the window.
 */
#include "Meta/ServerHost/RestartPolicy.h"

uint32_t tRestartPolicy::DelayMs(uint32_t earlierRestarts)
{
    uint64_t delay = kFirstDelayMs;
    // Stopping at the cap keeps the doubling from overflowing: 5 gives 32000, returned as 30000.
    for (uint32_t i = 0; i < earlierRestarts && delay < kLongestDelayMs; ++i)
        delay *= 2;
    return delay < kLongestDelayMs ? static_cast<uint32_t>(delay) : kLongestDelayMs;
}

bool tRestartPolicy::Allow(uint64_t nowMs, uint32_t& delayMs)
{
    // The oldest time is in front, so nowMs must not go backwards. A time exactly kWindowMs old is
    // dropped.
    while (!fRestarts.empty() && nowMs - fRestarts.front() >= kWindowMs)
        fRestarts.pop_front();
    // A refused request is not recorded and leaves delayMs as it was.
    if (fRestarts.size() >= kMostRestarts)
        return false;
    delayMs = DelayMs(static_cast<uint32_t>(fRestarts.size()));
    fRestarts.push_back(nowMs);
    return true;
}
