#include "ai/captain/CaptainPlannerShip.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"

namespace nAI {

bool tCaptainPlannerShip::HasShip()
{
    return fEntities.GetShip(fShipID) != nullptr;
}

float tCaptainPlannerShip::GetAvailableEnergy()
{
    const tEntityShip* ship = tEntityShip::Of(fEntities.GetEntity(fShipID));
    return ship != nullptr && ship->GetSystems() != nullptr ? ship->GetSystems()->GetAvailableEnergy() : 0.0f;
}

}  // namespace nAI
