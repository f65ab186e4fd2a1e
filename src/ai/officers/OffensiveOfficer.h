#pragma once
// tAIOffensiveOfficer: the captain's gunnery chief. It owns the ship's weapon officers
// (one per family the ship carries), rates the captain's four plans by the damage the
// ship could deal along each predicted path, hands the chosen plan to the weapon
// officers and, each cycle, decides whether and how much to fire: it limits the volley
// to what the target can absorb and follows the combat style (kill, capture, disable).
//
// It acts only for a ship its captain drives: a shot is the weapon's own Fire (the
// creation message every machine runs), the ship's target changes by the select-target
// message; its scores and samples are its own, and every chance comes from the AI
// manager's machine-local generator.
#include "ai/angles/Angles.h"
#include "ai/angles/PathQuery.h"
#include "ai/captain/AICaptainCrew.h"
#include "ai/officers/AIOfficer.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/ShipTargetRequest.h"
#include "ai/officers/WeaponScratch.h"
#include "entity/specs/ShipEnums.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class tEntityShip;

namespace nAI {

class tAIManager;
class tAIPowerPlanner;
class tAIWeaponOfficer;
class tArcTracker;
class tShipFiringSolution;

class tAIOffensiveOfficer : public tAIOfficer, public tAICaptainOffence {
public:
    static constexpr int32_t kStyleNone = 0;
    static constexpr int32_t kStyleKill = 1;
    static constexpr int32_t kStyleCapture = 2;
    static constexpr int32_t kStyleDisable = 3;
    static constexpr int32_t kFacings = 6;
    static constexpr int32_t kNoFacing = 7;
    static constexpr int32_t kPlans = 4;
    // No plan is rated against a target farther than this.
    static constexpr float kScoringReach = 1000.0f;
    // A moving ship fires only at a target nearer than this.
    static constexpr float kFiringReach = 350.0f;
    // A cloaked target farther than this is not fired at.
    static constexpr float kCloakedReach = 190.0f;
    // A crippled ship fires past the volley budget.
    static constexpr float kCrippled = 0.15f;
    static constexpr float kBudgetFactor = 1.2f;
    static constexpr int32_t kForcedBudget = 268435455;
    static constexpr float kNever = 1000.0f;
    // The length of the overlay's arc limits.
    static constexpr float kArcLine = 40.0f;
    // A mine is dropped behind for a chaser nearer than this, at least this fast, with
    // the target abaft this bearing and the ship before that one of the chaser's.
    static constexpr float kMineReach = 40.0f;
    static constexpr float kMineChaserSpeed = 8.0f;
    static constexpr int32_t kMineOwnBearing = 3072;
    static constexpr int32_t kMineChaserBearing = 1024;
    // The beams shoot an entity linked to the target no farther than this.
    static constexpr float kLinkedReach = 1000.0f;
    static constexpr int32_t kMounts = 25;
    // Targets no boarding party is sent to: the doomsday mouth's hull (MDM), this
    // transport category and the monsters.
    static constexpr int32_t kNoRaidHull = kHullMDM;
    static constexpr int32_t kNoRaidCategory = 7;
    static constexpr int32_t kNoRaidRace = kRaceMonster;
    static constexpr int32_t kMostDamage = 255;

    tAIOffensiveOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);
    ~tAIOffensiveOfficer() override;

    // tAICaptainOffence.
    void SetCombatStyle(int32_t style) override;
    void SetTarget(int32_t entity) override { fTargetID = entity; }

    // tAIOfficer: the plan and the target of the cycle; the firing step under the
    // manager's officers switch.
    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The group goes to every weapon officer too.
    void SetFleetGroup(tFleetGroup* group) override;

    // The debug overlay: a line of kArcLine along both limits of each of the ten bearing
    // aspects around the ship, in its frame, and of the six shield facings around the
    // target, in the target's.
    void Draw(tView3D& view) override;

