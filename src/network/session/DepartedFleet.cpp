/*
 * Walks the world's entity list once and queues a kill message for each matching ship; the ships
 * themselves are not changed here.
 */
#include "network/session/DepartedFleet.h"

#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"

int32_t QueueDepartedFleetKills(const tEntityMgr& world, tNetMsgQueue& net, int32_t player)
{
    // Ids of zero or below name no player here and queue nothing.
    if (player <= 0)
        return 0;
    int32_t queued = 0;
    for (tEntity* entity = world.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        const tEntity* ship = tEntityMgr::AsShip(entity);
        if (ship == nullptr || !ship->fIsAlive || !ship->BelongsToHumanFleet() || world.OwnerOfId(ship->fID) != player)
            continue;
        const tNetMsg_kKillEntity kill;
        net.QueueMsg(kill, tNetMsgId::kKillEntity, ship->fID, 0.0);
        ++queued;
    }
    return queued;
}
