#pragma once
// The ship's battery: stores surplus energy, one unit a box, and gives it back when the
// generators fall short. The capacity is the health rounded to whole boxes, so damage
// shrinks what it holds a box at a time; the first capacity update fills it.
#include "shipsys/set/RepairableShipSystem.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>

struct tSystemDescriptor;

class tBatterySystem : public tRepairableShipSystem {
public:
    // The status a weapon's panel slot shows; the battery never changes it.
    static constexpr int32_t kStatus = 3;
    // The last in the energy passes.
    static constexpr int32_t kPowerPriority = 10;

    // The first descriptor gives health and maximum; count is not used.
    tBatterySystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                   int32_t count);
    ~tBatterySystem() override = default;

    int32_t GetPowerCategory() const override;

    // Answers the part of amount the battery did not take: it takes up to its whole
    // capacity of an offer, and what does not fit is lost.
    virtual float ChargeBattery(float amount, float factor);
    // Answers the energy given: amount × factor, at most the charge; 0.0 while
    // discharging is forbidden.
    virtual float DischargeBattery(float amount, float factor);
    virtual void UpdateBatteryCapacity();
    virtual void EnableDischarge();
    virtual void DisableDischarge();

    bool IsDischargeEnabled() const { return fDischargeEnabled; }
    tValue<int32_t>& StatusValue() { return fStatus; }
    // The charge as its value, the capacity as its maximum.
    tMinMaxFloat& ChargeValue() { return fChargeDisplay; }

private:
    tValue<int32_t> fStatus;
    tMinMaxFloat fChargeDisplay;
    bool fDischargeEnabled = true;
    bool fCapacityInitialised = false;
};
