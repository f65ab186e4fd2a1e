#pragma once
// The campaign servers' statistics: the counter "PlayerCount" of the statistics
// tracker, taken when the instance is made. With the tracker off it is a private
// counter that nothing outside the process sees.
#include "common/Stats/StatValue.h"

#include <cstdint>

class tServerStats {
public:
    static constexpr const char* kPlayerCountName = "PlayerCount";

    static tServerStats* Instance();
    // Deletes the instance; the next Instance makes a new one.
    static void ResetInstance();

    tServerStats();
    virtual ~tServerStats();

    // A copy of the counter handle: on the share it is the same counter, off it a
    // private one that starts at the current value.
    tStatValue<uint32_t> GetPlayerCount() const { return fPlayerCount; }

    tServerStats(const tServerStats&) = delete;
    tServerStats& operator=(const tServerStats&) = delete;

private:
    tStatValue<uint32_t> fPlayerCount;
};
