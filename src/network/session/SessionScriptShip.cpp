/*
 * Turns a mission script's ship entry into a create-ship message and queues it to one player.
 * CreateScriptShip runs on the host only: it gathers the session's queue, ship table and lookups
 * into a tScriptShipParts and hands them to QueueScriptShip, which fills the message from the
 * entry and picks the receiver. Queueing is the last step, so whenever -1 comes back the queue is
 * untouched.
 */
#include "network/session/SessionScriptShip.h"

#include "Vantor/Base/String/Cp1252.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/GameInfo.h"
#include "missions/MissionMap.h"
#include "missions/records/MissionSetup.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/session/GameSession.h"
#include "network/session/SessionBodies.h"
#include "shipsys/set/CreateShipMessage.h"

#include <algorithm>

namespace {

// Script coordinates are 32 bits wide, map points 16. Clamping keeps an oversized value at the map
// type's edge: 70000 becomes 32767, where a plain cast would wrap to 4464.
int16_t MapCoordinate(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The position and the facing point; false when the map has no free point for the ship.
bool Place(const tScriptShipEntry& entry, tMissionMap& map, tNetMsg_kCreateShipFromSpec& message)
{
    // An index from 0 up to, but not including, kNoStartIndex takes this branch, which looks for
    // no free point and cannot fail.
    if (entry.fStartIndex >= 0 && entry.fStartIndex < tScriptShipEntry::kNoStartIndex) {
        bool placed = false;
        message.fPosition = map.GetTeamStart(entry.fStartIndex, placed);
        bool located = false;
        const tVector3 location = map.GetLocation(entry.fStartIndex, located);
        message.fFacingPoint = placed ? location : tVector3(0.0f, 0.0f, 0.0f);
        return true;
    }
    const tMapPoint free = map.FindFreePointNear(MapCoordinate(entry.fMapX), MapCoordinate(entry.fMapY));
    if (free.IsNone())
        return false;
    message.fPosition = map.PointToFrame(free);
    // Only the ship's own point has to be free; the facing point is clamped and used as given.
    message.fFacingPoint = map.PointToFrame({MapCoordinate(entry.fFacingX), MapCoordinate(entry.fFacingY)});
    return true;
}

}  // namespace

int32_t QueueScriptShip(const tScriptShipEntry& entry, tMissionMap& map, const tScriptShipParts& parts)
{
    tShipSpecs spec;
    if (parts.fQueue == nullptr || parts.fShips == nullptr || entry.fClassName == nullptr ||
        !parts.fShips->FindSpec(entry.fClassName, spec))
        return -1;
    tNetMsg_kCreateShipFromSpec message;
    if (!Place(entry, map, message))
        return -1;
    message.fEntityID = -1;
    message.fHeading = 0;
    message.fAIFlag = 1;
    message.fTeam = entry.fOwner;
    message.fScriptAssignment = entry.fAIControl;
    message.fScriptCompanion = entry.fScriptWord;
    message.fFlags = entry.fFlagWord;
    message.fFactoryValue = entry.fSetupWord;
    // A null name counts as an empty one. Only a computer ship then gets a picked name; a player's
    // ship keeps the empty name.
    std::string name = entry.fShipName != nullptr ? entry.fShipName : "";
    if (entry.fPlayerShip)
        message.fPlayerFlag = 1;
    else if (name.empty() && parts.fPickName)
        name = parts.fPickName(spec.fClassName);
    // std::copy writes no terminator, so one byte of the field is left for it. The cut comes
    // before the second name is looked up, so that lookup sees the shortened name.
    name.resize(std::min<std::size_t>(name.size(), tNetMsg_kCreateShipFromSpec::kNameSize - 1));
    std::copy(name.begin(), name.end(), message.fShipName);
    if (parts.fSecondName)
        message.fSecondName = parts.fSecondName(name).c_str();
    int32_t player = parts.fLocalPlayer;
    if (entry.fPlayerShip && entry.fOwner != parts.fLocalTeam)
        player = parts.fPlayerOfTeam ? parts.fPlayerOfTeam(entry.fOwner) : -1;
    if (player < 0)
        return -1;
    // The offset builds on the position Place stored, so it has to come after it.
    message.fPosition = FormationOffset(entry.fFlagWord, message.fPosition);
    if (!WriteCreateShipSpec(message, spec))
        return -1;
    parts.fQueue->QueueMsgToPlayer(player, message, tNetMsgId::kCreateShipFromSpec, -1, -1.0);
    return player;
}

int32_t tGameSession::CreateScriptShip(const tScriptShipEntry& entry, tMissionMap& map)
{
    if (!fParts.fEntities->IsHost()) {
        return -1;
    }
    tNetControl& net = *fParts.fNet;
    tEntityNameManager& names = fParts.fNames != nullptr ? *fParts.fNames : EntityNameManager();
    tScriptShipParts parts;
    parts.fQueue = &net;
    parts.fShips = fParts.fShips != nullptr ? fParts.fShips : &ShipSpecManager();
    parts.fLocalPlayer = net.mLocalPlayer();
    // Without a player the team is -1, so a player's ship of any real team goes through
    // fPlayerOfTeam.
    parts.fLocalTeam = fParts.fPlayer != nullptr ? fParts.fPlayer->GetPlayerTeam() : -1;
    parts.fPlayerOfTeam = [&net](int32_t team) {
        const tNetPlayerEntry* entry = net.FindPlayerByTeam(team);
        return entry != nullptr ? entry->fPlayerId : -1;
    };
    // Cp1252 holds one byte per character, so the later cut by bytes cannot split a character.
    parts.fPickName = [&names](const char* className) { return StringToCp1252(names.PickName(className)); };
    parts.fSecondName = [this](const std::string& shipName) {
        const char* team = GameInformation().FindTeamNameOfPlayer(shipName.c_str());
        // A std::string must not be built from a null pointer, so an unknown player gives an empty
        // name.
        return std::string(team != nullptr ? team : "");
    };
    return QueueScriptShip(entry, map, parts);
}

tGameInfo& tGameSession::GameInformation() const
{
    return fParts.fGameInfo != nullptr ? *fParts.fGameInfo : GameInfo();
}
