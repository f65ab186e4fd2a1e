#include "states/battle/ProgramBattleServices.h"

#include "app/PauseClock.h"
#include "battle/screen/BattleNetMessages.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "network/FilmRecorder.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/transport/NetBase.h"

namespace {

// Entity property 2: the entity may be hovered.
constexpr uint32_t kHoverable = 2;

// Bound while the program runs.
class tBinding {
public:
    tBinding() { tState_Namespace_Tactical::SetBattleScreenServices(&fServices); }
    ~tBinding() { tState_Namespace_Tactical::SetBattleScreenServices(nullptr); }
    tBinding(const tBinding&) = delete;
    tBinding& operator=(const tBinding&) = delete;

private:
    tProgramBattleServices fServices;
};

tBinding gBinding;

}  // namespace

double tProgramBattleServices::mRealTimeMicros() { return GetRealTimer().Now(); }

bool tProgramBattleServices::mIsGameRunning() { return GameSession().IsGameRunning(); }

int32_t tProgramBattleServices::mGetLocalPlayerId()
{
    const tNetControl& net = NetControl();
    return net.GetSessionState() != 0 ? net.GetLocalPlayerId() : -1;
}

bool tProgramBattleServices::mIsNetworkGame() { return NetControl().GetConnectionType() != kNetConnectionNull; }

int32_t tProgramBattleServices::mGetPlayerRace() { return static_cast<int32_t>(PlayerRecord().GetRace()); }

int32_t tProgramBattleServices::mGetFilmState() { return static_cast<int32_t>(FilmRecorder().GetState()); }

bool tProgramBattleServices::mTakeHostChangedFlag() { return NetControl().TakeHostChangedFlag(); }

int32_t tProgramBattleServices::mPollSessionEvent(int32_t& player) { return NetControl().PollSessionEvent(player); }

int32_t tProgramBattleServices::mPollHostEvent() { return NetControl().PollSessionChangeEvent(); }

int32_t tProgramBattleServices::mPollConnectionEvent() { return NetControl().PollConnectionEvent(); }

bool tProgramBattleServices::mGetPlayerName(int32_t player, tString& name)
{
    const tNetPlayerEntry* entry = NetControl().FindPlayer(player);
    if (entry == nullptr)
        return false;
    name = tString(entry->fName);
    return true;
}

int32_t tProgramBattleServices::mGetHostPlayerId() { return NetControl().GetHostPlayerId(); }

bool tProgramBattleServices::mGetLobbyFlag() { return NetControl().GetLobbyFlag(); }

void tProgramBattleServices::mCloseSession() { NetControl().mCloseSession(); }

void tProgramBattleServices::mQueueMessage(const tState_Namespace_Tactical::tBattleNetMessage& message)
{
    if (message.fId != static_cast<int32_t>(tNetMsgId::kChangeHost) || message.fFields.size() != 3)
        return;
    const tNetMsg_kChangeHost body = ChangeHostBody(message);
    NetControl().mQueueMsg(&body, tNetMsg_kChangeHost::mGetFieldTable(), tNetMsgId::kChangeHost,
                           static_cast<uint32_t>(message.fTarget), message.fDelay);
}

bool tProgramBattleServices::mHasPlayerShip() { return EntityMgr().GetPlayerShip() != nullptr; }

int32_t tProgramBattleServices::mGetPlayerShipId()
{
    const tEntityMgr& world = EntityMgr();
    return world.GetPlayerShip() != nullptr ? world.GetPlayerShipID() : -1;
}

int32_t tProgramBattleServices::mGetTargetVisibility()
{
    const tEntityMgr& world = EntityMgr();
    tEntity* player = world.GetPlayerShip();
    tEntityShip* ship = player != nullptr ? player->AsShipObject() : nullptr;
    if (ship == nullptr)
        return 0;
    tEntity* target = world.GetShip(ship->GetTargetID());
    return target != nullptr ? ship->GetIntelligenceOn(target) : 0;
}

bool tProgramBattleServices::mGetHoverEntity(int32_t id, tVector3& position)
{
    const tEntity* entity = EntityMgr().GetEntity(id);
    if (entity == nullptr || !entity->HasPropertyFlag(kHoverable))
        return false;
    position = entity->GetPosition();
    return true;
}
