/*
 * Steps a point-defence magazine and, when a shot is due, picks a target from the ship's threat
 * list, rolls to hit and queues a seeker that carries the finished damage. Update drives this: the
 * magazine must allow a shot before Scan runs, Scan hands its choice to FireInterceptor and spends
 * the shot, and the charges are refreshed last so that they show it. The bracket tables serve both
 * the shooting and the damage figures.
 */
#include "weapons/AntiDroneRack.h"

#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/WeaponShots.h"

namespace {

constexpr float kMinDistance = 10.0f;
constexpr float kMaxDistance = 40.0f;
// Drones up to this type count for the expected damage; the scan takes them to 37.
constexpr int32_t kAntiDroneRackLastExpectedType = 34;
constexpr int32_t kAntiDroneRackLastScannedType = 37;
// A hit on a drone (a fired entity of any type but these) kills it outright.
constexpr int32_t kKillBonus = 100;

// These types take only the rolled 1 to 6, without kKillBonus.
bool IsBonusFreeType(int32_t type)
{
    return type >= 35 && type <= 37;
}

}  // namespace

tAntiDroneRack::tAntiDroneRack(tShipSystems* owner, const tSpecRecord& record)
    : tDefenceRack(owner, record, record.fWeaponType == kTwelveShotType ? 12 : 6,
                   record.fWeaponType == kTwelveShotType ? 2.0f : 1.0f, kShotInterval)
{
    SetBPV(LookUpBPV("ADD", 31000));
    BuildRangeTable();
}

// Bounds belong to the nearer bracket: 20.0 gives 1 and 20.1 gives 2.
int32_t tAntiDroneRack::BracketOf(float distance)
{
    for (int32_t bracket = 0; bracket < kBrackets; ++bracket)
        if (kBracketBounds[static_cast<std::size_t>(bracket)] >= distance)
            return bracket;
    return kBrackets;
}

void tAntiDroneRack::Update(float step)
{
    tRepairableShipSystem::Update(step);
    if (StepMagazine(step, true) && MayScan())
        Scan();
    RefreshCharges();
}

void tAntiDroneRack::Scan()
{
    fShotTimer = -1.0f;
    if (!ScanDue())
        return;
    tShipServices* services = Services();
    if (!services->HasShipThreatList())
        return;
    const int32_t team = services->GetShipTeam();
    int32_t best = -1;
    float bestDistance = kMaxDistance;
    int32_t bestFaces = 0;
    const int32_t listed = services->GetShipThreatCount();
    for (int32_t index = 0; index < listed; ++index) {
        const int32_t id = services->GetShipThreat(index);
        if (IsSkippedThreat(id))
            continue;
        if (!IsDroneOrSmallCraft(id, kAntiDroneRackLastScannedType)) {
            fThreatNear = false;
            continue;
        }
        const float distance = MeasureThreat(id, kNearDistance);
        // Written as a negated range so that a NaN distance is skipped too. It also keeps
        // BracketOf below kBrackets, which would index past kHitFaces.
        if (!(distance >= kMinDistance && distance <= kMaxDistance) || services->Teams().WasThreatRemoved(id, team))
            continue;
        const int32_t faces = kHitFaces[static_cast<std::size_t>(BracketOf(distance))];
        // A target at exactly 10.0 has no hit faces but still wins the tie at 0 by its distance,
        // so it is shot at if nothing better is listed.
        if (faces > bestFaces || (faces == bestFaces && distance < bestDistance)) {
            best = id;
            bestDistance = distance;
            bestFaces = faces;
        }
    }
    if (best < 0)
        return;
    int32_t die = RollBelow(6) + 1;
    if (IsErratic())
        ++die;
    const tWeaponsOfficerSystem* officer = fOwner != nullptr ? fOwner->GetWeaponsOfficer() : nullptr;
    // Lowered after the erratic raise and never below 1: a roll of 4 becomes 5 and then 4 again.
    if (die > 1 && officer != nullptr && officer->GetOfficerRank() == nWeapons::kSharpshooterRank)
        --die;
    // The faces count up from 1, so with 2 faces a die of 2 hits and 3 misses.
    if (services->World().Facts(best).fExists)
        FireInterceptor(best, bestFaces < die);
    SpendShot();
}

void tAntiDroneRack::FireInterceptor(int32_t targetID, bool missed)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    tNetMsg_kCreateSeekerAtPoint body;
    body.fTargetID = targetID;
    body.fNewEntityID = services->World().NextFreeID();
    // A twelve-shot rack sends the six-shot kind as well.
    body.fWeaponKind = static_cast<uint8_t>(kSixShotType);
    body.fMode = 0;
    int32_t damage = 0;
    if (!missed) {
        damage = RollBelow(6) + 1;
        if (services->World().Facts(targetID).fWeapon &&
            !IsBonusFreeType(services->World().Facts(targetID).fWeaponType))
            damage += kKillBonus;
    }
    body.fMaxDamage = damage;
    body.fSpecialDamageFlags = 0;
    body.fPoint = services->World().Facts(targetID).fPosition;
    services->GetNetQueue().QueueMsg(body, tNetMsgId::kCreateSeekerAtPoint, services->GetShipID(), 0.0);
    // Health is divided by 64 before it is compared with the damage: 640 counts as 10.
    if (!missed && (services->World().Facts(targetID).fHealth >> 6) <= damage)
        services->Teams().RemoveThreat(targetID, services->GetShipTeam());
}

float tAntiDroneRack::GetExpectedDamage(uint8_t bracket, int32_t a, int32_t)
{
    if (bracket >= kBrackets || !IsDroneOrSmallCraft(a, kAntiDroneRackLastExpectedType))
        return 0.0f;
    const auto b = static_cast<std::size_t>(bracket);
    // For bracket 2, 3 faces times 6 damage over 6 gives 3.0; the kill bonus is left out.
    return static_cast<float>(kHitFaces[b] * kHitDamage[b]) / 6.0f;
}

float tAntiDroneRack::GetMaxDamage(uint8_t bracket)
{
    return bracket < kBrackets ? static_cast<float>(kHitDamage[bracket]) : 0.0f;
}

void tAntiDroneRack::BuildRangeTable()
{
    fRangeTable.Clear();
    fRangeTable.AddRanges(kBracketBounds.data(), kBrackets);
}
