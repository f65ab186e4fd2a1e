#pragma once
// What the captain's power planner reads of the ship, from the ship's system set as
// the entity manager holds it.
#include "ai/planner/PowerPlannerShip.h"

#include <cstdint>

class tEntityMgr;
class tShipSystems;

namespace nAI {

class tCaptainPlannerShip final : public tPowerPlannerShip {
public:
    tCaptainPlannerShip(const tEntityMgr& entities, int32_t shipID) : fEntities(entities), fShipID(shipID) {}

    bool HasShip() override;
    float GetAvailableEnergy() override;
    // The shield generator's upkeep while the generator is on.
    float GetShieldCost() override;
    // 0 the size class's housekeeping, 1 the weapon count's, 2 the transporters' holding cost.
    float GetStandingCost(int32_t index) override;
    // The high-energy turn's cost while the helm turns.
    float GetTurnCost() override;
    int32_t GetCloakState() override;
    float GetCloakCost() override;

private:
    tShipSystems* Systems() const;

    const tEntityMgr& fEntities;
    int32_t fShipID;
};

}  // namespace nAI
