/*
 * Runs a ship's drone racks and its bay's scatter packs and suicide shuttles against one target.
 * The constructor stores a reach for each rack, which the launch window in Act and the damage
 * forecasts both depend on. Act handles only the shuttle bay, while Evaluate, DamagesAt and Fire
 * handle the racks through the base officer. Racks and scatter packs both consult LaunchAllowance,
 * the count of seekers that can still be guided. Fire also refuses a line crowded by other ships
 * unless it is forced.
 */
#include "ai/officers/DroneOfficer.h"

#include "ai/angles/Angles.h"
#include "ai/data/AIData.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/manager/AIWorld.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/FiringSolution.h"
#include "ai/officers/MomentCatches.h"
#include "ai/solution/ShipFiringSolution.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/SpatialGrid.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "weapons/DroneRack.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

constexpr int32_t kDroneLow = 25, kDroneHigh = 34;
// Ships beyond a quarter turn off the line of fire do not block it.
constexpr int32_t kQuarterTurn = 2048;
// A full turn is 8192 angle units, so 4096 units make pi radians and 2048 make a quarter turn.
constexpr float kRadiansPerAngle = 3.14159265358979f / 4096.0f;

}  // namespace

tAIDroneOfficer::tAIDroneOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAIWeaponOfficer(manager, planner, shipID, kDroneLow, kDroneHigh)
{
    // A missing ship or system set counts as not being in rules mode, so construction still
    // completes with the ordinary launch range.
    const tEntityShip* ship = Ship();
    const tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    const bool rules = set != nullptr && set->GetServices().Session().IsRulesMode();
    fLaunchRange = rules ? kRulesLaunchRange : kLaunchRange;
    for (int32_t w = 0; w < GetWeaponCount(); ++w) {
        tBaseWeapon& rack = *Weapon(w).fWeapon;
        if (auto* drones = dynamic_cast<tDroneRack*>(&rack))
            drones->SetFireAllAtOnce(true);
        // A rack that reports no drone bytes keeps a reach of 0 and so adds nothing to the longest
        // reach Act looks for.
        uint8_t size = 0;
        uint8_t second = 0;
        fRanges[static_cast<std::size_t>(w)] =
            rack.GetDroneBytes(size, second) ? tShipFiringSolution::DroneReach(size, rules) : 0.0f;
    }
}

void tAIDroneOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    if (targetId == -1 || !ActsByChance(Manager().Random().Sequence()))
        return;
    tEntityMgr& entities = Manager().Entities();
    tEntityShip* ship = Ship();
    tEntityShip* target = tEntityShip::Of(entities.GetEntity(targetId));
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    const float d = entities.SurfaceDistanceByID(fShipID, targetId);
    // With shoot-to-disable set, or a target linked to another entity, a launch needs a distance
    // of at least kBusyLaunchBase plus a random share of it. Null pointers enter this branch too
    // and can pass the distance test, so the null check after it must stay.
    if (ship == nullptr || target == nullptr || set == nullptr || set->GetShootToDisable() ||
        target->GetLinkedEntityID() >= 0) {
        if (!(d >= kBusyLaunchBase + kBusyLaunchBase * Manager().Random().NextFraction()))
            return;
    }
    if (ship == nullptr || target == nullptr || set == nullptr)
        return;
    float reach = 0.0f;
    for (int32_t w = 0; w < GetWeaponCount(); ++w)
        reach = std::max(reach, DroneRange(w));
    // The target's thrust shortens the launch window by a share that depends on the bearing. With
    // thrust 30 and r 0.6, a bearing within 45 degrees of 0 subtracts 30 * 0.3 = 9, one within 45
    // degrees of 4096 subtracts 30 * 0.9 = 27, and the sides subtract 30 * 0.8 = 24.
    float thrust = std::max(target->GetCurrentThrust(), 0.0f);
    const int32_t bearing = Manager().FlightPaths().CurrentBearing(fShipID, targetId) & 8191;
    const float r = Manager().Random().NextFraction();
    if (bearing > 7168 || bearing < 1024)
        thrust *= 0.5f - r / 3.0f;
    else if (bearing > 3072 && bearing < 5120)
        thrust *= r / 4.0f + 0.75f;
    else
        thrust *= r / 2.0f + 0.5f;
    if (d > (reach - thrust) * kLaunchWindowScale)
        return;
    tShuttleBaySystem* bay = set->GetShuttleBay();
    if (bay == nullptr)
        return;
    const bool held = HoldOnShieldsDown() != 0;
    // Entering this branch ends the call even when no pack leaves, so a suicide shuttle is
    // considered only when this test fails.
    if (bay->GetScatterPackCount() > 0 && d > kScatterPackDistance * Manager().Random().NextFraction() && !held) {
        const int32_t allowance = LaunchAllowance();
        tAIData* data = Manager().GetAIData(targetId, false);
        if (data != nullptr && data->fMark == 0 &&
            allowance >= kPackAllowance + Manager().Random().NextBelow(kPackAllowanceDraw) && Catches(targetId)) {
            bay->SetLaunchKind(tShuttleBaySystem::kLaunchScatterPack);
            // The mark is set only after a successful launch, so a failed one can be retried while
            // a marked target gets no further pack from here.
            if (bay->LaunchSelected())
                data->fMark = 1;
        }
        return;
    }
    if (!held && bay->GetSuicideShuttleCount() > 0 && Catches(targetId)) {
        bay->SetLaunchKind(tShuttleBaySystem::kLaunchSuicide);
        bay->LaunchSelected();
    }
}

