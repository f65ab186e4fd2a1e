/*
 * Answers the power planner's questions about one ship by looking that ship up afresh on each
 * call, so no pointer to it or its systems is kept between calls. The costs go through Systems()
 * and fall back to zero when the ship, its set or the system asked about is absent, so a caller
 * needs no checks of its own.
 */
#include "ai/captain/CaptainPlannerShip.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/ShieldGroup.h"

namespace nAI {

tShipSystems* tCaptainPlannerShip::Systems() const
{
    // Null both for an ID that names no ship and for a ship without a set; callers test it before
    // use.
    const tEntityShip* ship = tEntityShip::Of(fEntities.GetEntity(fShipID));
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

bool tCaptainPlannerShip::HasShip()
{
    return fEntities.GetShip(fShipID) != nullptr;
}

float tCaptainPlannerShip::GetAvailableEnergy()
{
    tShipSystems* set = Systems();
    return set != nullptr ? set->GetAvailableEnergy() : 0.0f;
}

float tCaptainPlannerShip::GetShieldCost()
{
    tShipSystems* set = Systems();
    const tShieldGroup* shields = set != nullptr ? set->GetShieldGroup() : nullptr;
    // What the shields would like counts only while the generator is truly online; otherwise the
    // upkeep is zero.
    return shields != nullptr && shields->IsTrueOnline() ? shields->GetTotalDesiredEnergy() : 0.0f;
}

float tCaptainPlannerShip::GetStandingCost(int32_t index)
{
    tShipSystems* set = Systems();
    if (set == nullptr)
        return 0.0f;
    switch (index) {
    case 0:
        return set->GetSizeClassFactor();
    case 1:
        return set->GetWeaponCountFactor();
    case 2:
        return set->GetTransporterPowerDraw();
    default:
        // An index outside 0 to 2 costs nothing rather than failing.
        return 0.0f;
    }
}

float tCaptainPlannerShip::GetTurnCost()
{
    tShipSystems* set = Systems();
    const tHelmOfficerSystem* helm = set != nullptr ? set->GetHelmOfficer() : nullptr;
    return helm != nullptr && helm->IsTurning() ? helm->GetTurnPowerCost() : 0.0f;
}

int32_t tCaptainPlannerShip::GetCloakState()
{
    tShipSystems* set = Systems();
    const tCloakSystem* cloak = set != nullptr ? set->GetCloak() : nullptr;
    // Only there to satisfy the call; the answer uses the state alone, and 0 also stands for a
    // ship without a cloak.
    bool down = false;
    return cloak != nullptr ? cloak->GetCloakState(down) : 0;
}

float tCaptainPlannerShip::GetCloakCost()
{
    tShipSystems* set = Systems();
    const tCloakSystem* cloak = set != nullptr ? set->GetCloak() : nullptr;
    return cloak != nullptr ? static_cast<float>(cloak->GetCloakCost()) : 0.0f;
}

}  // namespace nAI
