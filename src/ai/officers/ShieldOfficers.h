#pragma once
// The shield officers. tAIShieldReinforcementOfficer reinforces the shields that will
// face the plan's target over the next half second: it bids for whatever energy is left
// and, once the planner has shared it, switches the reinforcement of those shields on
// and of the others off and hands the energy to the set as its general reinforcement.
// tAIDefensiveOfficer, the captain's defence seat, puts the shields in their AI setting
// once, rates the four manoeuvre options by the shields each would turn toward the
// threat, and tells in which sector of the ship the threat lies and in which of the
// threat the ship lies.
//
// Sectors of 60 degrees: 0 from 330 to 30, 1 from 30 to 90, ... 5 from 270 to 330.
// The shield group numbers its shields the other way round: sector k is shield
// (6 - k) mod 6.
#include "ai/captain/AICaptainCrew.h"
#include "ai/officers/AIOfficer.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/EnergyRequests.h"

#include <array>
#include <cstdint>
#include <memory>

class tEntityShip;

namespace nAI {

class tAIManager;
class tArcTracker;
class tRangeForecast;
struct tPathQuery;

class tAIShieldReinforcementOfficer : public tAIOfficer, public tExtraEnergyRequest {
public:
    static constexpr int32_t kSectors = 6;
    // The first shield control kind (that of shield 0).
    static constexpr int32_t kFirstShieldKind = 42;
    // The mask holds the sectors the target passes through until this time.
    static constexpr float kLookAhead = 0.5f;

    tAIShieldReinforcementOfficer(tAIManager& manager, int32_t shipID);
    ~tAIShieldReinforcementOfficer() override;

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship exists and has a shield generator.
    bool CanAct() override;

    bool AddEnergy(float amount) override;
    void OnEnergyDistributed() override;
    float GetMinimumEnergy() override { return fShieldMask != 0 ? 1.0f : 0.0f; }
    float GetEnergyWanted() override { return -1.0f; }
    float GetPriority() override { return 0.0f; }
    float GetPriorityBonus() override { return fShieldMask != 0 ? 0.5f : 0.0f; }
    tRating Rating() override { return RatingOf(*this); }

    // The mask of the sectors (their shields' bits, 1 << shield) the plan's target
    // passes through within the look-ahead.
    void PlanReinforcement(const tAIPlan& plan);
    uint32_t ShieldMask() const { return fShieldMask; }

    // The forecasts the sectors are tracked with (null: the manager's flight paths);
    // not owned.
    void SetForecasts(tRangeForecast* forecasts);

    // The shield of a sector and its bit.
    static int32_t ShieldOfSector(int32_t sector) { return (kSectors - sector) % kSectors; }
    static uint32_t BitOfSector(int32_t sector) { return 1u << ShieldOfSector(sector); }

protected:
    tEntityShip* ShipOf(int32_t id) const;
    tRangeForecast& Forecasts() const;
    tArcTracker& Tracker() const { return *fTracker; }
    // The path query of the own ship flying the option against the other entity.
    tPathQuery Key(int32_t option, int32_t other) const;

    tAIManager& fAI;

private:
    uint32_t fShieldMask = 0;
    tRangeForecast* fGivenForecasts = nullptr;
    std::unique_ptr<tArcTracker> fTracker;
};

class tAIDefensiveOfficer final : public tAIShieldReinforcementOfficer, public tAICaptainDefence {
public:
    static constexpr int32_t kPlans = 4;
    // Scores are made only for a threat within this range.
    static constexpr float kScoringReach = 300.0f;
    static constexpr float kMinimumWeight = 0.5f;

    tAIDefensiveOfficer(tAIManager& manager, int32_t shipID);

    void SetTarget(int32_t entity) override { fThreatID = entity; }
    // The first act puts the shields in their AI setting; the threat is the id.
    void Act(const tAIPlan& plan, int32_t threatId) override;
    // 0.0 without a threat or with every shield down; else the option's score.
    float GetOptionScore(const tAIPlan& plan, int32_t target) override;
    int32_t GetOwnFacing() const override;
    int32_t GetThreatFacing() const override;

    // The four scores, at most once per frame reading of the real-time clock.
    void Score(const tAIPlan& plan);
    // The strength of a sector with a quarter of each neighbour's, each share at most a
    // quarter of its own (fShields as read).
    float Weighted(int32_t sector) const;

    int32_t ThreatID() const { return fThreatID; }
    bool ShieldsDown() const { return fShieldsDown != 0; }
    bool ShieldsRaised() const { return fShieldsRaised != 0; }
    const std::array<float, kPlans>& OptionScores() const { return fOptionScores; }
    const std::array<int32_t, kSectors>& Shields() const { return fShields; }

private:
    uint8_t fShieldsRaised = 0;
    int32_t fThreatID = -1;
    double fLastScoring = 0.0;
    uint8_t fShieldsDown = 0;
    std::array<float, kPlans> fOptionScores{};
    std::array<int32_t, kSectors> fShields{};
};

}  // namespace nAI
