/*
 * Enters the eight service servers in the process-wide table, each with its position, its name
 * text and a lambda that makes its watchdog. No watchdog is built here; that happens when a maker
 * is called. The order of the calls does not matter, because the table sorts by kOrder, but two
 * servers with the same kOrder would leave just the later one.
 */
#include "Meta/Servers/Chat/ChatWatchdog.h"
#include "Meta/Servers/Economy/EconomyWatchdog.h"
#include "Meta/Servers/Info/InfoWatchdog.h"
#include "Meta/Servers/Messenger/MessengerWatchdog.h"
#include "Meta/Servers/News/NewsWatchdog.h"
#include "Meta/Servers/Notify/NotifyWatchdog.h"
#include "Meta/Servers/Security/SecurityWatchdog.h"
#include "Meta/Servers/Services/ServiceServers.h"
#include "Meta/Servers/Time/ClockWatchdog.h"

void RegisterServiceServers()
{
    // The pointer to the derived watchdog converts to the std::unique_ptr<tServerWatchdog> that
    // tMaker returns.
    nServerTable::Register(tClockWatchdog::kOrder, "ClockServer", [] { return std::make_unique<tClockWatchdog>(); });
    nServerTable::Register(tEconomyWatchdog::kOrder, "EconomyServer",
                           [] { return std::make_unique<tEconomyWatchdog>(); });
    nServerTable::Register(tNewsWatchdog::kOrder, "NewsServer", [] { return std::make_unique<tNewsWatchdog>(); });
    nServerTable::Register(tNotifyWatchdog::kOrder, "NotifyServer", [] { return std::make_unique<tNotifyWatchdog>(); });
    nServerTable::Register(tMessengerWatchdog::kOrder, "MessengerServer",
                           [] { return std::make_unique<tMessengerWatchdog>(); });
    nServerTable::Register(tChatWatchdog::kOrder, "ChatServer", [] { return std::make_unique<tChatWatchdog>(); });
    nServerTable::Register(tSecurityWatchdog::kOrder, "SecurityServer",
                           [] { return std::make_unique<tSecurityWatchdog>(); });
    nServerTable::Register(tInfoWatchdog::kOrder, "InfoServer", [] { return std::make_unique<tInfoWatchdog>(); });
}
