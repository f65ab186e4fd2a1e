/*
 * Turns a wanted target into a queued select-target message and remembers the last request, so
 * repeated calls do not queue it again.
 */
#include "ai/officers/ShipTargetRequest.h"

#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

namespace nAI {

void tShipTargetRequest::Request(tEntityMgr& entities, int32_t shipID, int32_t target)
{
    const tEntity* ship = entities.GetEntity(shipID);
    tNetMsgQueue* net = entities.Services().fNet;
    if (ship == nullptr || net == nullptr)
        return;
    const int32_t current = ship->GetTargetID();
    // The ship's target at the time of the request is compared too: once that target has changed,
    // the same wish may be queued again.
    if (current == target || (fRequestedTarget == target && fRequestedOver == current))
        return;
    net->QueueMsg(tNetMsg_kSelectTarget{target}, tNetMsgId::kSelectTarget, shipID, 0.0);
    fRequestedTarget = target;
    fRequestedOver = current;
}

}  // namespace nAI
