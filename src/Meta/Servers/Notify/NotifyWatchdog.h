/*
 * Binds tNotifyRelayS to the shared watchdog template, which the test fixture launches, asks for
 * the relay and shuts down.
 */
#pragma once
// The notification server's watchdog ("NotifyServer").
#include "Meta/Servers/Notify/NotifyRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tNotifyWatchdog : public tRelayWatchdog<tNotifyRelayS> {
public:
    static constexpr uint8_t kOrder = 11;
    tNotifyWatchdog() : tRelayWatchdog<tNotifyRelayS>("NotifyServer") {}
};
