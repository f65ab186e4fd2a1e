#pragma once
// What the captain's power planner reads of the ship, from the ship's system set as
// the entity manager holds it.
#include <cstdint>

#include "ai/planner/PowerPlannerShip.h"

class tEntityMgr;

namespace nAI {

class tCaptainPlannerShip final : public tPowerPlannerShip {
public:
    tCaptainPlannerShip(const tEntityMgr& entities, int32_t shipID) : fEntities(entities), fShipID(shipID) {}

    bool HasShip() override;
    float GetAvailableEnergy() override;
    float GetShieldCost() override { return 0.0f; }
    float GetStandingCost(int32_t index) override
    {
        (void)index;
        return 0.0f;
    }
    float GetTurnCost() override { return 0.0f; }
    int32_t GetCloakState() override { return 0; }
    float GetCloakCost() override { return 0.0f; }

private:
    const tEntityMgr& fEntities;
    int32_t fShipID;
};

}  // namespace nAI
