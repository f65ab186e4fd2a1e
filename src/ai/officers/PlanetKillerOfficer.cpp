/*
 * Damages the ships close ahead of a planet killer and halts it when one of them is small. Act
 * gathers the neighbours from the spatial grid, drops those outside the frontal arc and deals
 * damage to the rest. The first small ship found also takes the monster from the AI, queues its
 * stop and notifies the script, at most once per call.
 */
#include "ai/officers/PlanetKillerOfficer.h"

#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/SpatialGrid.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"

#include <vector>

namespace nAI {

bool tAIPlanetKillerOfficer::CanAct()
{
    const tEntityShip* ship = tEntityShip::Of(fAI.Entities().GetEntity(fShipID));
    return ship != nullptr && ship->GetHullType() == kHullMDM;
}

void tAIPlanetKillerOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    tEntityMgr& entities = fAI.Entities();
    tEntityShip* ship = tEntityShip::Of(entities.GetEntity(fShipID));
    if (targetId == -1 || ship == nullptr || tEntityShip::Of(entities.GetEntity(targetId)) == nullptr)
        return;
    const tVector3 at = ship->GetPosition();
    const std::vector<tEntity*> near = entities.Grid().QueryNeighbours(at.fX, at.fY, at.fZ, ship->GetRadius() + kReach);
    bool stopped = false;
    for (tEntity* entity : near) {
        tEntityShip* other = tEntityShip::Of(entity);
        if (other == nullptr || other == ship)
            continue;
        // The mask wraps the bearing into 0 to 8191, so the arc ahead straddles zero: 228 and 7964
        // are hit, 229 and 7963 are skipped.
        const int32_t bearing = entities.RelativeBearing(ship, other) & 8191;
        if (bearing >= kAheadLow && bearing <= kAheadHigh)
            continue;
        // Another planet killer doesn't stop this one, whatever its size class, but like the ship
        // that causes the stop it still takes the damage below.
        if (!stopped && other->GetSizeClass() < kStoppingSize && other->GetHullType() != kHullMDM) {
            stopped = true;
            ship->TakeFromAI();
            if (tNetMsgQueue* net = entities.Services().fNet)
                net->QueueMsg(tNetMsg_kAdjustSpeed{-1.0f}, tNetMsgId::kAdjustSpeedAbs, fShipID, kStopDelay);
            tNetMsg_kMoveInDirection order;
            order.fDirection = static_cast<int16_t>(ship->GetHeading());
            order.fFlag = 1;
            ship->OrderMoveInDirection(order);
            ship->NotifyScript(kStopEvent, 0, 0, 0, 0);
        }
        other->DealDamage(fShipID, 0, kDamage, 0, 0);
        NotePanelOperation();
    }
}

}  // namespace nAI
