#pragma once
// What a captain's power planner reads of its ship, as the captain gives it from the
// ship's system set: the energy of this cycle and what is already bound of it.
#include <cstdint>

namespace nAI {

class tPowerPlannerShip {
public:
    // Without the ship the planner hands out nothing.
    virtual bool HasShip() = 0;
    // The energy the ship has for this cycle.
    virtual float GetAvailableEnergy() = 0;
    // The shield group's running cost while the shields are up; 0 otherwise.
    virtual float GetShieldCost() = 0;
    // The set's three standing energy costs (index 0 to 2).
    virtual float GetStandingCost(int32_t index) = 0;
    // The cost of a high-energy turn under way; 0 without one.
    virtual float GetTurnCost() = 0;
    // The cloak's state (0 not cloaked, 1 to 6 in effect or changing, 7 other) and cost;
    // 0 and 0 without a cloak.
    virtual int32_t GetCloakState() = 0;
    virtual float GetCloakCost() = 0;

protected:
    ~tPowerPlannerShip() = default;
};

}  // namespace nAI
