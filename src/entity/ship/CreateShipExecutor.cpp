#include "entity/ship/CreateShipExecutor.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecs.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/CreateShipMessage.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kStateFlagSet = 1;
constexpr float kRadiusPL2 = 150.035f;
constexpr float kRadiusPL6 = 200.0f;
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

// A planet's or an asteroid's hull: drawn, targetable and colliding, and blocking sight.
void MarkBody(tEntityShip& ship)
{
    const int32_t hull = ship.GetHullType();
    if (hull != kHullPlanet && hull != kHullAsteroid)
        return;
    ship.AddProperty(kPropertyDrawn | kPropertyTargetable | kPropertyCollides);
    ship.SetStateFlag(kStateFlagSet);
    if (std::strcmp(ship.GetClassName(), "PL2") == 0)
        ship.SetRadius(kRadiusPL2);
    else if (std::strcmp(ship.GetClassName(), "PL6") == 0)
        ship.SetRadius(kRadiusPL6);
}

void Place(tEntityShip& ship, const tNetMsg_kCreateShipFromSpec& message, const char* name)
{
    ship.SetBelongsToHumanFleet(message.fPlayerFlag != 0);
    ship.SetSpecFlag((message.fFlags & tNetMsg_kCreateShipFromSpec::kFlagByteBit) != 0);
    // A planet or a special ship keeps the names its row gave it.
    if (!ship.HasClassBits8Or512()) {
        if (name[0] != '\0')
            ship.SetInstanceName(name);
        char second[tPhysicalEntity::kNameSize] = {};
        message.fSecondName.mCopyChars(second, static_cast<int32_t>(sizeof second));
        second[sizeof second - 1] = '\0';
        if (second[0] != '\0')
            ship.SetThirdName(second);
    }
    MarkBody(ship);
    ship.tEntity::SetPosition(message.fPosition);
    ship.SetHeading(message.fHeading);
    Face(ship, message);
}

// What follows registration: team and its race, AI, player record and script.
void Enlist(tEntityMgr& manager, tEntityShip& ship, const tNetMsg_kCreateShipFromSpec& message)
{
    const tEntityServices& services = manager.Services();
    // The owner's team is made (with the race of its first ship) before the ship joins
    // it: joining skips a team not yet made, which left the first ship of each team
    // outside it, never a member, so no enemy admiral ever took it as a contact.
    if (message.fTeam != -1 && services.fTeams != nullptr)
        services.fTeams->TakeRaceIfUnset(message.fTeam, ship.GetSpecs()->fRaceType);
    ship.SetTeam(message.fTeam, 0);
    const bool drivenHere = manager.IsControlledLocally(ship.fID);
    if (message.fAIFlag != 0 && drivenHere)
        ship.ReleaseToAI();
    else
        ship.TakeFromAI();
    if (message.fPlayerFlag != 0 && drivenHere && services.fPlayer != nullptr) {
        services.fPlayer->RegisterPlayerShip(ship.fID);
        // The player's ship is never left to the AI. Taken over here rather than in its
        // next step, the full power the take-over restores comes before the mission
        // script hears of the ship, so it does not undo what the script does to it as
        // it joins (a tutorial's damage at the start).
        if (manager.GetPlayerShipID() == ship.fID && ship.IsAIControlled())
            ship.TakeFromAI();
    }
    if (message.fScriptAssignment == 0)
        return;
    // A film played back holds what the scripts and the AI decided; the ship is the film's.
    if (services.fSession->FilmPlayingBack()) {
        ship.TakeFromAI();
        return;
    }
    if (services.fScripts != nullptr)
        services.fScripts->AnnounceShip(message.fTeam, message.fScriptAssignment, ship.fID, message.fScriptCompanion);
    if (services.fAI != nullptr)
        services.fAI->RecordScriptedShip(ship, message.fScriptAssignment);
}

}  // namespace

namespace {

tEntityShip* Make(tEntityMgr& manager, tNetMsg_kCreateShipFromSpec& message)
{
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
    return ship;
}

}  // namespace

tEntityShip* ExecuteCreateShip(tEntityMgr& manager, tNetMsg_kCreateShipFromSpec& message)
{
    if (message.fEntityID == -1) {
        AssignID(manager, message);
        return nullptr;
    }
    tEntityShip* ship = Make(manager, message);
    if (ship != nullptr)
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
