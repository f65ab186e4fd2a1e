/*
 * Finds the one damaged system to deal with first, by passing weapons and then table entries
 * through the same comparison.
 */
#include "ai/officers/DamagedSystems.h"

#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"

namespace nAI {

namespace {

// The choice, or the system when it is damaged and more important (or there is none).
void Consider(tDamagedChoice& choice, tRepairableShipSystem* system, bool weapon, int32_t index)
{
    if (system == nullptr || !(system->GetHealth() < system->GetMaxHealth()))
        return;
    // The strict comparison keeps the earlier find on a tie, so a weapon of importance 5 is not
    // displaced by a system of importance 5.
    if (choice.fSystem == nullptr || system->GetRepairImportance() > choice.fSystem->GetRepairImportance())
        choice = {system, weapon, index};
}

}  // namespace

tDamagedChoice MostImportantDamaged(tShipSystems& set)
{
    tDamagedChoice choice;
    for (int32_t mount = 0; mount < tShipSystems::kWeaponTableSize; ++mount)
        Consider(choice, set.GetWeapon(tShipSystems::kFirstWeaponIndex + mount), true, mount);
    // The cast gives null for an empty entry or one that cannot be repaired, and Consider skips
    // both.
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index)
        Consider(choice, dynamic_cast<tRepairableShipSystem*>(set.GetSystem(index)), false, index);
    return choice;
}

}  // namespace nAI
