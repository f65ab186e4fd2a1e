#pragma once
// The mission matcher's watchdog ("MissionMatcherServer"), eighth in the manager's order.
#include "Meta/Servers/Mission/MissionMatcherRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tMissionMatcherWatchdog : public tRelayWatchdog<tMissionMatcherRelayS> {
public:
    static constexpr uint8_t kOrder = 8;
    tMissionMatcherWatchdog() : tRelayWatchdog<tMissionMatcherRelayS>("MissionMatcherServer") {}
};

// Enters the mission matcher in the server table.
void RegisterMissionMatcher();
