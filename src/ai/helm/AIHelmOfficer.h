#pragma once
// tAIHelmOfficer: the helm of an AI captain. It pursues a target, heads for a point or
// keeps the ship's formation slot; it works out the speed it wants and bids for the
// movement power with the captain's power planner (categories 4 up to the minimum speed
// and 3 above it); it scores the four manoeuvre options of row 0 (0 towards the aim, 1
// hard to the positive side, 2 straight on, 3 hard to the negative side) from the
// ship's predicted paths (HelmOptions.cpp), and turns the captain's choice into the
// ship's move-in-direction order and queued adjust-speed messages.
//
// It acts only on a ship its captain drives (an AI-controlled ship of this machine),
// only through OrderMoveInDirection and queued messages; every chance draw comes from
// the AI manager's own generator. Placements it makes while scoring are undone before
// it returns, so nothing of them reaches the world's hash.
#include "CORE/vxr3d/math/Vector3.h"
#include "ai/angles/PathQuery.h"
#include "ai/captain/AICaptainCrew.h"
#include "ai/officers/EnergyRequests.h"

#include <array>
#include <cstdint>

class tEntity;
class tEntityShip;

namespace nAI {

class tAIFleetView;
class tAIManager;
class tAIPowerPlanner;
class tFlightPathCache;

class tAIHelmOfficer : public tAICaptainHelm, public tPriorityPowerRequest {
public:
    static constexpr int32_t kOptions = 4;
    // Modes.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kPursue = 1;
    static constexpr int32_t kHeadForPoint = 2;
    static constexpr int32_t kParked = 3;
    static constexpr int32_t kKeepFormation = 4;
    // Flags of GetOptionScore.
    static constexpr int32_t kScoreOpen = 0;
    static constexpr int32_t kScoreEscaping = 1;
    static constexpr int32_t kScoreBlocked = 2;
    // Order codes the helm reads.
    static constexpr int32_t kCodeDisengage = 11;
    static constexpr int32_t kCodeCapture = 23;
    static constexpr int32_t kCodeSnipe = 31;
    static constexpr int32_t kCodeKeepsMapEdge = 5;
    // Queue delays of the adjust-speed message, in milliseconds.
    static constexpr double kGroupDelay = 1.0;
    static constexpr double kAloneDelay = 300.0;
    // Obstacles are looked for within this of the ship.
    static constexpr float kObstacleSearch = 300.0f;

    tAIHelmOfficer(tAIManager& manager, int32_t shipID, tAIPowerPlanner& planner);
    ~tAIHelmOfficer() override = default;

    // The captain's seat.
    void SetDestination(const tVector3& point) override;
    void SetTarget(int32_t entity) override;
    void ClearTarget() override;
    // The captain's stop: ClearTarget, and the helm goes idle (unless parked), so it
    // orders nothing more until it gets a target, a point or a group.
    void Stop() override;
    void Park() override;
    void Steer(int32_t row, int32_t option) override;
    void SetOrderCode(int32_t code) override { fOrderCode = code; }
    void Update() override;
    float GetOptionScore(int32_t row, int32_t option, int32_t& flag) override;
    tVector3 GetAimPoint() const override { return fAimPoint; }
    tVector3 GetTargetPosition() const override { return fTargetID == -1 ? tVector3{0, 0, 0} : fTargetPosition; }

    void SetFleetGroup(const tAIFleetView* group) override;
    void SetTacticMode(int32_t mode) override;
    void SetThreatFacings(int32_t own, int32_t threat) override;
    void SetPreferredRange(float range) override { fPreferredRange = range > 0.0f ? range : 2.0f; }
    void SetMaxSpeed(float value) override;
    // Scores the options and files the power needs, once per cycle.
    void Plan() override;
    void ExecuteHighEnergyTurn() override;
    float ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy) override;

    // Scoring (HelmOptions.cpp) and the formation step (HelmFormation.cpp).
    void ScoreOptions(bool hasTarget);
    void KeepFormation();
    void ChooseFacingOptions();
    void PreferBothTurns()
    {
        fPrimaryOption = 3;
        fSecondaryOption = 1;
    }

