/*
 * Supplies the generic relay watchdog with the chat relay type, its name and an order number.
 */
#pragma once
// The chat server's watchdog ("ChatServer").
#include "Meta/Servers/Chat/ChatRelayS.h"
#include "Meta/Servers/ServerTable.h"

class tChatWatchdog : public tRelayWatchdog<tChatRelayS> {
public:
    static constexpr uint8_t kOrder = 10;
    tChatWatchdog() : tRelayWatchdog<tChatRelayS>("ChatServer") {}
};
