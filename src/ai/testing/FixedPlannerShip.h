#pragma once
// Test support: a ship model for a power planner with a fixed amount of free energy and
// no standing costs, for the helm's tests, benchmarks and fuzz target. Header only.
#include "ai/planner/PowerPlannerShip.h"

#include <cstdint>

namespace nAITest {

class tFixedPlannerShip : public nAI::tPowerPlannerShip {
public:
    explicit tFixedPlannerShip(float available = 100.0f) : fAvailable(available) {}
    bool HasShip() override { return true; }
    float GetAvailableEnergy() override { return fAvailable; }
    float GetShieldCost() override { return 0.0f; }
    float GetStandingCost(int32_t index) override
    {
        (void)index;
        return 0.0f;
    }
    float GetTurnCost() override { return 0.0f; }
    int32_t GetCloakState() override { return 0; }
    float GetCloakCost() override { return 0.0f; }

    float fAvailable;
};

}  // namespace nAITest