    // The score of the plan's option (0.0 without a target), rating once per frame.
    float GetOptionScore(const tAIPlan& plan, int32_t targetId) override;
    // Rates the four options of row 0, at most once per frame reading: each the sum of
    // the weapon officers' evaluations, divided by the largest when that is above 0.
    void ScoreOptions() override;
    // The moments along the key's path: the solution's aspect and bracket now and at each
    // change, with the target's shield facing toward the ship and its strength. Answers
    // the count (0 when the target shows the ship no facing).
    int32_t BuildSamples(tShipFiringSolution& solution, const tPathQuery& key, int32_t target, tMomentSamples& samples);

    // Counts over the weapon officers.
    int16_t CountReady() const override;
    int16_t CountReadyBy(float time) const override;
    int16_t CountUsable() const override;
    int16_t CountUsableDirectFire() const override;
    bool AnyPlannedToFire() const;

    int32_t TargetID() const { return fTargetID; }
    int32_t CombatStyle() const { return fCombatStyle; }
    float OptionScore(int32_t option) const { return fOptionScores[static_cast<std::size_t>(option & 3)]; }
    bool Fired() const { return fFired; }
    bool RedAlertDone() const { return fRedAlertDone; }
    const std::vector<std::unique_ptr<tAIWeaponOfficer>>& Officers() const { return fOfficers; }
    const std::vector<tAIWeaponOfficer*>& DirectFireOfficers() const { return fDirectFire; }
    float FacingStrength(int32_t facing) const { return fFacingStrengths[static_cast<std::size_t>(facing)]; }
    // The six shield facings around a ship (13-bit angles): facing 0 from 330 to 30
    // degrees, then every 60 degrees.
    static const tAngleArc& FacingLimits(int32_t facing);

    // The solution and forecasts the officer and its weapon officers read in place of
    // the ship's own and the manager's flight paths (null: those).
    void SetSolution(tShipFiringSolution* solution);
    void SetForecasts(tRangeForecast* forecasts);

    // The steps of Act, each on the current plan and target.
    void FiringStep();
    // The target's six shield strengths, its group's order stored into facings 0, 5, 4,
    // 3, 2, 1 (all 0.0 without a shield group).
    void RefreshFacings();
    // The volley: each weapon officer in turn by chance, within the budget; answers the
    // weapons fired.
    int32_t FireWeapons();
    // A transporter bomb laid behind the ship for a target chasing it close behind (the
    // panel's lay-mine request, which goes out as the lay-mine message).
    void DropMineBehind();
    // The ship's beams fire while the target is linked by a tractor to another entity,
    // until their damage at its distance has used up that entity's health value; answers
    // the beams fired.
    int32_t ShootLinked(int32_t linked);
    // The capture style's raid: the transporters aimed at the target send marines with
    // every ready transporter (the panel's transport, which goes out as the transport
    // message). True while the raid is under way, which holds the fire: also when no
    // transporter is ready yet.
    bool TryRaid();

private:
    tEntityShip* mShip(int32_t id) const;
    tShipFiringSolution* mSolution() const;
    tRangeForecast& mForecasts() const;
    tPathQuery mKey(int32_t option, int32_t target) const;
    bool mForced() const;

    tAIManager& fAI;
    int32_t fTargetID = -1;
    int32_t fCombatStyle = kStyleKill;
    tAIPlan fPlan;
    std::array<float, kPlans> fOptionScores{};
    double fLastScoring = -1.0;
    bool fRedAlertDone = false;
    std::unique_ptr<tArcTracker> fFacingTracker;
    std::vector<std::unique_ptr<tAIWeaponOfficer>> fOfficers;
    std::vector<tAIWeaponOfficer*> fDirectFire;
    bool fFired = false;
    float fFireChance;
    // The target's strengths by facing, refreshed at each firing step; this officer's own.
    std::array<float, kFacings> fFacingStrengths{};
    tShipTargetRequest fShipTarget;
    tShipFiringSolution* fGivenSolution = nullptr;
    tRangeForecast* fGivenForecasts = nullptr;
};

}  // namespace nAI
