#pragma once
// tAITractorOfficer: decides when the ship's tractor beam should seize the current
// target, to hold it where the ship out-guns it, keeps a hold going while it pays off
// and releases it. Its bid is the power planner's tractor request, served before the
// other extra requests whenever the energy covers what it wants; the energy granted
// becomes the beam's power level. The captain can force the tractor on.
//
// A chase starts when the plan's aim lies in the ship's rear half while the ship lies
// in the target's forward half; it is asked for only when a second scoring at least
// half a second of game time later still finds the target close and the turn toward
// the aim pays off in damage.
#include "ai/officers/AIOfficer.h"
#include "ai/officers/EnergyRequests.h"

#include <cstdint>

class tEntityShip;
class tTractorSystem;

namespace nAI {

class tAIManager;
class tFiringSolution;
class tRangeForecast;

class tAITractorOfficer final : public tAIOfficer, public tExtraEnergyRequest {
public:
    static constexpr float kReach = 25.0f;
    static constexpr float kMostBeams = 5.0f;
    static constexpr float kMinimumWeight = 0.3f;
    // Targets beyond this surface distance are never seized.
    static constexpr float kConsidered = 100.0f;
    static constexpr float kChaseDelay = 0.5f;
    // The plan closes to the reach within this time.
    static constexpr float kClosing = 0.3f;
    static constexpr float kDamageTime = 0.25f;
    // The ship's damage must beat this share of the target's.
    static constexpr float kOutGun = 0.8f;

    tAITractorOfficer(tAIManager& manager, int32_t shipID) : tAIOfficer(shipID), fAI(manager) {}

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship has a tractor.
    bool CanAct() override;
    void SetFleetGroup(tFleetGroup* group) override { fOwnFleetGroup = group; }
    void ForceOn() { fForced = 1; }
    void ForceOff() { fForced = 0; }

    bool AddEnergy(float amount) override;
    void OnEnergyDistributed() override;
    float GetMinimumEnergy() override { return fEnergyWanted; }
    float GetEnergyWanted() override { return fEnergyWanted; }
    float GetPriority() override { return fPriority; }
    float GetPriorityBonus() override { return fPriorityBonus; }
    tRating Rating() override { return RatingOf(*this); }

    bool IsForced() const { return fForced != 0; }
    bool IsEngaged() const { return fEngaged != 0; }
    float ChaseStart() const { return fChaseStart; }

    // The firing solutions to weigh with and the forecasts (null: the ships' own and
    // the manager's flight paths); not owned.
    void SetSolutions(const tFiringSolution* own, const tFiringSolution* theirs)
    {
        fOwnSolution = own;
        fTheirSolution = theirs;
    }
    void SetForecasts(tRangeForecast* forecasts) { fForecasts = forecasts; }

    // A bearing 0..8191 folded onto its distance from dead ahead, 0..4096.
    static int32_t Folded(int32_t bearing);

private:
    tEntityShip* ShipOf(int32_t id) const;
    tTractorSystem* Tractor() const;
    tRangeForecast& Forecasts() const;
    // The ship's damage at the target by the time and the target's at the ship, each
    // from aspect 0; false without both solutions.
    bool Damages(tEntityShip& ship, tEntityShip& target, float range, float time, float& mine, float& theirs) const;
    // Wants the beams when the ship's damage beats the share of the target's.
    void WantWhenOutGunning(tEntityShip& ship, tEntityShip& target, float range, float time, float beams);
    void ScoreChase(const tAIPlan& plan, int32_t targetId, tEntityShip& ship, tEntityShip& target, float range,
                    float beams);

    tAIManager& fAI;
    float fEnergyWanted = 0.0f;
    float fPriority = 0.0f;
    float fPriorityBonus = 0.0f;
    uint8_t fEngaged = 0;
    uint8_t fHolding = 0;
    float fChaseStart = 0.0f;
    uint8_t fForced = 0;
    tFleetGroup* fOwnFleetGroup = nullptr;
    const tFiringSolution* fOwnSolution = nullptr;
    const tFiringSolution* fTheirSolution = nullptr;
    tRangeForecast* fForecasts = nullptr;
};

}  // namespace nAI
