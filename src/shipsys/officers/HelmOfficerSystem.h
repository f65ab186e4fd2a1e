#pragma once
// The helm officer: the high-energy turn (a success roll, then a sharp turn; a failed
// roll breaks the ship down for a turn), erratic manoeuvres, the emergency
// deceleration, the ship's acceleration and the breakdown recovery. The flight model
// reads the acceleration, whether the helm lets the ship steer and the erratic switch,
// and calls the turn step every simulation step. Orders that reach every machine
// travel as ship-mode-change messages; only the driver rolls and sends.
#include "shipsys/officers/OfficerSystem.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>

struct tSystemDescriptor;

class tHelmOfficerSystem : public tOfficerSystem {
public:
    static constexpr float kFullBonus = 0.3333f;
    static constexpr float kErraticPenalty = 0.166666f;
    static constexpr float kTurnLength = 0.2f;
    static constexpr float kBreakdownLength = 1.0f;
    static constexpr float kTurnDelay = 0.15f;

    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tHelmOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t count);
    ~tHelmOfficerSystem() override = default;

    void Update(float dt) override;
    void Tick(float dt) override;
    float GetHoldingCost() override;
    float PayHolding(float amount, float dt) override;
    void SetOfficerRank(int32_t rank) override;

    // The step of the high-energy turn, every simulation step with its length.
    virtual void TurnStep(float dt);

    void StartHighEnergyTurn(bool immediate);
    void SetTurnDirection0() { fTurnDirection = 0; }
    void SetTurnDirection1() { fTurnDirection = 3; }
    void SetTurnDirection2() { fTurnDirection = 1; }
    void SetTurnDirection3() { fTurnDirection = 2; }
    void SetTurnDirection4() { fTurnDirection = 4; }
    int32_t GetTurnDirection() const { return fTurnDirection; }
    bool IsTurning() const { return fTurning || fExecuting; }

    bool IsErraticManeuvers() const { return fErraticManeuvers; }
    bool IsErraticManeuversOn() const { return fErraticManeuvers; }
    // The flight model's switch, without the mode's side effects.
    void SetErraticManeuvers(bool on) { fErraticManeuvers = on; }
    void ToggleErraticManeuvers();
    void StartErraticManeuvers();
    void StopErraticManeuvers();

    void SendTurnPermission(bool flag);
    void SendEmergencyDeceleration(bool flag);
    void OnEmergencyDeceleration();
    bool IsDecelerationReady() const { return fDecelerationReady; }
    void SendBreakDown(bool flag);
    void EndRecovery();
    // A weapon of the ship fired: the recovery of an executing turn ends at the next
    // turn step (EndRecovery).
    void OnWeaponFired() { EndRecovery(); }

    float GetSuccessChance() const;
    float GetTurnPowerCost() const;
    // The pause a captain keeps between two turns: kTurnDelay scaled by the rank (1.25
    // at rank 1, 1.1 at 2, 0.5 at 4 and 5, else 1.0).
    float GetTurnDelay() const;
    float GetErraticPowerCost() const;
    float GetBreakdownRecovery() const;
    void SetHETCount(int32_t count) { fTurnBonusCount = static_cast<int8_t>(count); }
    void SetHETBreakdown(int32_t breakdown);
    int32_t GetHETCount() const { return fTurnBonusCount; }
    float GetTurnBonus() const { return fTurnBonus; }
    float GetBaseSuccessChance() const { return fBaseSuccessChance; }
    float GetBreakdownTime() const { return fBreakdownTime; }
    tMinMaxFloat& TurnProgress() { return fTurnProgress; }

    int32_t GetAcceleration() const { return fAcceleration; }
    void SetAcceleration(int32_t value) { fAcceleration = value; }
    // Non-zero while the helm forbids steering.
    uint8_t GetSteeringForbidden() const { return fSteeringForbidden; }
    void SetSteeringForbidden(uint8_t value) { fSteeringForbidden = value; }

private:
    bool DrivenHere() const;
    bool SetBrokenDown() const;
    void QueueModeChange(int32_t mode, bool flag) const;
    // A move-in-direction order with that heading (13 bits) ends any turn in progress.
    void OrderHeading(int32_t heading) const;
    void CancelTurn();
    void MakeRoll();
    void ComputeCharge();
    // The factor times the ship's movement cost, taken as 1.0 when it is 0.
    float ByMoveCost(float factor) const;
    void MarkHelmAndSensorsChanged();

    bool fErraticManeuvers = false;
    int8_t fTurnBonusCount = 0;
    float fBaseSuccessChance = 0.6666f;
    float fTurnBonus = kFullBonus;
    bool fRollDecided = false;
    float fBreakdownTime = 0.0f;
    float fExecutionTime = 0.0f;
    float fRollTime = 0.0f;
    float fRecoveryEnd = 0.0f;
    float fElapsed = 0.0f;
    float fTurnLength = 0.0f;
    float fRecoveryElapsed = 0.0f;
    bool fTurning = false;
    bool fExecuting = false;
    double fDecelerationCooldownEnd = 0.0;
    bool fDecelerationReady = true;
    int32_t fTurnDirection = -1;
    tMinMaxFloat fTurnProgress;
    tValue<float> fObserved{0.0f};
    int32_t fAcceleration = 0;
    int32_t fPhaseDone = 0;
    float fErraticCooldown = 0.0f;
    uint8_t fSteeringForbidden = 0;
};
