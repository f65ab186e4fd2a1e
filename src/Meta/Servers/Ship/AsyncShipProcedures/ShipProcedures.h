#pragma once
// The ship server's procedures, each made with the relay.
#include "Meta/Servers/ReportNewsStory.h"
#include "switch/AsyncProcedure.h"

#include <cstddef>
#include <cstdint>

class tShipRelayS;

namespace nAsyncShipProcedures {

using tMade = tRefPtr<nSwitch::tAsyncProcedure>;

// The server's news: system or player-specific, of medium urgency, kept 3.
using nNews::kDefaultColour;
using nNews::kMediumUrgency;
using nNews::kNewsPersistence;
using nNews::kPlayerNews;
using nNews::kSystemNews;

// 0: registers for turn breaks, drops what is available at start, takes the
// campaign's difficulty and publishes the relay.
tMade MakeInitialize(tShipRelayS* relay);
// 1: a turn break, with the news of the classes and fighters that became available.
tMade MakeTurnBreak(tShipRelayS* relay);
// 2: ships made to order and stored, for servers only.
inline constexpr size_t kMaxCreateParams = 1024;
tMade MakeCreateShips(tShipRelayS* relay);
// 3: ship records from the database, for servers only.
tMade MakeGetShips();
// 4 to 7: the supply dock, for clients (their own character only) and servers.
// A client's request lists at most kMaxClientShipIDs ships.
inline constexpr size_t kMaxClientShipIDs = 64;
// 4: a ship traded in; never answered.
tMade MakeTradeInShip(tShipRelayS* relay);
// 5: the supply dock's ships and prices.
tMade MakeGetSupplyDockInfo(tShipRelayS* relay);
// 6: ships repaired.
tMade MakeRepairShips(tShipRelayS* relay);
// 7: stores bought and sold, ships renamed.
tMade MakeUpdateStores(tShipRelayS* relay);
// 8: a ship granted to a character, for servers only.
tMade MakeAssignShip(tShipRelayS* relay);
// 9: old unowned ships scrapped, for servers only.
tMade MakeScrapShips(tShipRelayS* relay);

// "Ship/General/TurnFrequency", 1 when it is missing or below 1 (the clock refuses 0).
int32_t TurnFrequency();

}  // namespace nAsyncShipProcedures
