/*
 * Keeps a charge between zero and the number of boxes begun. Charging and discharging both end in
 * UpdateBatteryCapacity, which reads the capacity afresh from the health, cuts the charge to it
 * and copies both to the display value. The first such update, whichever call brings it, fills the
 * battery.
 */
#include "shipsys/power/BatterySystem.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemDescriptor.h"

#include <algorithm>

tBatterySystem::tBatterySystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                               int32_t)
{
    fKind = kKindBattery;
    fOwner = owner;
    fParent = parent;
    fPowerPriority = kPowerPriority;
    SetRepairImportance(0);
    SetRepairCost(0, -1);
    if (descriptors != nullptr) {
        SetMaxHealth(descriptors->fMaxHealth);
        SetHealth(descriptors->fHealth);
    }
    fStatus.Set(kStatus);
    fChargeDisplay.mSetValue(0.0f);
    fChargeDisplay.mSetMin(0.0f);
    fChargeDisplay.mSetMax(static_cast<float>(GetMaxBoxes()));
    SetBPV(LookUpBPV("Battery", 10000));
}

int32_t tBatterySystem::GetPowerCategory() const
{
    return 2;
}

void tBatterySystem::UpdateBatteryCapacity()
{
    fMaxCharge = static_cast<float>(GetBoxesBegun());
    if (!fCapacityInitialised) {
        fCapacityInitialised = true;
        fCharge = fMaxCharge;
    }
    if (fCharge > fMaxCharge)
        fCharge = fMaxCharge;
    fChargeDisplay.mSetValue(fCharge);
    fChargeDisplay.mSetMax(fMaxCharge);
}

float tBatterySystem::ChargeBattery(float amount, float factor)
{
    fMaxCharge = static_cast<float>(GetBoxesBegun());
    // Damage since the last update can leave more charge than the boxes hold; the surplus is cut
    // and the whole offer goes back.
    if (fCharge > fMaxCharge) {
        UpdateBatteryCapacity();
        return amount;
    }
    // The limit is the capacity, not the free room: at 2.5 of 3, an offer of 5 takes 3, the charge
    // of 5.5 is cut to 3 and 2 comes back.
    const float take = std::min(amount, fMaxCharge);
    fCharge += take * factor;
    UpdateBatteryCapacity();
    return amount - take;
}

float tBatterySystem::DischargeBattery(float amount, float factor)
{
    if (!fDischargeEnabled) {
        UpdateBatteryCapacity();
        return 0.0f;
    }
    const float give = std::min(amount * factor, fCharge);
    fCharge -= give;
    UpdateBatteryCapacity();
    return give;
}

void tBatterySystem::EnableDischarge()
{
    fDischargeEnabled = true;
}

void tBatterySystem::DisableDischarge()
{
    fDischargeEnabled = false;
}
