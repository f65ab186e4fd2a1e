/*
 * Binds the relay watchdog template to the clock relay and gives it its name and table order.
 */
#pragma once
// The clock server's watchdog ("ClockServer").
#include "Meta/Servers/ServerTable.h"
#include "Meta/Servers/Time/ClockRelayS.h"

class tClockWatchdog : public tRelayWatchdog<tClockRelayS> {
public:
    static constexpr uint8_t kOrder = 2;
    tClockWatchdog() : tRelayWatchdog<tClockRelayS>("ClockServer") {}
};
