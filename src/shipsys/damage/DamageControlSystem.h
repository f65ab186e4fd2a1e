#pragma once
// Damage control: repairs the ship's shields and engines by itself every step, without
// power. Shields below full health are put under repair and given points at a rate the
// lab and a top-rank science officer raise; the engines with a repair order, and those
// after them in the engine order, are given points, ten times as many for the first
// during an emergency repair; when none carries an order while one is damaged, one is
// ordered at random (shared sequence), weighted by its repair need.
//
// Runs where the ship is driven, in the set's energy passes.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tDamageControlSystem final : public tRepairableShipSystem {
public:
    // Turns an emergency repair lasts (its time falls once per engine each step).
    static constexpr float kEmergencyTurns = 3.0f;
    // Repair points per turn.
    static constexpr float kEngineRate = 3.2f;
    static constexpr float kEmergencyEngineRate = 32.0f;

    tDamageControlSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor);
    ~tDamageControlSystem() override = default;

    // The damage flicker, then the shield and engine repairs of the step (turns).
    void Update(float step) override;
    // Draws nothing.
    float GetPowerConsumption() override;
    // Charges without drawing: the offer goes back whole.
    float TakeEnergy(float amount, float step) override;
    // The electronic-warfare power class.
    int32_t GetPowerCategory() const override;

    void StartEmergencyRepair();
    bool IsEmergencyRepairRunning() const { return fEmergencyRepair; }
    // 0 without one, else the part of its time gone.
    float GetEmergencyRepairProgress() const;
    // The part of the emergency repair gone, as the engineering display flashes it.
    float GetFlashFraction() const { return GetEmergencyRepairProgress(); }
    // None runs and an engine of the ship is below its maximum.
    bool CanStartEmergencyRepair() const;
    float GetEmergencyTimeLeft() const { return fEmergencyTimeLeft; }
    // Repair points per turn each shield under repair is given.
    float GetShieldRepairRate() const;

private:
    void RepairShields(float step);
    void RepairEngines(float step);

    bool fEmergencyRepair = false;
    float fEmergencyTimeLeft = 0.0f;
};

// The class of a system by its maximum whole boxes: 0 or 1 box 0, 2 to 4 one less than
// the boxes, 5 or 6 give 4, 7 to 11 two less, 12 or more 10; no system 0.
int32_t GetSizeClassIndex(const tIndividualShipSystem* system);
