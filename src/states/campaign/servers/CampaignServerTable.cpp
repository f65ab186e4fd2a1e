// The game program's campaign servers: every server a single-player campaign's stack
// launches in this process is entered in the server table once, before the program's
// first frame.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DatabaseWatchdog.h"
#include "Meta/Servers/Character/CharacterWatchdog.h"
#include "Meta/Servers/Map/MapWatchdog.h"
#include "Meta/Servers/Mission/MissionMatcherWatchdog.h"
#include "Meta/Servers/Score/DataWatchdog.h"
#include "Meta/Servers/Services/ServiceServers.h"
#include "Meta/Servers/Ship/ShipWatchdog.h"

namespace {

struct tCampaignServerTable {
    tCampaignServerTable()
    {
        RegisterDatabaseServer();
        RegisterServiceServers();
        RegisterCharacterServer();
        RegisterShipServer();
        RegisterMissionMatcher();
        RegisterScoreServer();
        RegisterMapServer();
    }
};

const tCampaignServerTable gCampaignServerTable;

}  // namespace
