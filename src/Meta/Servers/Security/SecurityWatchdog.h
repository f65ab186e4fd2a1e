/*
 * Gives the security relay a watchdog with its server name and its order number among the servers.
 */
#pragma once
// The security server's watchdog ("SecurityServer").
#include "Meta/Servers/Security/SecurityRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tSecurityWatchdog : public tRelayWatchdog<tSecurityRelayS> {
public:
    static constexpr uint8_t kOrder = 13;
    tSecurityWatchdog() : tRelayWatchdog<tSecurityRelayS>("SecurityServer") {}
};
