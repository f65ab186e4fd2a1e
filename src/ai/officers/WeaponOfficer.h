#pragma once
// tAIWeaponOfficer: runs one family of an AI ship's weapons (up to 15 of a kind or a
// range of kinds, in slot order). Each cycle it rates every moment the offensive
// officer samples for every weapon (ScoreSamples into the manager's scratch table),
// decides which weapons fire now, bids for the energy of their firing options, spends
// what it is granted, sets their firing modes and fires them. The families change a few
// of its operations.
//
// It acts only for a ship its captain drives: a shot is the weapon's own Fire, whose
// landed path queues the creation message every machine runs.
#include "ai/angles/PathQuery.h"
#include "ai/officers/AIOfficer.h"
#include "ai/officers/EnergyRequests.h"
#include "ai/officers/WeaponScratch.h"

#include <array>
#include <cstdint>

class tBaseWeapon;
class tEntityShip;
class tShipSystems;

namespace nAI {

class tAIManager;
class tAIPowerPlanner;
class tWeaponFireControl;

// A firing option: the mode code handed to the weapon, the energy to arm one charge
// unit and to hold a charged one, the cheaper option it falls back to (-1 none), and
// whether its energy is asked in category 2 (else 1).
struct tAIWeaponOption {
    tAIWeaponOption() = default;
    tAIWeaponOption(uint8_t mode, float cost, float holdCost, int8_t next, uint8_t extra)
        : fExtra(extra),
          fMode(mode),
          fCost(cost),
          fHoldCost(holdCost),
          fNext(next)
    {
    }
    uint8_t fExtra = 0;
    uint8_t fMode = 0;
    float fCost = 0.0f;
    float fHoldCost = 0.0f;
    int8_t fNext = -1;
};

class tAIWeaponOfficer : public tAIOfficer, public tPriorityPowerRequest {
public:
    static constexpr int32_t kMaxWeapons = kWeaponOfficerWeapons;
    static constexpr int32_t kOptions = 6;
    static constexpr int32_t kPlans = 4;
    static constexpr int32_t kMounts = 25;
    // Energy categories of the bids.
    static constexpr int32_t kCategory = 1;
    static constexpr int32_t kExtraCategory = 2;
    // Below this the two ships' speeds (ten times the speed value each) let a weapon
    // fire at once.
    static constexpr float kSlowSpeeds = 30.0f;

    struct tWeaponEntry {
        tBaseWeapon* fWeapon = nullptr;
        uint8_t fMount = 0;
        int32_t fFixedOption = 0;
        uint8_t fOption = 0;
    };
    struct tPlanRecord {
        float fTotal = 0.0f;
        std::array<uint8_t, kMaxWeapons> fFire{};
        std::array<int8_t, kMaxWeapons> fOption{};
        std::array<float, kMaxWeapons> fPowered{};
        std::array<int32_t, kMaxWeapons> fValue{};
        tPlanRecord() { Reset(); }
        void Reset();
    };

