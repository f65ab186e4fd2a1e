#pragma once
// The map server's watchdog ("MapServer"), sixth in the manager's order.
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tMapWatchdog : public tServerWatchdog {
public:
    static constexpr uint8_t kOrder = 6;
    tMapWatchdog() : tServerWatchdog("MapServer", nSwitch::ServerName<tMapRelayS>()) {}
    nSwitch::tDataHandler* MakeHandler() override { return new tMapRelayS(this); }
};

// Enters the map server in the server table.
void RegisterMapServer();
