/*
 * Enters a factory for the clock's watchdog in the server table.
 */
#include "Meta/Servers/Time/ServiceServers.h"

#include "Meta/Servers/Time/ClockWatchdog.h"

void RegisterServiceServers()
{
    nServerTable::Register(tClockWatchdog::kOrder, "ClockServer", [] { return std::make_unique<tClockWatchdog>(); });
}