    // The weapons of the ship whose kind is kind, or lies in [low, high].
    tAIWeaponOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID, int32_t kind);
    tAIWeaponOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID, int32_t low, int32_t high);
    ~tAIWeaponOfficer() override = default;

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The first weapons, up to most, planned to fire are fired; answers the plan's total
    // as a whole number (0 when the fleet holds the volley and force is not set).
    virtual int32_t Fire(const tAIPlan& plan, bool force, int32_t most);
    virtual int16_t CountReady() const;
    virtual int16_t CountUsable() const;
    virtual bool AnyPlannedToFire(const tAIPlan& plan) const;
    // Rates the samples for the plan and decides what fires now; answers the total.
    virtual float Evaluate(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force);
    virtual void ChooseOptions(const tAIPlan& plan, int32_t targetId) { (void)plan, (void)targetId; }
    virtual void RequestPower(const tAIPlan& plan, int32_t targetId);
    virtual bool IsSeekingWeaponOfficer() const { return false; }
    virtual uint8_t ScoreSamples(const tAIPlan& plan, const tFiringSolution& solution, const tMomentSamples& samples,
                                 tWeaponScratch& scratch);
    // Fires when the score now is above 0 and the best moment (BestSample) is now, or
    // when forced, or when the two ships' speeds sum below kSlowSpeeds; never with the
    // hold flag while the shields are down now.
    virtual bool ShouldFire(int32_t weapon, uint8_t best, uint8_t count, const tWeaponScratch& scratch, bool force,
                            int32_t targetId);
    virtual uint8_t BestSample(int32_t weapon, uint8_t count, const tWeaponScratch& scratch) const;
    // The damage of one unit of the weapon at the sample: DamagesAt for it alone.
    float DamageAt(int32_t weapon, const tFiringSolution& solution, const tMomentSample& sample);
    // The damage of one unit of each weapon from first to before end at the sample, into
    // each from its start, in weapon order: the solution's damage at the weapon's mount.
    // A family with a rule of its own gives it here, the one place the rating and
    // DamageAt ask, once for all the weapons of a moment.
    virtual void DamagesAt(int32_t first, int32_t end, const tFiringSolution& solution, const tMomentSample& sample,
                           float* each);
    virtual float TimeWeight(float time) const
    {
        (void)time;
        return 1.0f;
    }
    float ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy) override;

    // The score factor of the target's shield facing by its strength; down becomes 1
    // when the facing counts as down (1.0 or less).
    static float ShieldFactor(float strength, uint8_t& down);

    int32_t GetWeaponCount() const { return fWeaponCount; }
    void SetHoldOnShieldsDown(uint8_t hold) { fHoldOnShieldsDown = hold; }
    uint8_t HoldOnShieldsDown() const { return fHoldOnShieldsDown; }
    int16_t CountReadyBy(float time) const;
    // The damage the ship's ready weapons can deal at the target's aspect and range by
    // the time, through the ship's firing solution (0 without one).
    float PotentialDamage(int32_t aspect, float range, float time, const tEntityShip& target, float* allUnits) const;

    // The group also becomes the fire control every volley asks.
    void SetFleetGroup(tFleetGroup* group) override;
    // The fire control alone (a test's fake fleet); null: no fleet limits the volleys.
    void SetFireControl(tWeaponFireControl* control) { fFireControl = control; }
    // The solution the evaluation reads in place of the ship's own (null: the ship's).
    void SetSolution(const tFiringSolution* solution) { fGivenSolution = solution; }
    // The forecasts the families' range rules read in place of the manager's flight
    // paths (null: those).
    void SetForecasts(tRangeForecast* forecasts) { fGivenForecasts = forecasts; }
    tWeaponFireControl* FireControl() const { return fFireControl; }
    const tWeaponEntry& Weapon(int32_t index) const { return fWeapons[static_cast<std::size_t>(index)]; }
    tWeaponEntry& MutableWeapon(int32_t index) { return fWeapons[static_cast<std::size_t>(index)]; }
    tAIWeaponOption& Option(int32_t index) { return fOptions[static_cast<std::size_t>(index)]; }
    tPlanRecord& Record(const tAIPlan& plan);
    const tPlanRecord& Record(const tAIPlan& plan) const;
    int32_t TargetID() const { return fTargetID; }
    const tAIPlan* LastPlan() const { return fLastPlan; }

protected:
    tEntityShip* Ship() const;
    // The solution the evaluation reads: the one given, else the ship's own.
    virtual const tFiringSolution* Solution() const;
    tAIManager& Manager() const { return *fAI; }
    tRangeForecast& Forecasts() const;
    // The seeking families' Evaluate: with the hold on shields down and not forced the
    // target is remembered and nothing is planned (0.0); else the base's.
    float EvaluateUnlessHeld(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force);
    // The key of the plan's relative path to the target.
    tPathQuery Key(const tAIPlan& plan, int32_t targetId) const;
    // The plan's range to the target now, and whether it never falls to range.
    float RangeNow(const tAIPlan& plan, int32_t targetId) const;
    bool NeverCloses(const tAIPlan& plan, int32_t targetId, float range) const;
    // The base's damage rule for one weapon.
    float SolutionDamageAt(int32_t weapon, const tFiringSolution& solution, const tMomentSample& sample) const;

private:
    void mTakeWeapons();
    bool mTakes(int32_t kind) const;
    bool mUnitCharged(const tWeaponEntry& entry, int32_t unit) const;
    float mUnitPrice(const tWeaponEntry& entry, int32_t unit, int32_t option) const;
    float mSpeedOf(int32_t entity) const;

    tAIManager* fAI;
    int32_t fKindLow;
    int32_t fKindHigh;
    const tAIPlan* fLastPlan = nullptr;
    int32_t fTargetID = -1;
    uint8_t fWeaponCount = 0;
    std::array<tWeaponEntry, kMaxWeapons> fWeapons{};
    std::array<tAIWeaponOption, kOptions> fOptions{};
    std::array<tPlanRecord, kPlans> fPlans{};
    uint8_t fHoldOnShieldsDown = 0;
    // Whether the two ships are slow, for the evaluation under way (-1: not read yet).
    int8_t fSlowShips = -1;
    tWeaponFireControl* fFireControl = nullptr;
    const tFiringSolution* fGivenSolution = nullptr;
    tRangeForecast* fGivenForecasts = nullptr;
};

}  // namespace nAI
