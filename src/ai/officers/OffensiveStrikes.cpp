// The offensive officer's strikes besides the volley: the mine dropped behind for a
// chaser, the beams' shots at an entity linked to the target by a tractor and the
// capture style's transporter raid.
#include "ai/angles/Angles.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/OffensiveOfficer.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/BaseWeapon.h"
#include "weapons/RangeBracketTable.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

// The farthest range of the weapon's brackets (0.0 without any).
float BeamReach(tBaseWeapon& weapon)
{
    // The last bracket is taken as the farthest, so the table has to run from near to far. A reach
    // of 0.0 fails the test in ShootLinked for every positive distance.
    const tRangeBracketTable* table = weapon.GetRangeTable();
    return table != nullptr && table->GetCount() > 0 ? table->GetRange(table->GetCount() - 1) : 0.0f;
}

}  // namespace

void tAIOffensiveOfficer::DropMineBehind()
{
    tEntityShip* ship = mShip(fShipID);
    tEntityShip* target = mShip(fTargetID);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    tShipSystems* targetSet = target != nullptr ? target->GetSystems() : nullptr;
    if (set == nullptr || targetSet == nullptr)
        return;
    // A ship whose tractor holds a lock or is engaged lays no mine; a ship without a tractor
    // system passes this test.
    if (const tTractorSystem* tractor = set->GetTractor())
        if (tractor->GetLockTarget() != -1 || tractor->IsEngaged())
            return;
    tWeaponsOfficerSystem* mines = set->GetWeaponsOfficer();
    // Readiness has to be exactly 1.0, so a partly readied mine ends the attempt here, as does an
    // empty stock of bombs.
    if (mines == nullptr || mines->MineReadiness().GetFloatValue() != 1.0f || mines->GetTransporterBombs() <= 0)
        return;
    const float own = set->GetSpeedSetting();
    const float chaser = targetSet->GetSpeedSetting();
    const float range = mForecasts().RangeAt(0.0f, mKey(fPlan.fOption, fTargetID));
    // The bearings signed, -4096 to 4095.
    const int16_t ownBearing = TurnDirection(0, mForecasts().CurrentBearing(fShipID, fTargetID));
    // The same pair seen from the other end: where the own ship lies from the chaser. An unsigned
    // bearing of 8000 becomes 8000 - 8192 = -192.
    const int16_t chaserBearing = TurnDirection(0, mForecasts().CurrentBearing(fTargetID, fShipID));
    // The chaser's speed advantage must be smaller than the range: speeds 20 and 12 give 8, which
    // passes at range 10 and fails at range 7. A negative difference passes at any positive range.
    if (chaser - own < range && chaser >= kMineChaserSpeed && ownBearing > kMineOwnBearing &&
        chaserBearing < kMineChaserBearing && range < kMineReach)
        mines->RequestLayMine(false);
}

// Fires the lumenar weapons mount by mount until their estimated damage uses up the linked
// entity's health, and returns the number of shots. With 30 health and beams of 12 the count runs
// 30, 18, 6, -6, so a fourth beam stays unfired.
int32_t tAIOffensiveOfficer::ShootLinked(int32_t linked)
{
    tEntityShip* ship = mShip(fShipID);
    tPhysicalEntity* entity = tPhysicalEntity::Of(fAI.Entities().GetEntity(linked));
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr || entity == nullptr)
        return 0;
    // A ship counts its systems' health, any other body its own.
    const tEntityShip* linkedShip = tEntityShip::Of(entity);
    int32_t left = linkedShip != nullptr ? linkedShip->GetSystemsValue() : entity->GetHealth();
    const float distance = fAI.Entities().SurfaceDistanceByID(fShipID, linked);
    // Written as a negated <= so that a NaN distance is refused too; the reach test in the loop
    // does the same.
    if (left <= 0 || !(distance <= kLinkedReach))
        return 0;
    fShipTarget.Request(fAI.Entities(), fShipID, fTargetID);
    int32_t fired = 0;
    for (int32_t mount = 0; mount < kMounts && left >= 1; ++mount) {
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        // Fire stands last because it has an effect: it is tried only on a lumenar weapon that
        // reaches the distance, and only kFired counts as a shot.
        if (weapon == nullptr || !tBaseWeapon::IsLumenarWeaponType(weapon->GetWeaponType()) ||
            !(BeamReach(*weapon) >= distance) || weapon->Fire(false) != tBaseWeapon::kFired)
            continue;
        ++fired;
        if (ship->GetWildWeasel() != -1)
            ship->VoidWildWeasels();
        if (tHelmOfficerSystem* helm = set->GetHelmOfficer())
            helm->OnWeaponFired();
        const float damage = weapon->GetMaxDamageAtRange(distance);
        // NaN and infinity have no integer value, so they are sorted out before the cast and count
        // as 0. Fractions are dropped, 12.9 counting as 12, and the lower clamp keeps a negative
        // estimate from raising the remaining health.
        left -= std::isfinite(damage) ? std::clamp(static_cast<int32_t>(damage), 0, kMostDamage) : 0;
    }
    return fired;
}

// The result tells whether a raid is possible, not whether marines left: false for a barred
// target, missing transporters or a target out of range, true otherwise.
bool tAIOffensiveOfficer::TryRaid()
{
    tEntityShip* ship = mShip(fShipID);
    tEntityShip* target = mShip(fTargetID);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr || target == nullptr || target->GetHullType() == kNoRaidHull ||
        target->GetSpecialRole() == kNoRaidCategory || target->GetRace() == kNoRaidRace)
        return false;
    fShipTarget.Request(fAI.Entities(), fShipID, fTargetID);
    tTransporterSystem* transporters = set->GetTransporters();
    if (transporters == nullptr)
        return false;
    // The aim fails for a target out of the transporters' reach.
    transporters->SetTransportTarget(fTargetID);
    if (!transporters->IsInTransporterRange(fTargetID, fShipID)) {
        // Clears the aim again, so that a refused raid doesn't leave the transporters set on this
        // target.
        transporters->SetTransportTarget(-1);
        return false;
    }
    // The target is in range but no transporter is ready: the aim stays set and the answer is true
    // although nobody is sent.
    if (!transporters->AnyTransporterReady())
        return true;
    // Mission and number of men are set before Transport, which takes no arguments of its own. One
    // man goes per ready transporter, so three ready ones send three.
    transporters->SetTransporterMission(tTransporterSystem::kMarines);
    transporters->SetNumberOfMen(transporters->CountReadyTransporters());
    transporters->Transport();
    return true;
}

}  // namespace nAI
