#pragma once
// Registers every campaign server's watchdog kind with the server table, once, so that a
// server manager made afterwards launches those its profile lists (the map server only
// where the profile lists "MapServer"). For the programs that link every server whole.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DatabaseWatchdog.h"
#include "Meta/Servers/Character/CharacterWatchdog.h"
#include "Meta/Servers/Map/MapWatchdog.h"
#include "Meta/Servers/Mission/MissionMatcherWatchdog.h"
#include "Meta/Servers/Score/DataWatchdog.h"
#include "Meta/Servers/Services/ServiceServers.h"
#include "Meta/Servers/Ship/ShipWatchdog.h"

inline void RegisterCampaignServers()
{
    RegisterDatabaseServer();
    RegisterServiceServers();
    RegisterCharacterServer();
    RegisterShipServer();
    RegisterMissionMatcher();
    RegisterScoreServer();
    RegisterMapServer();
}
