#pragma once
// The host's answer to a ship a mission script asks for: a create-ship message (id 12)
// asking for an id (-1), queued to the one machine that assigns it, the host itself for
// a computer ship or a player's ship of the host's team, else the first machine of the
// owner's team. That machine assigns the id from its block and sends the message to
// every machine.
//
// The ship stands at the mission map's start of the entry's start index, facing the
// map's location of that index (no facing when the start was not placed), or, with no
// start index, at the free map point nearest the entry's map point, facing its facing
// point; a map without a free point there, a class without a specification, a row too
// long for the message or an owner's team without a machine sends nothing. The position
// is moved by the formation code of the flag word.
#include <cstdint>
#include <functional>
#include <string>

class tMissionMap;
class tNetMsgQueue;
class tShipSpecManager;
struct tScriptShipEntry;

struct tScriptShipParts {
    tNetMsgQueue* fQueue = nullptr;
    const tShipSpecManager* fShips = nullptr;
    int32_t fLocalPlayer = 0;
    int32_t fLocalTeam = -1;
    // The player of the first machine of the team; -1 when none.
    std::function<int32_t(int32_t team)> fPlayerOfTeam;
    // An unused ship name of the class.
    std::function<std::string(const char* className)> fPickName;
    // The lobby team name of the player of that name; empty when none.
    std::function<std::string(const std::string& shipName)> fSecondName;
};

// The player whose queue the request went to; -1 when nothing was sent.
int32_t QueueScriptShip(const tScriptShipEntry& entry, tMissionMap& map, const tScriptShipParts& parts);
