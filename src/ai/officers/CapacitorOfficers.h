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
#include "ai/officers/WeaponOfficer.h"

#include <array>
#include <cstdint>

class tEntityShip;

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
    // A sphere is thought of only with this much in the capacitor.
    static constexpr float kSphereCharge = 2.0f;
    // A seeker arriving within kNearTime seconds is near, within kCloseTime close; a ship
    // whose range falls to 0 within kUrgentSpan after kCloseTime is urgent.
    static constexpr float kNearTime = 1.0f;
    static constexpr float kCloseTime = 0.1875f;
    static constexpr float kUrgentSpan = 0.1f;

    // The incoming seekers and craft the sphere decision weighs: the damage near and
    // close, how many are near, whether one is about to arrive, and the list's first id
    // (the sphere's target; -1 for an empty list).
    struct tIncoming {
        int32_t fNear = 0;
        int32_t fClose = 0;
        int32_t fCount = 0;
        bool fUrgent = false;
        int32_t fFirstID = -1;
    };

    // Spends the granted energy and sets the desired QRB rate from the plan's level L:
    // 0 below 0.01, 0.5 below 0.5, else L. Then, with the capacitor at 2 or more, it
    // raises at most one sphere against what comes in and lets the beams defend only
    // while the spheres cannot take the close threat.
    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The tallies over the ship's incoming seekers and craft (enemy, targetable): a seeker
    // of a weighed kind adds its health / 64 to near when it arrives within kNearTime
    // (and counts), to close within kCloseTime; a fighter or shuttle inside reach adds its
    // health / 128 to near and counts; other craft arriving just after kCloseTime are
    // urgent.
    tIncoming CountIncoming(const tAIPlan& plan, tEntityShip& ship, float reach);
    // Fires only when forced.
    int32_t Fire(const tAIPlan& plan, bool force, int32_t most) override;
    static float RateOf(float level);

protected:
    float Charge(tShipSystems& set) const override;
    float MaxCapacity(tShipSystems& set) const override;

private:
    // Steps after the rate: the sphere decision and the beams' defence switch.
    void DefendWithSpheres(const tAIPlan& plan, tEntityShip& ship, tShipSystems& set);
};

}  // namespace nAI
