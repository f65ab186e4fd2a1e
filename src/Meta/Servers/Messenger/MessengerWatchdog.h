/*
 * Binds the messenger relay to the generic relay watchdog and gives it its order number among
 * servers.
 */
#pragma once
// The messenger server's watchdog ("MessengerServer").
#include "Meta/Servers/Messenger/MessengerRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tMessengerWatchdog : public tRelayWatchdog<tMessengerRelayS> {
public:
    static constexpr uint8_t kOrder = 12;
    tMessengerWatchdog() : tRelayWatchdog<tMessengerRelayS>("MessengerServer") {}
};
