#pragma once
// The economy server's watchdog ("EconomyServer"), fifth in the manager's order.
#include "Meta/Servers/Economy/EconomyRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tEconomyWatchdog : public tRelayWatchdog<tEconomyRelayS> {
public:
    static constexpr uint8_t kOrder = 5;
    tEconomyWatchdog() : tRelayWatchdog<tEconomyRelayS>("EconomyServer") {}
};
