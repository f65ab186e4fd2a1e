#pragma once
// The weapon officers whose weapons draw on a ship-wide capacitor rather than on charge
// units of their own: Lumenar beams (kinds 6 to 10) and the QRB sphere (kind 24). They
// watch how empty their family's capacitor has been since it was last full, bid once
// per plan for the energy that refills it, and turn what they are granted into the
// capacitor's desired charging rate. Beams fire through the base; the QRB fires only
// when forced.
//
// The rate is the set's own setting on the driving machine, as the player's panels set
// it; the shots travel as their creation messages.
#include <array>
#include <cstdint>

#include "ai/officers/WeaponOfficer.h"

namespace nAI {

class tAICapacitorOfficer : public tAIWeaponOfficer {
public:
    // Once per game-time value: the shortfall (1 - charge / maximum) grows until the
    // capacitor reads full, when it falls to 0; needed = shortfall x maximum. Without the
    // ship, or with a maximum of 0, the shortfall stays as it was.
    float UpdateCharge();
    void RequestPower(const tAIPlan& plan, int32_t targetId) override;
    float ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy) override;

    float Shortfall() const { return fShortfall; }
    float Needed() const { return fNeeded; }
    float Capacity() const { return fCapacity; }
    float PlanLevel(const tAIPlan& plan) const;

protected:
    tAICapacitorOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID, int32_t low, int32_t high,
                        int32_t category);
    virtual float Charge(tShipSystems& set) const = 0;
    virtual float MaxCapacity(tShipSystems& set) const = 0;
    tShipSystems* Set() const;
    float& Level(const tAIPlan& plan);

private:
    int32_t fCategory;
    float fShortfall = 0.0f;
    float fLastUpdate = -1.0f;
    std::array<float, kPlans> fLevels{};
    float fCapacity = 0.0f;
    float fNeeded = 0.0f;
};

class tAILumenarOfficer : public tAICapacitorOfficer {
public:
    static constexpr int32_t kCategory = 0;
    tAILumenarOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);
    // Spends the granted energy and sets the desired Lumenar rate to the plan's level.
    void Act(const tAIPlan& plan, int32_t targetId) override;

protected:
    float Charge(tShipSystems& set) const override;
    float MaxCapacity(tShipSystems& set) const override;
};

class tAIQRBOfficer : public tAICapacitorOfficer {
public:
    static constexpr int32_t kCategory = 1;
    static constexpr int32_t kRadiusSetting = 1;
    tAIQRBOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);
    // Spends the granted energy and sets the desired QRB rate from the plan's level L:
    // 0 below 0.01, 0.5 below 0.5, else L.
    void Act(const tAIPlan& plan, int32_t targetId) override;
    // Fires only when forced.
    int32_t Fire(const tAIPlan& plan, bool force, int32_t most) override;
    static float RateOf(float level);

protected:
    float Charge(tShipSystems& set) const override;
    float MaxCapacity(tShipSystems& set) const override;
};

}  // namespace nAI
