/*
 * Implements two judgements that officers share: a weighted chance draw and an estimate of the
 * damage a ship can do to one aspect of a target by a given time. The estimate takes the ship, the
 * range brackets and the damages from the firing solution, not from the officer's own ship id, and
 * walks that ship's weapon table.
 */
#include "ai/officers/AIOfficer.h"

#include "ai/officers/FiringSolution.h"
#include "entity/ship/EntityShip.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"

namespace nAI {

bool tAIOfficer::ActsByChance(tSequencePart& random) const
{
    // The fraction is drawn whatever the weight, so even weights of 0 and 1 advance the generator
    // by one draw.
    return random.mRandomFractionFloat() <= fWeight;
}

float tAIOfficer::PotentialDamage(int32_t aspect, float range, float time, const tFiringSolution& own,
                                  const tEntityShip& target, float* allUnits) const
{
    // Cleared ahead of the early returns, so the caller gets 0 and no stale sum when there is no
    // bracket, ship or system set.
    if (allUnits != nullptr)
        *allUnits = 0.0f;
    const uint8_t bracket = own.RangeBracket(aspect, range);
    if (bracket == tFiringSolution::kNoBracket)
        return 0.0f;
    const tEntityShip* ship = own.GetShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return 0.0f;
    float ready = 0.0f;
    for (int32_t mount = 0; mount < tShipSystems::kWeaponTableSize; ++mount) {
        const tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        if (weapon == nullptr)
            continue;
        const float damage = own.Damage(mount, *weapon, target, aspect, bracket, time);
        if (damage == 0.0f)
            continue;
        tBaseWeapon::tChargeTimes units;
        weapon->GetChargeTimes(&units);
        for (uint8_t unit = 0; unit < units.fCount; ++unit) {
            // With damage 2, units ready at 1 and 5 and a time of 3, ready grows by 2 and allUnits
            // by 4.
            if (units.fTimes[unit] <= time)
                ready += damage;
            if (allUnits != nullptr)
                *allUnits += damage;
        }
    }
    return ready;
}

}  // namespace nAI
