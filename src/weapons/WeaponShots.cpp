/*
 * Turns a weapon's state and the ship's services into the numbers and messages of a shot. Rolls
 * and ranges pass through the ship set's sensor rules before a family uses them, and the creation
 * bodies are filled from the weapon and then queued under the firing ship's id. Nothing is kept
 * here between calls: state lives in the weapon, the set and the services, though each damage seed
 * moves the entity sequence on by two draws. A null set leaves rolls and ranges as they are, and
 * null services queue nothing.
 */
#include "weapons/WeaponShots.h"

#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nWeapons {

// The result isn't held to the faces of a die: a roll of 6 with a shift of 2 gives 8, or 7 with
// the rank-5 officer, so a caller that indexes a table must bound it first.
int32_t AdjustedRoll(tShipSystems* set, int32_t roll)
{
    if (set == nullptr)
        return roll;
    tShipServices& services = set->GetServices();
    // HasShip comes first, so the world is asked for facts only about a ship that exists.
    const int32_t shift = services.HasShip() && services.World().Facts(services.GetShipID()).fSmallCraft
                              ? set->GetSensorValue4(set, services.GetShipTargetID())
                              : set->GetSensorValue3(0);
    // Saturating: no sensor answer makes the roll wrap round.
    roll = static_cast<int32_t>(std::clamp<int64_t>(int64_t{roll} + shift, INT32_MIN, INT32_MAX));
    const tWeaponsOfficerSystem* officer = set->GetWeaponsOfficer();
    // Tested on the shifted roll, so a 1 moved up to 2 comes back to 1, while a roll already at 1
    // or below stays.
    if (roll > 1 && officer != nullptr && officer->GetOfficerRank() == kSharpshooterRank)
        --roll;
    return roll;
}

float EffectiveRange(tShipSystems* set, float range)
{
    return set != nullptr ? set->GetSensorRangeValue(range, 0.0f) : range;
}

int32_t TruncatedRange(float range)
{
    constexpr int32_t kLimit = 1000000000;
    // NaN is caught before the conversion, since clamping couldn't bring it into range; as the far
    // end it reads as a very distant target, not a close one.
    if (std::isnan(range))
        return kLimit;
    return std::clamp(SaturatedTruncation(range), -kLimit, kLimit);
}

// The draws are separate statements because C++ doesn't fix the order of operands within one
// expression, and swapped draws would give another seed. The arithmetic is unsigned, so high bits
// drop out: 0x12345 then 0x10 gives 0x23450010.
uint32_t DrawDamageSeed(tShipServices& services)
{
    const uint32_t high = services.Draws().EntityRandom();
    const uint32_t low = services.Draws().EntityRandom();
    return ((high << 16) + low) & 0x7FFFFFFFu;
}

void HurtFiringShip(tShipServices* services, int16_t bearing, int32_t amount, uint8_t kind)
{
    // Checked ahead of the seed, so a call that hurts nobody takes no draws from the entity
    // sequence.
    if (services == nullptr || !services->HasShip())
        return;
    const uint32_t seed = DrawDamageSeed(*services);
    services->SendDamageToShip(services->GetShipID(), static_cast<uint16_t>(bearing), amount, seed, kind);
}

float DistanceToShipTarget(tShipServices* services)
{
    return services != nullptr
               ? services->World().GetSurfaceDistance(services->GetShipID(), services->GetShipTargetID())
               : 0.0f;
}

// With 2 ready and 3 working elements, 0 and 1 are priced here, 2 by IsPricedForArming and 3 by
// neither; -1 passes both.
bool IsPricedForHolding(const tBaseWeapon& weapon, int8_t element)
{
    return element == -1 || (element < weapon.GetReadyCount() && element < weapon.GetWorkingElements());
}

bool IsPricedForArming(const tBaseWeapon& weapon, int8_t element)
{
    return element == -1 || (element >= weapon.GetReadyCount() && element < weapon.GetWorkingElements());
}

tNetMsg_kCreateSeeker SeekerBody(const tBaseWeapon& weapon, int32_t newID, int16_t damage)
{
    tNetMsg_kCreateSeeker body;
    body.fTargetID = weapon.GetTargetID();
    body.fNewEntityID = newID;
    body.fWeaponKind = static_cast<uint8_t>(weapon.GetWeaponType());
    // The message has one byte for the mount, so only the low eight bits travel: mount 300 would
    // arrive as 44.
    body.fWeaponIndex = static_cast<uint8_t>(weapon.GetMountID() & 0xFF);
    body.fMode = weapon.GetMode();
    body.fMaxDamage = damage;
    body.fSpecialDamageFlags = weapon.GetByteFlag();
    return body;
}

// Matches SeekerBody field for field, except that damage is 32 bits wide here and 16 there.
tNetMsg_kCreateDirect DirectBody(const tBaseWeapon& weapon, int32_t newID, int32_t damage)
{
    tNetMsg_kCreateDirect body;
    body.fTargetID = weapon.GetTargetID();
    body.fNewEntityID = newID;
    body.fWeaponKind = static_cast<uint8_t>(weapon.GetWeaponType());
    body.fWeaponIndex = static_cast<uint8_t>(weapon.GetMountID() & 0xFF);
    body.fMode = weapon.GetMode();
    body.fMaxDamage = damage;
    body.fSpecialDamageFlags = weapon.GetByteFlag();
    return body;
}

// The body's type selects the overload and with it the message id, so the two can't disagree.
void QueueShot(tShipServices* services, const tNetMsg_kCreateSeeker& body, float delay)
{
    if (services != nullptr)
        services->GetNetQueue().QueueMsg(body, tNetMsgId::kCreateSeeker, services->GetShipID(), delay);
}

void QueueShot(tShipServices* services, const tNetMsg_kCreateDirect& body, float delay)
{
    if (services != nullptr)
        services->GetNetQueue().QueueMsg(body, tNetMsgId::kCreateDirect, services->GetShipID(), delay);
}

}  // namespace nWeapons
