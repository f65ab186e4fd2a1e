#pragma once
// The electronic-warfare officers: tAIECMOfficer buys ECM so that the target's fire is
// shifted against the ship, tAIECCMOfficer buys ECCM to cancel the shift enemy ECM puts
// on the ship's own fire. Each cycle an officer plans up to three purchase steps (points,
// energy cost, bid) that the power planner serves one at a time in its extra pass; what
// the officer received becomes the sensor group's desired ECM or ECCM. The two share a
// budget of 6 points: the captain makes one lead and hands the other the leader's
// planned level.
#include "ai/officers/AIOfficer.h"
#include "ai/officers/EnergyRequests.h"

#include <array>
#include <cstdint>
#include <span>

class tEntityShip;
class tSensorGroupSystem;

namespace nAI {

class tAIManager;

class tAIEWOfficer : public tAIOfficer, public tExtraEnergyRequest {
public:
    static constexpr float kBudget = 6.0f;
    static constexpr int32_t kMaxSteps = 3;

    struct tStep {
        // The points bought once this step and all before it are paid.
        int32_t fLevel = 0;
        float fCost = 0.0f;
        float fPriority = 0.0f;
    };

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship exists and has a sensor group.
    bool CanAct() override;

    // The planner serves the step offered: the next one is offered, if any.
    bool AddEnergy(float amount) override;
    // The points the energy received covers, step by step from the first, become the
    // sensor group's desired status.
    void OnEnergyDistributed() override;
    float GetMinimumEnergy() override { return fWanted; }
    float GetEnergyWanted() override { return fWanted; }

    void SetLeads(uint8_t leads) { fLeads = leads; }
    void SetLeaderLevel(uint16_t level) { fLeaderLevel = level; }
    uint8_t Leads() const { return fLeads; }
    // The level of the last planned step; 0 with none.
    uint16_t GetPlannedLevel() const;
    std::span<const tStep> Steps() const { return {fSteps.data(), fStepCount}; }
    uint8_t StepIndex() const { return fStepIndex; }
    float StepPriority() const { return fPriority; }

protected:
    tAIEWOfficer(tAIManager& manager, int32_t shipID, uint8_t leads);

    tEntityShip* ShipOf(int32_t id) const;
    // The points left to spend: all six when leading, else what the leader left.
    float Budget() const;
    // Adds a step; the step index moves past a step that needs no energy when wanted.
    void AddStep(int32_t level, float cost, float priority, bool skipFree);
    // Offers the step at the step index, or nothing.
    void OfferStep();
    void ClearOffer() { fWanted = fPriority = 0.0f; }
    void ClearSteps() { fStepCount = 0; }

private:
    // The weight that lets the officer plan at all.
    virtual bool WeightAllows() const { return true; }
    virtual void PlanSteps(tEntityShip& ship, tEntityShip& target) = 0;
    virtual void SetStatus(tSensorGroupSystem& group, int32_t level) = 0;

    tAIManager& fAI;
    float fPriority = 0.0f;
    float fWanted = 0.0f;
    uint8_t fStepIndex = 0;
    uint8_t fStepCount = 0;
    std::array<tStep, kMaxSteps> fSteps{};
    uint8_t fLeads;
    uint16_t fLeaderLevel = 0;
};

class tAIECMOfficer final : public tAIEWOfficer {
public:
    static constexpr float kMinimumWeight = 0.3f;
    static constexpr float kPriorityScale = 15.0f;

    tAIECMOfficer(tAIManager& manager, int32_t shipID) : tAIEWOfficer(manager, shipID, 1) {}
    float GetPriority() override { return 0.0f; }
    float GetPriorityBonus() override { return StepPriority(); }
    tRating Rating() override { return RatingOf(*this); }

private:
    bool WeightAllows() const override { return Weight() >= kMinimumWeight; }
    void PlanSteps(tEntityShip& ship, tEntityShip& target) override;
    void SetStatus(tSensorGroupSystem& group, int32_t level) override;
};

class tAIECCMOfficer final : public tAIEWOfficer {
public:
    static constexpr float kPriorityScale = 7.0f;
    // A step that needs no points.
    static constexpr float kFreeStepPriority = 1000.0f;

    tAIECCMOfficer(tAIManager& manager, int32_t shipID) : tAIEWOfficer(manager, shipID, 0) {}
    float GetPriority() override { return StepPriority(); }
    float GetPriorityBonus() override { return 0.0f; }
    tRating Rating() override { return RatingOf(*this); }

private:
    void PlanSteps(tEntityShip& ship, tEntityShip& target) override;
    void SetStatus(tSensorGroupSystem& group, int32_t level) override;
};

// The whole part of the group's lock margin with the selector: its ECCM against what
// stands in the way.
int32_t NetECCM(const tSensorGroupSystem& group, int32_t selector);

}  // namespace nAI
