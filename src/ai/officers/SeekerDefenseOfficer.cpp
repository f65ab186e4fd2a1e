/*
 * Readies a ship against incoming seekers. Construction puts certain weapons in defence mode;
 * after that each Act works out which seekers can reach the ship, how many the tractor beams
 * should catch and how much damage would still come through. The catch count, threat and beam cap
 * are members reset by Act and shared with its helpers, so the seeker loop must finish before the
 * target's drones are added. A high threat may launch a wild weasel, and the beam order is given
 * last.
 */
#include "ai/officers/SeekerDefenseOfficer.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/Seeker.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "values/MinMaxFloat.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <vector>

namespace nAI {

namespace {

constexpr int32_t kMounts = 25;
constexpr int32_t kAngleMask = 8191;

bool TakesDefenceMode(int32_t kind)
{
    return kind == 6 || kind == 7 || kind == 8 || kind == 10;
}

}  // namespace

// The ship must already be in the entity manager, since the weapons are switched only here; with
// no ship, or a cloak in any state but 0, they keep their modes.
tAISeekingWeaponDefenseOfficer::tAISeekingWeaponDefenseOfficer(tAIManager& manager, int32_t shipID)
    : tAIOfficer(shipID),
      fAI(manager)
{
    tEntityShip* ship = Ship();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    if (const tCloakSystem* cloak = set->GetCloak(); cloak != nullptr && cloak->GetState() != 0)
        return;
    for (int32_t mount = 0; mount < kMounts; ++mount) {
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        if (weapon != nullptr && TakesDefenceMode(weapon->GetWeaponType())) {
            weapon->SetFiringMode(kDefenceMode);
            NotePanelOperation();
        }
    }
}

tEntityShip* tAISeekingWeaponDefenseOfficer::Ship() const
{
    return tEntityShip::Of(fAI.Entities().GetEntity(fShipID));
}

bool tAISeekingWeaponDefenseOfficer::CanAct()
{
    tEntityShip* ship = Ship();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr && set->GetTractor() != nullptr;
}

// Gives the distance within which a seeker counts as arriving. Bearing 0 means it heads straight
// at the ship and 4096 straight away. For seeker speed 30, ship speed 10 and a draw of 0.3, the
// result is 40.6 when heading in, 23.5 when heading away and 27.34 from the side. The limits 1024,
// 3072, 5120 and 7168 themselves belong to the side case.
float tAISeekingWeaponDefenseOfficer::Reach(int32_t bearing, float seekerSpeed, float shipSpeed)
{
    const float r = fAI.Random().NextFraction();
    if (bearing > 7168 || bearing < 1024)
        return seekerSpeed + shipSpeed + 0.5f + r / 3.0f;
    if (bearing > 3072 && bearing < 5120)
        return seekerSpeed - (0.5f + r / 2.0f) * shipSpeed;
    return seekerSpeed - (0.166f + r / 3.0f) * shipSpeed;
}

void tAISeekingWeaponDefenseOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    if (fEnabled == 0 || !ActsByChance(fAI.Random().Sequence()))
        return;
    tEntityShip* ship = Ship();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    // Cleared before the tractor check, so a ship without one is left with no stale catch or
    // threat.
    fCaught = 0;
    fThreat = 0.0f;
    tTractorSystem* tractor = set->GetTractor();
    if (tractor == nullptr)
        return;
    fCap = std::max(tractor->GetWorkingBeams(), 0);
    tEntityMgr& entities = fAI.Entities();
    for (const int32_t id : ship->GetIncomingSeekers()) {
        // Drawn before the filters, so each listed ID uses up one draw even if it is then skipped.
        const float limit = static_cast<float>(kReachBase + fAI.Random().NextBelow(kReachDraw));
        const auto* seeker = dynamic_cast<const tEntity_Seeker*>(entities.GetEntity(id));
        if (seeker == nullptr || !seeker->IsWeapon() || !seeker->HasPropertyFlag(kPropertyTargetable))
            continue;
        const float d = entities.SurfaceDistance(ship, seeker);
        if (!(d < limit))
            continue;
        const tVector3 toShip = ship->GetPosition() - seeker->GetPosition();
        const int32_t heading = Angle16FromXY(seeker->GetDirection().fX, seeker->GetDirection().fY) & kAngleMask;
        // The mask wraps a negative difference back into 0 to 8191: heading 100 less direction 300
        // is -200, which becomes 7992, still close to head-on.
        const int32_t bearing = (heading - (Angle16FromXY(toShip.fX, toShip.fY) & kAngleMask)) & kAngleMask;
        const float reach = Reach(bearing, seeker->GetSpeed(), ship->GetSpeed());
        if (!(d <= reach))
            continue;
        const bool aimedHere = seeker->GetTargetID() == fShipID;
        if (IsPlasmaKind(seeker->GetWeaponType())) {
            // The torpedo's strength as it would hit now.
            if (aimedHere)
                fThreat += static_cast<float>(seeker->WarheadStrength());
            // Plasma torpedoes never use up a beam, so those aimed here add to the threat however
            // many beams are free.
            continue;
        }
        ++fCaught;
        // A seeker beyond the beams comes through with the damage it was launched with.
        if (fCaught > fCap && aimedHere)
            fThreat += seeker->GetMaxDamage();
    }
    CountTargetDrones(*ship, targetId);
    if (ship->GetLinkedEntityID() == -1 && fThreat >= kWeaselThreat)
        LaunchWeasel(*ship);
    tractor->SeekerBeamsWanted().mSetMax(static_cast<float>(fCap));
    // The count may exceed the working beams: five caught with three beams orders three.
    tractor->SetSeekerBeams(static_cast<float>(std::min(fCaught, fCap)));
    NotePanelOperation();
}

// Fills beams left spare with the ready drones of a target in range, ahead of their launch. It
// raises only the catch count, not the threat, so it cannot bring on a weasel.
void tAISeekingWeaponDefenseOfficer::CountTargetDrones(const tEntityShip& ship, int32_t targetId)
{
    tEntityShip* target = targetId >= 0 ? tEntityShip::Of(fAI.Entities().GetEntity(targetId)) : nullptr;
    tShipSystems* set = target != nullptr ? target->GetSystems() : nullptr;
    if (set == nullptr || fCaught >= fCap || !(fAI.Entities().SurfaceDistance(&ship, target) < kTargetDroneRange))
        return;
    for (int32_t mount = 0; mount < kMounts; ++mount) {
        const tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        if (weapon != nullptr && IsDroneRack(weapon->GetWeaponType()))
            fCaught += weapon->GetReadyCount();
    }
}

void tAISeekingWeaponDefenseOfficer::LaunchWeasel(tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    tShuttleBaySystem* bay = set != nullptr ? set->GetShuttleBay() : nullptr;
    if (bay == nullptr || bay->GetWildWeaselCount() < 1 || bay->GetLaunchReadiness() != 1.0f)
        return;
    // The kind must be set first, because the launch takes whatever is selected.
    bay->SetLaunchKind(tShuttleBaySystem::kLaunchWildWeasel);
    bay->LaunchSelected();
    NotePanelOperation();
}

}  // namespace nAI