bool tAIDroneOfficer::Catches(int32_t targetId) const
{
    // Only whether a seeker catches the target matters here; the time is discarded.
    float when = 0.0f;
    return Forecasts().SeekerCatchTime(fLaunchRange, fShipID, targetId, 0.0f, &when);
}

void tAIDroneOfficer::RequestPower(const tAIPlan& plan, int32_t targetId)
{
    (void)plan, (void)targetId;
}

float tAIDroneOfficer::Evaluate(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force)
{
    return EvaluateUnlessHeld(plan, targetId, samples, force);
}

void tAIDroneOfficer::DamagesAt(int32_t first, int32_t end, const tFiringSolution& solution,
                                const tMomentSample& sample, float* each)
{
    // Racks of one reach catch alike at the moment: each reach is forecast once.
    tMomentCatches catches(Forecasts(), fShipID, TargetID(), sample.fTime);
    // Results are stored relative to first: for weapons 2 and 3, each[0] and each[1] are filled.
    for (int32_t w = first; w < end; ++w)
        each[w - first] = mDamageOf(w, solution, sample, catches);
}

float tAIDroneOfficer::mDamageOf(int32_t weapon, const tFiringSolution& solution, const tMomentSample& sample,
                                 tMomentCatches& catches)
{
    if (TargetID() < 0)
        return 0.0f;
    float value = 0.0f;
    // The negated comparison also rejects a NaN, which would otherwise reach the damage lookup.
    if (!catches.Catch(DroneRange(weapon), &value) || !(value < kLateCatch))
        return 0.0f;
    return solution.SeekerDamage(Weapon(weapon).fMount, sample.fAspect, value);
}

int32_t tAIDroneOfficer::LaunchAllowance() const
{
    // A fleet group's free capacity replaces the ship's own count entirely.
    if (const tFleetGroup* fleet = FleetGroup())
        return fleet->GetFreeSeekerCapacity();
    tEntityShip* ship = Ship();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    const tSensorGroupSystem* sensors = set != nullptr ? set->GetSensorGroup() : nullptr;
    if (sensors == nullptr)
        return 0;
    // Each guided place not holding -1 uses one unit of drone control: control 6 with 4 places
    // taken leaves 2. The result can fall below zero, which Fire treats like zero.
    int32_t guided = 0;
    for (int32_t place = 0; place < tSensorGroupSystem::kGuidedSeekerPlaces; ++place)
        guided += sensors->GetGuidedSeeker(place) != -1 ? 1 : 0;
    return sensors->GetDroneControl() - guided;
}

bool tAIDroneOfficer::LineBlocked() const
{
    tEntityMgr& entities = Manager().Entities();
    const tEntity* own = entities.GetEntity(fShipID);
    const tEntity* target = entities.GetEntity(TargetID());
    if (own == nullptr || target == nullptr)
        return false;
    const tVector3 from = own->GetPosition();
    const tVector3 to = target->GetPosition();
    const float distance = std::hypot(to.fX - from.fX, to.fY - from.fY);
    // Directly above or below the target there is no flat direction, and the divisions below would
    // be by zero.
    if (!(distance > 0.0f))
        return false;
    const int32_t line = AngleOfDirection((to.fX - from.fX) / distance, (to.fY - from.fY) / distance);
    const float clearance = kClearance * tAIWorld::kGlobalScale;
    for (const tEntity* other : entities.Grid().QueryNeighbours(from.fX, from.fY, from.fZ, distance)) {
        if (other == nullptr || other == own || other == target || !other->IsShip())
            continue;
        const tVector3 at = other->GetPosition();
        const float apart = std::hypot(at.fX - from.fX, at.fY - from.fY);
        if (!(apart > 0.0f))
            continue;
        const int32_t difference =
            TurnDirection(line, AngleOfDirection((at.fX - from.fX) / apart, (at.fY - from.fY) / apart));
        if (std::abs(difference) >= kQuarterTurn)
            continue;
        // This is the other ship's sideways distance from the line of fire. At 100 away and 512
        // units (22.5 degrees) off, it is about 38, so the ship blocks only if the clearance is
        // larger.
        const float off = std::abs(std::sin(static_cast<float>(difference) * kRadiansPerAngle)) * apart;
        if (clearance > off)
            return true;
    }
    return false;
}

int32_t tAIDroneOfficer::Fire(const tAIPlan& plan, bool force, int32_t most)
{
    (void)most;
    if (tEntityShip::Of(Manager().Entities().GetEntity(TargetID())) == nullptr)
        return 0;
    // Forcing skips the blocked-line test but neither the target check nor the allowance.
    if (!force && Ship() != nullptr && LineBlocked())
        return 0;
    const int32_t allowance = LaunchAllowance();
    if (allowance <= 0)
        return 0;
    // The guidance allowance is the cap passed to the base, in place of the caller's most.
    return tAIWeaponOfficer::Fire(plan, force, allowance);
}

}  // namespace nAI
