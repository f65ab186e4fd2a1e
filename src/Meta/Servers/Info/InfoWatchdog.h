/*
 * Binds the relay watchdog template to the info relay, with its name and server table order fixed.
 */
#pragma once
// The info server's watchdog ("InfoServer").
#include "Meta/Servers/Info/InfoRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tInfoWatchdog : public tRelayWatchdog<tInfoRelayS> {
public:
    static constexpr uint8_t kOrder = nServerTable::kInfoServerOrder;
    tInfoWatchdog() : tRelayWatchdog<tInfoRelayS>("InfoServer") {}
};
