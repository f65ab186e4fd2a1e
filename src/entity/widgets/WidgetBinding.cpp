/*
 * Fills the widgets' service slots with lambdas that hold a raw pointer to one battle world, so
 * that world must outlive the binding. The lambdas look up ships, clocks and the queue when
 * called, so later changes in the world show through. The map world is owned here and lent to the
 * map by pointer.
 */
#include "entity/widgets/WidgetBinding.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/widgets/MapWorldBinding.h"
#include "shipsys/systems/CloakSystem.h"
#include "ui/WidgetServices.h"

#include <memory>

namespace {

std::unique_ptr<tEntityMapWorld>& BoundMapWorld()
{
    static std::unique_ptr<tEntityMapWorld> bound;
    return bound;
}

}  // namespace

void BindWidgetServices(tEntityMgr& world)
{
    BoundMapWorld() = std::make_unique<tEntityMapWorld>(world);
    SetMapWorld(BoundMapWorld().get());
    tWidgetServices& services = WidgetServices();
    tEntityMgr* bound = &world;
    services.fPlayerShipId = [bound] { return bound->GetPlayerShipID(); };
    services.fQueueMsg = [bound](const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) {
        // A world without a message queue drops the message silently.
        if (tNetMsgQueue* net = bound->Services().fNet)
            net->QueueMsg(body, table, id, target, delay);
    };
    services.fTurnRate = [bound] { return bound->Services().fClocks->TurnRate(); };
    services.fChargeRate = [bound] { return bound->Services().fClocks->ChargeRate(); };
    services.fSetPlayerCloak = [bound](bool engage) {
        const int32_t id = bound->GetPlayerShipID();
        // A negative id means no player ship; false tells the caller that the cloak was not
        // touched.
        if (id < 0 || !bound->IsControlledLocally(id))
            return false;
        const tEntityShip* ship = tEntityShip::Of(bound->GetShip(id));
        tCloakSystem* cloak = ship != nullptr ? ship->GetCloakSystem() : nullptr;
        if (cloak == nullptr)
            return false;
        if (engage)
            cloak->SetOnLine();
        else
            cloak->SetOffLine();
        return true;
    };
}

void UnbindWidgetServices()
{
    tWidgetServices& services = WidgetServices();
    services.fPlayerShipId = nullptr;
    services.fQueueMsg = nullptr;
    services.fTurnRate = nullptr;
    services.fChargeRate = nullptr;
    services.fSetPlayerCloak = nullptr;
    // Compared before the reset, while the pointer is still valid; a map world set by someone else
    // stays in place.
    if (MapWorld() == BoundMapWorld().get())
        SetMapWorld(nullptr);
    BoundMapWorld().reset();
}
