#pragma once
// The score server's watchdog ("DataServer"), third in the manager's order.
#include "Meta/Servers/Score/DataValidatorS.h"
#include "Meta/Servers/ServerTable.h"

class tDataWatchdog : public tRelayWatchdog<tDataValidatorS> {
public:
    static constexpr uint8_t kOrder = 3;
    tDataWatchdog() : tRelayWatchdog<tDataValidatorS>("DataServer") {}
};

// Enters the score server in the server table.
void RegisterScoreServer();
