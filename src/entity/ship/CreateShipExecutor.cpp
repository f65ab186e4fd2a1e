#include "entity/ship/CreateShipExecutor.h"

#include <cstdio>
#include <cstring>

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipSpecs.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/CreateShipMessage.h"

namespace {

constexpr uint8_t kStateFlagSet = 1;
constexpr double kRequeueDelay = -1.0;

void Refuse(const tEntityMgr& manager, const tNetMsg_kCreateShipFromSpec& message, const char* reason)
{
    char line[160];
    std::snprintf(line, sizeof line, "ExecuteCreateShip(): id %ld, team %ld: %s\n",
                  static_cast<long>(message.fEntityID), static_cast<long>(message.fTeam), reason);
    manager.Trace(line);
}

// Whether this machine is the one that assigns the id of a message asking for one.
bool AssignsHere(const tEntityMgr& manager, const tNetMsg_kCreateShipFromSpec& message)
{
    if (message.fPlayerFlag == 0)
        return manager.IsHost();
    const tEntityPlayerRecord* player = manager.Services().fPlayer;
    return player != nullptr && player->GetTeam() == message.fTeam;
}

void AssignID(tEntityMgr& manager, tNetMsg_kCreateShipFromSpec& message)
{
    if (!AssignsHere(manager, message))
        return;
    const int32_t id = manager.NextFreeID();
    if (id < 0) {
        Refuse(manager, message, "no free id to assign");
        return;
    }
    message.fEntityID = id;
    if (tNetMsgQueue* net = manager.Services().fNet)
        net->QueueMsg(message, tNetMsgId::kCreateShipFromSpec, -1, kRequeueDelay);
}

// The reason a message cannot make a ship, or null.
const char* Unfit(const tEntityMgr& manager, const tNetMsg_kCreateShipFromSpec& message)
{
    if (message.fTeam < -1 || message.fTeam >= kTeamCount)
        return "team outside -1 to 19";
    if (message.fEntityID < 0 || message.fEntityID >= tEntityMgr::kSlots)
        return "id outside the entity table";
    if (manager.GetEntity(message.fEntityID) != nullptr)
        return "id taken";
    return nullptr;
}

// Turns the ship to face along (facing point - position) when that has a length.
void Face(tEntityShip& ship, const tNetMsg_kCreateShipFromSpec& message)
{
    tVector3 along = message.fFacingPoint - message.fPosition;
    if (along.mNormalize())
        ship.SetHeading(static_cast<uint16_t>(Angle16FromXY(along.fX, along.fY)));
}

void Place(tEntityShip& ship, const tNetMsg_kCreateShipFromSpec& message, const char* name)
{
    ship.tEntity::SetPosition(message.fPosition);
    ship.SetHeading(message.fHeading);
    Face(ship, message);
    if (name[0] != '\0')
        ship.SetInstanceName(name);
    char second[tPhysicalEntity::kNameSize] = {};
    message.fSecondName.mCopyChars(second, static_cast<int32_t>(sizeof second));
    second[sizeof second - 1] = '\0';
    if (second[0] != '\0')
        ship.SetThirdName(second);
    if ((message.fFlags & tNetMsg_kCreateShipFromSpec::kFlagByteBit) != 0)
        ship.SetStateFlag(kStateFlagSet);
}

// What follows registration: team, AI, player record and script.
void Enlist(tEntityMgr& manager, tEntityShip& ship, const tNetMsg_kCreateShipFromSpec& message)
{
    const tEntityServices& services = manager.Services();
    ship.SetTeam(message.fTeam, 0);
    const bool drivenHere = manager.IsControlledLocally(ship.fID);
    if (message.fAIFlag != 0 && drivenHere)
        ship.ReleaseToAI();
    else
        ship.TakeFromAI();
    if (message.fPlayerFlag != 0 && drivenHere && services.fPlayer != nullptr)
        services.fPlayer->RegisterPlayerShip(ship.fID);
    if (message.fScriptAssignment != 0) {
        if (services.fScripts != nullptr)
            services.fScripts->AnnounceShip(message.fTeam, message.fScriptAssignment, ship.fID,
                                            message.fScriptCompanion);
        if (services.fAI != nullptr)
            services.fAI->RecordScriptedShip(ship, message.fScriptAssignment);
    }
}

}  // namespace

tEntityShip* ExecuteCreateShip(tEntityMgr& manager, tNetMsg_kCreateShipFromSpec& message)
{
    if (message.fEntityID == -1) {
        AssignID(manager, message);
        return nullptr;
    }
    if (const char* reason = Unfit(manager, message)) {
        Refuse(manager, message, reason);
        return nullptr;
    }
    tShipSpecs spec;
    if (!ReadCreateShipSpec(message, spec)) {
        Refuse(manager, message, "the specification reads past its bytes");
        return nullptr;
    }
    char name[tNetMsg_kCreateShipFromSpec::kNameSize] = {};
    std::memcpy(name, message.fShipName, sizeof name - 1);
    tEntityShip* ship = CreateShipFromSpec(manager, spec, message.fEntityID, true, name, message.fFactoryValue);
    if (ship == nullptr) {
        Refuse(manager, message, "no ship could be made");
        return nullptr;
    }
    Place(*ship, message, name);
    if (!manager.AddEntity(ship)) {
        delete ship;
        return nullptr;
    }
    Enlist(manager, *ship, message);
    return ship;
}

bool RegisterCreateShipExecutor(tNetMsgHandlers& handlers, tEntityMgr& manager)
{
    return handlers.mRegister<tNetMsg_kCreateShipFromSpec>(
        tNetMsgId::kCreateShipFromSpec, [&manager](const tNetMsg_Header&, tNetMsg_kCreateShipFromSpec& message) {
            ExecuteCreateShip(manager, message);
        });
}
