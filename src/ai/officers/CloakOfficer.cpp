/*
 * Turns a ship's cloak on and off by weighing the target's distance, the spare energy and the
 * charge of the ship's weapons. The constructor collects the weapons to watch once; Act then reads
 * the cloak's real state into fCloakOn, asks IsCloakWorthwhile, and compares the available energy
 * with what is already committed. IsCloakWorthwhile leaves the arming cost in fWeaponsNeed, so Act
 * has to call it before working out the spare energy.
 */
#include "ai/officers/CloakOfficer.h"

#include "ai/captain/AICaptainCrew.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/manager/AIWorld.h"
#include "ai/planner/AIPowerPlanner.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "weapons/BaseWeapon.h"

#include <cmath>

namespace nAI {

namespace {

// Kinds below 6 and 11 to 24: not the beams, not the drones.
bool IsWatched(int32_t kind)
{
    return kind < 6 || (kind >= 11 && kind <= 24);
}

}  // namespace

tAICloakOfficer::tAICloakOfficer(tAIManager& manager, int32_t shipID, tAICaptainHelm* helm, tAIPowerPlanner& planner)
    : tAIOfficer(shipID),
      fAI(manager),
      fHelm(helm),
      fPlanner(&planner)
{
    const tCloakSystem* cloak = Cloak();
    if (cloak == nullptr)
        return;
    fCloakCost = static_cast<float>(cloak->GetCloakCost());
    // A cloak that was found proves that the ship and its set exist, so neither is tested again.
    tShipSystems* set = Ship()->GetSystems();
    for (int32_t mount = 0; mount < kMounts; ++mount) {
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        if (weapon != nullptr && IsWatched(weapon->GetWeaponType()))
            fWatched[fWatchedCount++] = weapon;
    }
}

tEntityShip* tAICloakOfficer::Ship() const
{
    return tEntityShip::Of(fAI.Entities().GetEntity(fShipID));
}

tCloakSystem* tAICloakOfficer::Cloak() const
{
    const tEntityShip* ship = Ship();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetCloak() : nullptr;
}

bool tAICloakOfficer::CanAct()
{
    return Cloak() != nullptr && !fAI.World().PlacedEntityFlag();
}

void tAICloakOfficer::Engage(tCloakSystem& cloak)
{
    cloak.SetOnLine();
    NotePanelOperation();
}

void tAICloakOfficer::Disengage(tCloakSystem& cloak)
{
    cloak.SetOffLine();
    NotePanelOperation();
}

void tAICloakOfficer::SetCloak(bool on)
{
    if (tCloakSystem* cloak = Cloak())
        on ? Engage(*cloak) : Disengage(*cloak);
}

void tAICloakOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    tEntityShip* ship = Ship();
    tCloakSystem* cloak = Cloak();
    if (ship == nullptr || targetId == -1 || tEntityShip::Of(fAI.Entities().GetEntity(targetId)) == nullptr ||
        cloak == nullptr)
        return;
    // Truncation lets a distance of 400.9 count as 400, still within reach.
    const float reach = std::trunc(ship->SurfaceDistanceToTarget());
    if (fCloakOn == 0 && reach > kReach)
        return;
    // This runs before the device is read, so the record from the last pass decides whether there
    // is a cloak to order off.
    if (fEnabled == 0 || reach > kReach) {
        if (fCloakOn != 0) {
            fCloakOn = 0;
            Disengage(*cloak);
        }
        return;
    }
    const int32_t state = cloak->GetState();
    // SetCloak may have switched the device without touching the record, so the record is taken
    // from the state; a ship still fading out counts as cloaked.
    fCloakOn = state >= kCloakFadingOutFirst && state <= kCloakHidden ? 1 : 0;
    tShipSystems* set = ship->GetSystems();
    fEnergy = set->GetAvailableEnergy();
    float committed = fPlanner->CommittedEnergy();
    // A cloak that is not on yet has its price added: 30 energy, a cost of 10 and nothing else to
    // pay leave 20 spare.
    if (fCloakOn == 0)
        committed += fCloakCost;
    const bool worthwhile = IsCloakWorthwhile();
    const float spare = fEnergy - committed - fWeaponsNeed;
    if (worthwhile && spare > 0.0f) {
        if (fCloakOn == 0) {
            fCloakOn = 1;
            Engage(*cloak);
        }
        // A ship whose movement costs nothing keeps its limit.
        const float moveCost = set->GetServices().GetShipMoveCost();
        if (moveCost != 0.0f && fHelm != nullptr) {
            // Spare 20 at a move cost of 2 allows speed 10; spare 100 gives 50, cut to 31; spare 1
            // gives 0.5, which becomes a stop.
            float speed = spare / moveCost;
            if (speed > kFullSpeed)
                speed = kFullSpeed;
            if (speed < 1.0f)
                speed = 0.0f;
            fHelm->SetMaxSpeed(speed);
        }
    } else if (fCloakOn != 0) {
        fCloakOn = 0;
        Disengage(*cloak);
        if (fHelm != nullptr)
            fHelm->SetMaxSpeed(kFullSpeed);
    }
}

bool tAICloakOfficer::IsCloakWorthwhile()
{
    if (const tFleetGroup* fleet = FleetGroup())
        return fleet->GetStealth(fShipID);
    // The two margins keep the cloak from flickering: a unit 0.2 from charged holds a visible ship
    // visible (limit 0.313) but does not uncover a cloaked one (limit 0.1565).
    float limit = kChargeMargin;
    if (fCloakOn == 0) {
        // The chance is drawn only while visible, so a cloaked ship does not drop its cloak on a
        // bad draw.
        if (!ActsByChance(fAI.Random().Sequence()))
            return false;
        limit = 2.0f * kChargeMargin;
    }
    float total = 0.0f;
    int32_t units = 0;
    for (uint8_t i = 0; i < fWatchedCount; ++i) {
        tBaseWeapon& weapon = *fWatched[i];
        const int32_t working = weapon.GetWorkingElements();
        units += working;
        const float cost = weapon.GetArmEnergy(-1, weapon.GetFiringMode());
        for (int32_t unit = 0; unit < working; ++unit) {
            if (weapon.GetTimeToCharge(static_cast<uint8_t>(unit)) <= limit)
                return false;
            total += cost;
        }
    }
    fWeaponsNeed = total;
    // With no working unit among the watched weapons the answer is no, even though nothing was
    // close to charged.
    return units >= 1;
}

}  // namespace nAI