    // State, for the captain and the tests.
    int32_t Mode() const { return fMode; }
    int32_t TargetID() const { return fTargetID; }
    int32_t TacticMode() const override { return fTacticMode; }
    int32_t PrimaryOption() const { return fPrimaryOption; }
    int32_t SecondaryOption() const { return fSecondaryOption; }
    bool TailTarget() const { return fTailTarget != 0; }
    bool Sprinting() const { return fSprint != 0; }
    int32_t SprintCounter() const { return fSprintCounter; }
    float MinSpeed() const { return fMinSpeed; }
    float MaxSpeed() const { return fMaxSpeed; }
    float DesiredSpeed() const { return fDesiredSpeed; }
    float LastSpeedSent() const { return fLastSpeedSent; }
    float FormationSpeed() const { return fFormationSpeed; }
    int32_t DesiredHeading() const { return fDesiredHeading; }
    bool InsideObstacle() const { return fInsideObstacle != 0; }
    bool SideLocked() const { return fSideLocked != 0; }
    int32_t LockedSide() const { return fLockedSide; }
    float Score(int32_t option) const { return fOptionScores[static_cast<std::size_t>(option)]; }
    const tPathQuery& OptionKey(int32_t option) const { return fOptionKeys[static_cast<std::size_t>(option)]; }
    float SlotDistance() const { return fSlotDistance; }
    // The sprint hysteresis and the pursuit speed of one update, from the range r and the
    // ship's bearing a seen from the target; the target's speed on the helm's scale.
    void UpdateSprint(float r, int32_t a);
    float PursuitSpeed(float r, float targetSpeed, bool smallCraftDisengaging) const;
    // The raw speed limits before the jitter and the clamp, and the whole draw.
    void DrawSpeedLimits(int32_t difficulty, bool smallCraft);

    // For the tests: the sprint state and the last range.
    void SetSprintState(bool sprint, int32_t counter, float lastRange)
    {
        fSprint = sprint ? 1 : 0;
        fSprintCounter = static_cast<int8_t>(counter);
        fLastRange = lastRange;
    }
    void SetLastSpeedSent(float speed) { fLastSpeedSent = speed; }
    void SetMatchTargetSpeed(bool match) { fMatchTargetSpeed = match ? 1 : 0; }

private:
    struct tObstacle;

    tEntity* Ship() const;
    tEntityShip* ShipObject() const;
    bool IsFormationMember() const;
    void AimKeys(uint32_t mode, int32_t entity, const tVector3& point);
    tPathQuery Key(int32_t option) const { return fOptionKeys[static_cast<std::size_t>(option)]; }
    // The range where the other entity (or the point) leaves the forward half of the
    // option's path, else at the path's end.
    float EndRange(const tPathQuery& key, float start) const;
    void UpdatePursuitSpeed();
    bool ClassifyObstacle(const tEntity& entity, tObstacle& out) const;
    // Step 7 of the scoring; false when the tactic gives way.
    bool ScoreTactic(bool hasTarget, float range);
    void SwapTurnOnWeakShield();
    void QueueSpeed(float speed);

    tAIManager& fAI;
    tFlightPathCache& fPaths;
    float fMinSpeed = 8.0f;
    float fMaxSpeed = 31.0f;
    int32_t fMode = kIdle;
    int32_t fSprint = 0;
    int32_t fShipID;
    float fRadius = 0.0f;
    tVector3 fPosition{0, 0, 0};
    uint8_t fLockedSide = 255;
    uint8_t fSideLocked = 0;
    float fPreferredRange = 2.0f;
    float fDesiredSpeed = 120.0f;
    float fLastRange = 0.0f;
    int8_t fSprintCounter = 0;
    float fMoveCost = 0.0f;
    float fMinSpeedEnergy = 0.0f;
    uint8_t fInsideObstacle = 0;
    int32_t fTargetID = -1;
    float fTargetRadius = 0.0f;
    int32_t fTacticMode = 0;
    int32_t fPrimaryOption = -1;
    int32_t fSecondaryOption = -1;
    uint8_t fMatchTargetSpeed = 0;
    uint8_t fTailTarget = 0;
    int32_t fOwnFacing = 0;
    int32_t fThreatFacing = 0;
    int32_t fLastOwnFacing = 0;
    int32_t fLastThreatFacing = 0;
    int32_t fSteadyCount = 0;
    tVector3 fAimPoint{0, 0, 0};
    tVector3 fTargetPosition{0, 0, 0};
    std::array<tPathQuery, kOptions> fOptionKeys{};
    uint8_t fPlanned = 0;
    std::array<float, kOptions> fOptionScores{};
    int32_t fOrderCode = -1;
    const tAIFleetView* fFleetGroup = nullptr;
    float fFormationSpeed = -1.0f;
    float fLastSpeedSent = -1.0f;
    int16_t fDesiredHeading = -1;
    uint16_t fLeaderHeading = 0;
    float fSlotDistance = 0.0f;
    uint8_t fTurnNegative = 0;
    uint8_t fTurnPositive = 0;
    uint8_t fNearSlot = 0;
};

// Makes a real helm for every captain of a manager; the other seats stay empty.
class tAIHelmCrew : public tAICrewMaker {
public:
    tAICaptainCrew MakeCrewFor(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner) const override;
};

}  // namespace nAI
