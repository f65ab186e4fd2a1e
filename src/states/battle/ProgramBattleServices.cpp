/*
 * Answers the battle screen from the program's shared objects: network control, game clock, player
 * record, game information and entity manager. Each is looked up again on every call, so the class
 * holds no copy of their state. What it does keep is the list of players who left and the mark of
 * this machine's claim of the host's role. mDestroyHumanFleetShips fills the list or queues the
 * kills at once, mQueueMessage empties it when this machine's own claim goes out, and closing or
 * leaving the session drops both.
 */
#include "states/battle/ProgramBattleServices.h"

#include "app/PauseClock.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/GoalIndicatorMessage.h"
#include "battle/screen/Hud3D.h"
#include "battle/screen/TacticalRenderServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "missions/GameInfo.h"
#include "missions/MissionMap.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/session/DepartedFleet.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/transport/NetBase.h"
#include "shipsys/set/ShipSystems.h"
#include "states/battle/ServicesBinding.h"

#include <utility>

namespace {

// Entity property 2: the entity may be hovered.
constexpr uint32_t kHoverable = 2;

// The film recorder's state while a film plays.
constexpr int32_t kFilmPlaying = 2;

// The player entity may be absent or may not be a ship, and either case gives null. Callers test
// the result before they use it.
tShipSystems* PlayerSystems()
{
    tEntity* player = EntityMgr().GetPlayerShip();
    tEntityShip* ship = player != nullptr ? player->AsShipObject() : nullptr;
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

// Bound while the program runs.
tServicesBinding<tState_Namespace_Tactical::tBattleScreenServices, tProgramBattleServices,
                 tState_Namespace_Tactical::SetBattleScreenServices>
    gBinding;

}  // namespace

double tProgramBattleServices::mRealTimeMicros()
{
    return GetRealTimer().Now();
}

bool tProgramBattleServices::mIsGameRunning()
{
    return GameSession().IsGameRunning();
}

int32_t tProgramBattleServices::mGetLocalPlayerId()
{
    const tNetControl& net = NetControl();
    // Outside a session the answer is -1. mQueueMessage relies on this: its test for an id above 0
    // keeps a message without a session from counting as a host claim.
    return net.GetSessionState() != 0 ? net.GetLocalPlayerId() : -1;
}

bool tProgramBattleServices::mIsNetworkGame()
{
    // A local game also runs through the network control, on the null connection, so it is the
    // connection type that tells the two apart, not whether a session is open.
    return NetControl().GetConnectionType() != kNetConnectionNull;
}

int32_t tProgramBattleServices::mGetPlayerRace()
{
    return static_cast<int32_t>(PlayerRecord().GetRace());
}

int32_t tProgramBattleServices::mGetFilmState()
{
    return static_cast<int32_t>(FilmRecorder().GetState());
}

bool tProgramBattleServices::mTakeHostChangedFlag()
{
    return NetControl().TakeHostChangedFlag();
}

int32_t tProgramBattleServices::mPollSessionEvent(int32_t& player)
{
    return NetControl().PollSessionEvent(player);
}

int32_t tProgramBattleServices::mPollHostEvent()
{
    return NetControl().PollSessionChangeEvent();
}

int32_t tProgramBattleServices::mPollConnectionEvent()
{
    return NetControl().PollConnectionEvent();
}

bool tProgramBattleServices::mGetPlayerName(int32_t player, tString& name)
{
    const tNetPlayerEntry* entry = NetControl().FindPlayer(player);
    // For an unknown player the caller's string stays as it was, so the result has to be checked
    // before the name is used.
    if (entry == nullptr)
        return false;
    name = tString(entry->fName);
    return true;
}

int32_t tProgramBattleServices::mGetHostPlayerId()
{
    return NetControl().GetHostPlayerId();
}

bool tProgramBattleServices::mGetLobbyFlag()
{
    return NetControl().GetLobbyFlag();
}

void tProgramBattleServices::mCloseSession()
{
    // Must not be skipped when a session ends: ids left in the list would have their fleets killed
    // at the next session's first host claim, and a claim mark left set would make this machine
    // queue kills without being host.
    mForgetDepartures();
    NetControl().mCloseSession();
}

void tProgramBattleServices::mLeaveSession()
{
    mForgetDepartures();
    NetControl().mLeaveSession();
}

void tProgramBattleServices::mForgetDepartures()
{
    fDeparted.clear();
    fClaimedHost = false;
}

void tProgramBattleServices::mDestroyHumanFleetShips(int32_t player)
{
    tNetControl& net = NetControl();
    // The two ids count only inside a session; without that test, equal ids outside one would make
    // this machine look like the host.
    const bool host = net.GetSessionState() != 0 && net.GetLocalPlayerId() == net.GetHostPlayerId();
    // Once this machine has queued its claim it acts as host, even if the network control does not
    // name it as host yet.
    if (host || fClaimedHost)
        QueueDepartedFleetKills(EntityMgr(), net, player);
    else
        fDeparted.push_back(player);
}

int32_t tProgramBattleServices::mGetGameType()
{
    return GameInfo().GetGameType();
}

void tProgramBattleServices::mSetGameType(int32_t type)
{
    GameInfo().SetGameType(type);
}

void tProgramBattleServices::mQueueMessage(const tState_Namespace_Tactical::tBattleNetMessage& message)
{
    // The message is queued before the claim is looked at, so a host change stands in the queue
    // ahead of the kills that depend on it. For example, with local id 3 and players 1 and 2 in
    // the list, a host change whose second field is 3 is followed by the kills for 1, then for 2.
    // A claim naming another player leaves the list alone.
    tState_Namespace_Tactical::QueueBattleMessage(NetControl(), message, mGetLocalPlayerId());
    // This machine's claim of the host's role: the fleets of the players who left before
    // it (the old host's among them) end after it.
    if (message.fId == static_cast<int32_t>(tNetMsgId::kChangeHost) && message.fFields.size() > 1 &&
        message.fFields[1] == mGetLocalPlayerId() && mGetLocalPlayerId() > 0) {
        // Stays set until the session is closed or left, so later departures skip the list and are
        // killed directly.
        fClaimedHost = true;
        // The exchange empties the list as it hands it over, so a second claim does not queue the
        // same players again.
        for (const int32_t player : std::exchange(fDeparted, {}))
            QueueDepartedFleetKills(EntityMgr(), NetControl(), player);
    }
}

int32_t tProgramBattleServices::mGetSessionState()
{
    return static_cast<int32_t>(NetControl().GetSessionState());
}

float tProgramBattleServices::mGetTimeScale()
{
    return GameClock().GetTurnRate();
}

float tProgramBattleServices::mGetClockRate()
{
    return GameClock().GetChargeRate();
}

int32_t tProgramBattleServices::mGetSpeedLevel()
{
    return GameClock().GetSpeedIndex();
}

void tProgramBattleServices::mSetSpeedLevel(int32_t level)
{
    GameClock().SetSpeedIndex(level);
}

float tProgramBattleServices::mGetPlaybackRate()
{
    return GameClock().GetPlaybackRate();
}

void tProgramBattleServices::mSetPlaybackRate(float rate)
{
    GameClock().SetPlaybackRate(rate);
}

int32_t tProgramBattleServices::mGetFleetSize()
{
    return static_cast<int32_t>(PlayerRecord().GetNumOfShips());
}

int32_t tProgramBattleServices::mGetFleetShipId(int32_t index)
{
    // A negative index is caught before the cast, which would turn -1 into 4294967295.
    return index >= 0 ? PlayerRecord().GetShipID(static_cast<uint32_t>(index)) : 0;
}

tState_Namespace_Tactical::tCameraMgr* tProgramBattleServices::mCameraMgr()
{
    return &tState_Namespace_Tactical::BattleRenderServices().mCamera();
}

bool tProgramBattleServices::mHasPlayerShip()
{
    return EntityMgr().GetPlayerShip() != nullptr;
}

int32_t tProgramBattleServices::mGetPlayerShipId()
{
    const tEntityMgr& world = EntityMgr();
    // The ship itself is tested, not only its id, so the answer is -1 while the manager has an id
    // but no such entity.
    return world.GetPlayerShip() != nullptr ? world.GetPlayerShipID() : -1;
}

int32_t tProgramBattleServices::mGetAlertLevel()
{
    tShipSystems* systems = PlayerSystems();
    return systems != nullptr ? systems->GetAlertState() : 0;
}

// Levels 0, 1 and 2 clear the alert, set yellow and set red; another number changes nothing.
void tProgramBattleServices::mSetAlert(int32_t level)
{
    tShipSystems* systems = PlayerSystems();
    if (systems == nullptr || mGetFilmState() == kFilmPlaying)
        return;
    if (level == 0)
        systems->ClearAlertState();
    else if (level == 1)
        systems->SetYellowAlert();
    else if (level == 2)
        systems->SetRedAlert();
}

int32_t tProgramBattleServices::mGetTargetVisibility()
{
    const tEntityMgr& world = EntityMgr();
    tEntity* player = world.GetPlayerShip();
    tEntityShip* ship = player != nullptr ? player->AsShipObject() : nullptr;
    // The answer is 0 both without a player's ship and when its target id finds no ship.
    if (ship == nullptr)
        return 0;
    tEntity* target = world.GetShip(ship->GetTargetID());
    return target != nullptr ? ship->GetIntelligenceOn(target) : 0;
}

bool tProgramBattleServices::mGetHoverEntity(int32_t id, tVector3& position)
{
    const tEntity* entity = EntityMgr().GetEntity(id);
    // The position is written only for an entity that exists and may be hovered; otherwise the
    // caller's value is untouched.
    if (entity == nullptr || !entity->HasPropertyFlag(kHoverable))
        return false;
    position = entity->GetPosition();
    return true;
}

float tProgramBattleServices::mReadClockRate()
{
    return GameClock().ReadRate();
}

void tProgramBattleServices::mPostScriptEvent(int32_t event, const std::array<int32_t, 5>& values,
                                              const std::array<float, 5>& reals)
{
    ProgramScriptManager().PostScriptEvent(event, values, reals);
}

void tProgramBattleServices::mBindGoalIndicators()
{
    // The function is stored and runs later, once for each message. It captures nothing and looks
    // up the display, the world and the map when it runs, so a mission map set after the binding
    // is still found.
    ProgramScriptManager().Parts().fGoalIndicator = [](const tNetMsg_kSetGoalIndicator& message) {
        tState_Namespace_Tactical::HandleSetGoalIndicator(message, *tState_Namespace_Tactical::gHud3D, EntityMgr(),
                                                          [](int16_t column, int16_t row) -> std::optional<tVector3> {
                                                              tMissionMap* map = GameInfo().GetMissionMap();
                                                              // No map gives no point instead of a made-up one
                                                              // such as the origin, which would be taken for a
                                                              // real goal.
                                                              if (map == nullptr)
                                                                  return std::nullopt;
                                                              return map->MapPointToFrame(column, row);
                                                          });
    };
}
