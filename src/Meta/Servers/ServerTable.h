#pragma once
// The process-wide table of the servers a manager can build: each entry a position in
// the manager's order (1 database ... 14 info), the server name text and the maker of
// its watchdog. Each server library's registration function fills it; programs call
// those functions before making a manager. A later entry of a position replaces it.
#include "Meta/Servers/ServerWatchdog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tServerTableEntry {
    using tMaker = std::function<std::unique_ptr<tServerWatchdog>()>;

    uint8_t fOrder = 0;
    std::string fServerName;
    tMaker fMaker;
};

namespace nServerTable {

constexpr uint8_t kInfoServerOrder = 14;

void Register(uint8_t order, const std::string& serverName, tServerTableEntry::tMaker maker);
// By order.
std::vector<tServerTableEntry> Entries();
void Reset();

}  // namespace nServerTable

// The watchdog of a relay class: its unique name is the class's server name.
template <class tRelayClass>
class tRelayWatchdog : public tServerWatchdog {
public:
    explicit tRelayWatchdog(std::string serverName)
        : tServerWatchdog(std::move(serverName), nSwitch::ServerName<tRelayClass>())
    {
    }
    nSwitch::tDataHandler* MakeHandler() override { return new tRelayClass; }
};
