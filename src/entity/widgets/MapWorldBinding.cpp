/*
 * Reads a battle world for the tactical map and turns the map's clicks into orders for the
 * player's ship. Each read goes to the manager afresh, and the entity records are rebuilt in one
 * reused buffer. The three order methods differ only in the message they fill; all go through
 * Queue to QueueShipOrder, which decides whether the order may leave this machine.
 */
#include "entity/widgets/MapWorldBinding.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "ui/WidgetServices.h"

namespace {

// A full turn is 8192 heading units, so 2048 gives 90 degrees.
constexpr float kDegreesPerHeadingUnit = 360.0f / 8192.0f;

}  // namespace

bool tEntityMapWorld::PlayerShip(int32_t& id, tVector3& position) const
{
    const tEntity* ship = fWorld.GetPlayerShip();
    if (ship == nullptr)
        return false;
    id = ship->fID;
    position = ship->GetPosition();
    return true;
}

std::span<const tMapEntity> tEntityMapWorld::Entities()
{
    // The returned span views this member, so the next call invalidates it.
    std::vector<tMapEntity>& out = fRecords;
    out.clear();
    for (tEntity* entity = fWorld.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        tMapEntity e;
        e.fId = entity->fID;
        e.fClassification = entity->fClassification;
        e.fPosition = entity->GetPosition();
        if (const tEntityShip* ship = entity->AsShipObject()) {
            e.fShip = true;
            e.fHullType = ship->GetHullType();
            e.fRace = ship->GetRace();
            e.fIntelligenceLevel = ship->GetIntelligenceLevel();
            // The mask wraps the heading into 0..8191 before scaling: 8192 + 2048 becomes 2048,
            // thus 90 degrees and not 450.
            e.fHeadingDegrees = static_cast<float>(ship->GetHeading() & 8191) * kDegreesPerHeadingUnit;
        }
        out.push_back(e);
    }
    return out;
}

tVector3 tEntityMapWorld::EdgeCornerA() const
{
    return fWorld.Props().fCornerA.fPosition;
}
tVector3 tEntityMapWorld::EdgeCornerB() const
{
    return fWorld.Props().fCornerB.fPosition;
}

bool QueueShipOrder(tEntityMgr& world, int32_t ship, const void* body, const tNetField* table, uint8_t id)
{
    tNetMsgQueue* net = world.Services().fNet;
    // A negative id is refused before the lookup, which covers a world without a player ship.
    if (ship < 0 || world.GetEntity(ship) == nullptr || !world.IsControlledLocally(ship) || net == nullptr)
        return false;
    net->QueueMsg(body, table, id, ship, kShipOrderDelay);
    return true;
}

void tEntityMapWorld::Queue(const void* body, const tNetField* table, uint8_t id)
{
    // The result is dropped: an order that was not queued gives the map no sign.
    QueueShipOrder(fWorld, fWorld.GetPlayerShipID(), body, table, id);
}

void tEntityMapWorld::SelectTarget(int32_t target)
{
    tNetMsg_kSelectTarget body;
    body.fTarget = target;
    Queue(&body, tNetMsg_kSelectTarget::mGetFieldTable(), tNetMsgId::kSelectTarget);
}

void tEntityMapWorld::MoveTo(const tVector3& point)
{
    tNetMsg_kMoveTo body;
    body.fPosition = point;
    Queue(&body, tNetMsg_kMoveTo::mGetFieldTable(), tNetMsgId::kMoveTo);
}

void tEntityMapWorld::MoveInDirection(int16_t heading)
{
    tNetMsg_kMoveInDirection body;
    body.fDirection = heading;
    Queue(&body, tNetMsg_kMoveInDirection::mGetFieldTable(), tNetMsgId::kMoveInDirection);
}
