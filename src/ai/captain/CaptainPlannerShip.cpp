#include "ai/captain/CaptainPlannerShip.h"

#include "entity/core/EntityMgr.h"

namespace nAI {

bool tCaptainPlannerShip::HasShip()
{
    return fEntities.GetShip(fShipID) != nullptr;
}

float tCaptainPlannerShip::GetAvailableEnergy()
{
    return 0.0f;
}

}  // namespace nAI
