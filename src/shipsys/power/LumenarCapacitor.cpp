/*
 * Works out a capacitor's charge and sums the energy of banks over a range of a system table.
 * Nothing is stored here: the functions take the charge or the table and answer a number, which
 * the caller has to keep. The three sums share one measure, boxes times maximum charge, and differ
 * in which banks and which boxes they count.
 */
#include "shipsys/power/LumenarCapacitor.h"

#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/WeaponMaker.h"

#include <algorithm>
#include <cmath>

namespace nLumenarCapacitor {
namespace {

float OwnEnergy(const tIndividualShipSystem& bank, int32_t boxes)
{
    return static_cast<float>(boxes) * bank.GetMaxCharge();
}

}  // namespace

float Added(float charge, float amount, float maximum)
{
    // Held at the top only: 5 plus 3 under a maximum of 6 gives 6. An infinite amount is ignored
    // like a NaN.
    return std::isfinite(amount) ? std::min(charge + amount, maximum) : charge;
}

float Drawn(float charge, float amount)
{
    return std::isfinite(amount) ? std::max(charge - amount, 0.0f) : charge;
}

float SetTo(float charge, float amount, float maximum)
{
    // std::clamp needs a lower bound no greater than the upper one, so a negative maximum is
    // raised to 0 first.
    return std::isfinite(amount) ? std::clamp(amount, 0.0f, std::max(maximum, 0.0f)) : charge;
}

float Capacity(tIndividualShipSystem* const* table, int32_t first, int32_t last)
{
    float capacity = 0.0f;
    for (int32_t index = first; index <= last; ++index) {
        const tIndividualShipSystem* entry = table[index];
        if (entry != nullptr && entry->IsLumenarKind())
            capacity += OwnEnergy(*entry, entry->GetMaxBoxes());
    }
    return capacity;
}

float EnergyOnLine(tIndividualShipSystem* const* table, int32_t first, int32_t last)
{
    float energy = 0.0f;
    for (int32_t index = first; index <= last; ++index) {
        const tIndividualShipSystem* entry = table[index];
        if (entry != nullptr && entry->IsLumenarKind() && entry->IsOnLine())
            energy += OwnEnergy(*entry, entry->GetBoxesBegun());
    }
    return energy;
}

float EnergyToCharge(tIndividualShipSystem* const* table, tBaseWeapon* const* weapons, int32_t first, int32_t last)
{
    tWeaponMaker* maker = GetWeaponMaker();
    float energy = 0.0f;
    for (int32_t index = first; index <= last && maker != nullptr; ++index) {
        const tIndividualShipSystem* entry = table[index];
        // weapons starts at kFirstWeaponIndex of the table, so first must not lie below that
        // index.
        const tBaseWeapon* weapon = weapons[index - tShipSystems::kFirstWeaponIndex];
        if (entry != nullptr && weapon != nullptr && entry->IsLumenarKind() && entry->IsOnLine() &&
            !maker->IsReady(*weapon))
            energy += OwnEnergy(*entry, entry->GetBoxesBegun());
    }
    return energy;
}

}  // namespace nLumenarCapacitor
