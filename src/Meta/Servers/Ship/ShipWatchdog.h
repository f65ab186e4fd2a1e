#pragma once
// The ship server's watchdog ("ShipServer"), fourth in the manager's order.
#include "Meta/Servers/ServerTable.h"
#include "Meta/Servers/Ship/ShipRelayS.h"

class tShipWatchdog : public tRelayWatchdog<tShipRelayS> {
public:
    static constexpr uint8_t kOrder = 4;
    tShipWatchdog() : tRelayWatchdog<tShipRelayS>("ShipServer") {}
};

// Enters the ship server in the server table.
void RegisterShipServer();
