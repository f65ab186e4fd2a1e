#pragma once
// What the torpedo, bolt and cannon families share when a shot is decided on the
// machine that drives the ship: the die shift of the sensor rules and the weapons
// officer's help, the effective range, the seed of a damage to the firing ship, the
// creation messages and the common firing passes.
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "weapons/BaseWeapon.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class tShipServices;
class tShipSystems;

namespace nWeapons {

// Message ids of the shots.
// The rank of a weapons officer who lowers every die above 1 by one.
inline constexpr int32_t kSharpshooterRank = 5;

// The die or roll with the sensor rules' shift of the set (a fighter's or shuttle's
// against its own target), then lowered by one when above 1 under a rank-5 weapons
// officer. The roll as it is without a set.
int32_t AdjustedRoll(tShipSystems* set, int32_t roll);
// The sensors' effective range of a distance; the distance without a set.
float EffectiveRange(tShipSystems* set, float range);
// Two draws of the entity sequence, (first << 16) + second, kept to 31 bits.
uint32_t DrawDamageSeed(tShipServices& services);
// The firing ship hurt by its own shot: a fresh seed, the ship as the attacker, the
// direction the target's bearing. Nothing without services or ship.
void HurtFiringShip(tShipServices* services, int16_t bearing, int32_t amount, uint8_t kind);

// The surface distance from the ship to the ship's target (0.0 without services).
float DistanceToShipTarget(tShipServices* services);
// Whether an element is priced: -1 asks for the price of one element; another is
// priced for holding while it is held (below the ready count and the working
// elements) and for arming while it arms (at or above the ready count, below the
// working elements).
bool IsPricedForHolding(const tBaseWeapon& weapon, int8_t element);
bool IsPricedForArming(const tBaseWeapon& weapon, int8_t element);

// The fields every shot message carries, filled from the weapon; damage as given.
tNetMsg_kCreateSeeker SeekerBody(const tBaseWeapon& weapon, int32_t newID, int16_t damage);
tNetMsg_kCreateDirect DirectBody(const tBaseWeapon& weapon, int32_t newID, int32_t damage);
// Queued to every machine, addressed to the firing ship, after delay milliseconds.
void QueueShot(tShipServices* services, const tNetMsg_kCreateSeeker& body, float delay);
void QueueShot(tShipServices* services, const tNetMsg_kCreateDirect& body, float delay);
// Each column's sum over the die rows of a damage table ([die - 1][column]): an
// expected damage's sum with no die shift.
template <std::size_t tColumns, std::size_t tRows>
constexpr std::array<int32_t, tColumns> ColumnSums(const std::array<std::array<uint8_t, tColumns>, tRows>& table)
{
    std::array<int32_t, tColumns> sums{};
    for (const auto& row : table)
        for (std::size_t column = 0; column < tColumns; ++column)
            sums[column] += row[column];
    return sums;
}

// The first of the ascending bounds that lies above the range (a damage column), the
// count of bounds when none does (NaN lies above none).
inline std::size_t ColumnOf(std::span<const float> bounds, float range)
{
    for (std::size_t column = 0; column < bounds.size(); ++column)
        if (bounds[column] > range)
            return column;
    return bounds.size();
}

// The range truncated to a whole number, kept within ±10^9 (NaN as the far end), so
// that no float beyond an integer's reach is converted.
int32_t TruncatedRange(float range);
// angle × factor + die × 50, in single precision.
inline float ShotDelay(float angle, float factor, int32_t die)
{
    return angle * factor + static_cast<float>(die) * 50.0f;
}

// The firing passes of the torpedo and bolt families: one, or up to five with all. A
// pass runs the fire check, then asks for a full element 1 and a working element (8),
// a target (64; also for a fire flag of 5 when refuseDisableFlag), the arc (4), on line
// (32) and the range (1 too close, 2 too far), then shoots with the off-centre angle
// (the shot empties element 1), re-applies the mode and sorts the charges. kFired when
// a pass fired, else the status that stopped the pass.
template <class tShot>
int32_t RunShotPasses(tBaseWeapon& weapon, bool all, bool refuseDisableFlag, tShot&& shoot)
{
    const int32_t passes = all ? tBaseWeapon::kMaxShotsPerFire : 1;
    bool fired = false;
    int32_t status = tBaseWeapon::kNotReady;
    for (int32_t pass = 0; pass < passes; ++pass) {
        status = weapon.CheckFire(0);
        if (status != tBaseWeapon::kClearToFire)
            break;
        if (weapon.GetCharge() < weapon.GetMaxCharge() || weapon.GetWorkingElements() <= 0) {
            status = tBaseWeapon::kNotReady;
            break;
        }
        if (weapon.GetTargetID() == -1 ||
            (refuseDisableFlag && weapon.GetByteFlag() == tBaseWeapon::kShootToDisableFlag)) {
            status = tBaseWeapon::kNotAllowed;
            break;
        }
        if (!weapon.UpdateTargetBearing(-1)) {
            status = tBaseWeapon::kNotInArc;
            break;
        }
        if (!weapon.IsOnLine()) {
            status = tBaseWeapon::kNotUsable;
            break;
        }
        const int32_t range = weapon.CheckRange();
        if (range != 0) {
            status = range < 0 ? tBaseWeapon::kTooClose : tBaseWeapon::kOutOfRange;
            break;
        }
        shoot(weapon.GetOffCentreAngle());
        weapon.SetMode(weapon.GetMode());
        weapon.SortCharges();
        fired = true;
    }
    return fired ? tBaseWeapon::kFired : status;
}

}  // namespace nWeapons
