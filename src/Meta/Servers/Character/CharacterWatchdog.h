#pragma once
// The character server's watchdog ("CharacterServer"), ninth in the manager's order.
#include "Meta/Servers/Character/CharacterRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tCharacterWatchdog : public tRelayWatchdog<tCharacterRelayS> {
public:
    static constexpr uint8_t kOrder = 9;
    tCharacterWatchdog() : tRelayWatchdog<tCharacterRelayS>("CharacterServer") {}
};

// Enters the character server in the server table.
void RegisterCharacterServer();
