// The ship systems' services of the shuttle bay.
#include "entity/binding/ShipWorldServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"

float tShipWorldServices::GetShipSpeed() const
{
    return fShip.GetSpeed();
}

int32_t tShipWorldServices::GetShipDeckCrews() const
{
    return fShip.GetDeckCrews();
}

void tShipWorldServices::ClearShipVoidedWildWeasels()
{
    fShip.ClearVoidedWildWeasels();
}

std::string tShipWorldServices::GetEntityClassName(int32_t id) const
{
    const tEntityShip* ship = ShipOf(id);
    return ship != nullptr ? std::string(ship->GetClassName()) : std::string();
}

int32_t tShipWorldServices::GetPlayerShipID() const
{
    return Manager().GetPlayerShipID();
}

int32_t tShipWorldServices::GetPlayerShipTargetID() const
{
    const tEntity* player = Manager().GetPlayerShip();
    return player != nullptr ? player->GetTargetID() : -1;
}

// Only the craft's driving machine ends it; the others learn it from its kill message.
void tShipWorldServices::EndCraft(int32_t id, bool quiet)
{
    tEntityShip* craft = ShipOf(id);
    if (craft != nullptr && craft->fIsAlive && Manager().IsControlledLocally(id))
        craft->Die(quiet);
}
