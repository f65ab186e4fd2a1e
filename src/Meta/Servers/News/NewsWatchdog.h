/*
 * Specialises the relay watchdog template for tNewsRelayS, adding only a name and an order number.
 */
#pragma once
// The news server's watchdog ("NewsServer").
#include "Meta/Servers/News/NewsRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tNewsWatchdog : public tRelayWatchdog<tNewsRelayS> {
public:
    static constexpr uint8_t kOrder = 7;
    tNewsWatchdog() : tRelayWatchdog<tNewsRelayS>("NewsServer") {}
};
