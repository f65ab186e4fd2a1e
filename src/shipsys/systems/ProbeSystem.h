#pragma once
// The probe launcher: a stock of probes, five to the maximum box, and the charge a probe
// needs before it can go. Mode 0 is the ordinary launch, any other the weapon mode: the
// probe charges at double power and half speed and goes only at a target within 60
// range units, where a roll of the shared sequence decides its warhead.
//
// A launch is decided on the machine that drives the ship and travels as a create-seeker
// message (id 10, kind 13) to the ship; a refused launch changes nothing.
#include "shipsys/set/RepairableShipSystem.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tProbeSystem : public tRepairableShipSystem {
public:
    static constexpr int32_t kProbesPerBox = 5;
    // The weapon mode reaches this far (inclusive) and hits with this warhead.
    static constexpr float kWeaponRange = 60.0f;
    static constexpr int16_t kWeaponWarhead = 16;

    // Reads the first descriptor only (none: no health, no probes); the count is ignored.
    tProbeSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                 int32_t count);
    ~tProbeSystem() override = default;
    // While probes are left and the charge is short of full: 1.0 in the ordinary mode,
    // 2.0 in the weapon mode; else 0.0.
    float GetHoldingCost() override;
    // Takes the mode's cost from amount and charges by step (half the step in the weapon
    // mode) when more than the cost is offered; answers what is left.
    float PayHolding(float amount, float step) override;
    // The electronic-warfare power class.
    int32_t GetPowerCategory() const override;

    // Sets the mode and empties the charge.
    void SetProbeMode(int32_t mode);
    // False when no probe is left, the set is broken down, the charge is short, the id
    // block is full or, in the weapon mode, the target is missing or beyond 60.
    bool LaunchProbe();

    int32_t GetProbeMode() const { return fProbeMode; }
    tValue<int32_t>& ProbesLeftValue() { return fProbesLeft; }
    tMinMaxFloat& ChargeValue() { return fProbeCharge; }

private:
    bool IsWeaponMode() const { return fProbeMode != 0; }
    bool IsCharged() const { return fProbeCharge.Get() >= 1.0f; }
    // Queues the probe at the target, takes it from the stock and empties the charge.
    void Launch(int32_t targetID, int32_t probeID, int16_t warhead, uint8_t speedClass);
    // A wild weasel out is spent by the launch.
    void SpendWildWeasel();

    int32_t fProbeMode = 0;
    tValue<int32_t> fProbesLeft;
    tMinMaxFloat fProbeCharge;
};
