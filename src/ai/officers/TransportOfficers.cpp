/*
 * Turns a chosen target into a bid for the ship's transporters and, once energy has been shared
 * out, into a raid or a bomb. Act runs first: it clears the old bid, drops unsuitable targets,
 * calls Assess and counts ready units into the wanted number and the priority. AddEnergy then
 * takes the planner's steps, and OnEnergyDistributed carries the bid out from what Act left in the
 * fields. A priority still at zero stops that last stage before it touches the transporters. The
 * raid and the bomb reach the same transporter system of the ship, so one can use units the other
 * counted.
 */
#include "ai/officers/TransportOfficers.h"

#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/manager/AIRelations.h"
#include "ai/manager/AIWorld.h"
#include "ai/officers/DamagedSystems.h"
#include "ai/officers/ShieldFacing.h"
#include "ai/paths/FlightPath.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/solution/ShipFiringSolution.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/SpatialGrid.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <vector>

namespace nAI {

namespace {

// A ship without a cloak counts as uncloaked; with one, only state 0 does, so every other state is
// treated as hidden.
bool Uncloaked(tShipSystems& set)
{
    const tCloakSystem* cloak = set.GetCloak();
    return cloak == nullptr || cloak->GetState() == 0;
}

}  // namespace

// Negative ids, such as the -1 the target fields start with, answer null without a lookup. Callers
// take null as "no such ship".
tEntityShip* tAITransportOfficer::ShipOf(int32_t id) const
{
    return id < 0 ? nullptr : tEntityShip::Of(fAI.Entities().GetEntity(id));
}

// Null when the ship, its system set or the transporters are absent, so this one check covers all
// three. It is asked anew on each call and the pointer is not kept.
tTransporterSystem* tAITransportOfficer::Transporters() const
{
    const tEntityShip* ship = ShipOf(fShipID);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetTransporters() : nullptr;
}

bool tAITransportOfficer::CanAct()
{
    return Transporters() != nullptr;
}

template <class tMore>
int32_t tAITransportOfficer::CountReadyUnits(const tTransporterSystem& transporters, tMore more) const
{
    // The smaller of the two limits keeps the unit index within the transporter slots even if the
    // box count is larger.
    const int32_t units = std::min(transporters.GetMaxBoxes(), tTransporterSystem::kTransporterCount);
    int32_t counted = 0;
    for (int32_t unit = 0; unit < units; ++unit) {
        if (transporters.GetTransporterStatus(unit) != tTransporterSystem::kReady)
            continue;
        ++counted;
        // The unit is counted before more() is asked, so one ready unit gives at least 1 whatever
        // more() answers. Callers must rule out the zero case themselves, as the raid does with
        // kFewestParties and the bomb with its mine count.
        if (!more(counted))
            break;
    }
    return counted;
}

// Refreshes the flags the officers decide on. When it ends blocked, the shield flags and the
// threat keep the values of an earlier call, so Blocked() has to be asked before the others.
void tAITransportOfficer::Assess(int32_t targetId)
{
    tEntityShip* ship = ShipOf(fShipID);
    tEntityShip* target = ShipOf(targetId);
    if (ship == nullptr || target == nullptr) {
        fBlocked = 1;
        return;
    }
    tEntityMgr& entities = fAI.Entities();
    fRange = entities.SurfaceDistance(ship, target);
    const tTransporterSystem* transporters = Transporters();
    // Written as a negated <= so that a range that is not a number also blocks.
    if (transporters == nullptr || !transporters->AnyTransporterReady() || !(fRange <= tTransporterSystem::kRange)) {
        fBlocked = 1;
        return;
    }
    fBlocked = 0;
    // The mask wraps a bearing into 0 to 8191, negative ones too: -1 becomes 8191. Each ship needs
    // its own bearing, since the shield in the way is the one facing the other ship.
    const int32_t towardShip = entities.RelativeBearing(target, ship) & 8191;
    const int32_t towardTarget = entities.RelativeBearing(ship, target) & 8191;
    tShipSystems* theirs = target->GetSystems();
    fTargetShieldUp = theirs != nullptr && theirs->GetShieldFacingStrength(ShieldOfBearing(towardShip)) != 0.0f;
    // The set needs no null check here, because Transporters() has just found the transporters
    // through it.
    fOwnShieldUp = ship->GetSystems()->GetShieldFacingStrength(ShieldOfBearing(towardTarget)) != 0.0f;
    const tFiringSolution* solution = fThreatSolution != nullptr ? fThreatSolution : tShipFiringSolution::Of(*target);
    fTargetThreat = solution != nullptr ? PotentialDamage(tShipFiringSolution::AspectOfAngle(towardShip), fRange,
                                                          kThreatTime, *solution, *ship, nullptr)
                                        : 0.0f;
}

void tAIHitAndRunOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    ClearBid();
    fWanted = 0;
    fGranted = 0;
    tEntityShip* target = ShipOf(targetId);
    // The chance is tested last, so a disabled officer or a missing target returns before the
    // random sequence is reached.
    if (fEnabled == 0 || target == nullptr || fWeight < kMinimumWeight || !ActsByChance(fAI.Random().Sequence()))
        return;
    tEntityShip* ship = ShipOf(fShipID);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr || !(fAI.Entities().SurfaceDistance(ship, target) <= kReach))
        return;
    if (tShipSystems* theirs = target->GetSystems(); theirs != nullptr && !Uncloaked(*theirs))
        return;
    tTransporterSystem* transporters = set->GetTransporters();
    const tBridgeGroupSystem* bridge = set->GetBridgeGroup();
    if (transporters == nullptr || bridge == nullptr)
        return;
    fTargetID = targetId;
    const int32_t parties = bridge->GetBoardingParties(true);
    int32_t wanted = 0;
    if (parties > kFewestParties) {
        Assess(targetId);
        // The target's facing shield must be down. The ship's own may be up only if the target
        // threatens no damage, otherwise the raid is given up.
        if (!Blocked() && !TargetShieldUp() && (!OwnShieldUp() || TargetThreat() == 0.0f))
            wanted = CountReadyUnits(*transporters, [&](int32_t counted) {
                // A new reserve is drawn for each ready unit counted. With 5 parties and a reserve
                // of 2 the count goes on while it is below 3; a reserve of 4 on the first unit
                // stops it at 1.
                const int32_t reserve = kLeastReserve + fAI.Random().NextBelow(kReserveDraws);
                return counted < parties - reserve;
            });
    }
    fWanted = static_cast<uint8_t>(wanted);
    // Three transports wanted give a priority of 1.8; none wanted leaves it at 0, which
    // OnEnergyDistributed reads as no raid.
    fPriority = static_cast<float>(wanted) * kPriorityPerTransport;
}

// Counts steps, not energy, since the steps are free. With 3 wanted it answers true, true, then
// false.
bool tAIHitAndRunOfficer::AddEnergy(float amount)
{
    tEnergyRequest::AddEnergy(amount);
    ++fGranted;
    return fGranted < fWanted;
}

void tAIHitAndRunOfficer::OnEnergyDistributed()
{
    // Taken before the early return, so the request's energy is collected even when no raid
    // follows.
    TakeEnergy();
    tEntityShip* ship = ShipOf(fShipID);
    tEntityShip* target = ShipOf(fTargetID);
    tTransporterSystem* transporters = Transporters();
    if (!(fPriority > 0.0f) || ship == nullptr || target == nullptr || transporters == nullptr)
        return;
    // The system is chosen now rather than in Act, so the raid follows the damage at the moment of
    // sending. A target without systems yields an empty choice, which ends in the branch that
    // resets the target.
    const tDamagedChoice choice =
        target->GetSystems() != nullptr ? MostImportantDamaged(*target->GetSystems()) : tDamagedChoice{};
    transporters->SetTransportTarget(fTargetID);
    if (choice.fSystem == nullptr || choice.fSystem->GetRepairImportance() == 0 ||
        !transporters->AnyTransporterReady()) {
        transporters->SetTransportTarget(-1);
        return;
    }
    transporters->SetTransporterMission(tTransporterSystem::kHitAndRun);
    transporters->SetHitAndRunTarget(choice.fWeapon, choice.fIndex);
    transporters->SetNumberOfMen(fGranted);
    // Comes last, after the target, mission, system and number of men have been set.
    transporters->Transport();
    NotePanelOperation();
}

float tAITBombOfficer::DangerRadius()
{
    return tAIWorld::kGlobalScale + kDangerBeyondScale;
}

tVector3 tAITBombOfficer::Predicted(const tEntityShip& entity, float time) const
{
    const tShipFlightPath* path = fAI.FlightPaths().GetShipFlightPath(entity.fID, 0, kManoeuvreKeepTurn, true);
    // A path that ends before the asked time is not stretched: the present position is used
    // instead.
    return path != nullptr && path->GetHorizon() >= time ? path->PositionAt(time) : entity.GetPosition();
}

bool tAITBombOfficer::EndangersOthers(const tEntityShip& ship) const
{
    const float radius = DangerRadius();
    const tVector3 p = fDropPoint;
    // The search reaches ten times the danger radius because the test below uses forecast
    // positions, and a ship may move into the radius by then.
    const std::vector<tEntity*> near = fAI.Entities().Grid().QueryNeighbours(p.fX, p.fY, p.fZ, 10.0f * radius);
    for (tEntity* entity : near) {
        const tEntityShip* other = tEntityShip::Of(entity);
        if (other == nullptr || fAI.Relation(ship.GetTeam(), other->GetTeam()) == tAIRelations::kAtWar)
            continue;
        const tVector3 q = Predicted(*other, kBystanderTime);
        const float dx = q.fX - p.fX;
        const float dy = q.fY - p.fY;
        // Height is ignored and the edge counts as inside: 14 away with a radius of 15 gives 196
        // against 225, so the bomb is called off.
        if (dx * dx + dy * dy <= radius * radius)
            return true;
    }
    return false;
}

void tAITBombOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    ClearBid();
    fWanted = 0.0f;
    fTargetID = targetId;
    if (fWeight < kMinimumWeight || (fBombFleetGroup != nullptr && !fBombFleetGroup->MayActIndependently(fShipID)) ||
        !ActsByChance(fAI.Random().Sequence()))
        return;
    tEntityShip* ship = ShipOf(fShipID);
    tEntityShip* target = ShipOf(targetId);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (fEnabled == 0 || set == nullptr || target == nullptr ||
        !(fAI.Entities().SurfaceDistance(ship, target) <= kReach) || set->GetServices().Session().IsNebulaActive())
        return;
    const int32_t classType = target->GetClassTypeOfShip();
    const tMinMaxFloat* speed = target->GetSpeedValue();
    const float targetSpeed = speed != nullptr ? 10.0f * speed->Get() : 0.0f;
    tTransporterSystem* transporters = set->GetTransporters();
    // Classes 14 to 16 are never bombed. A speed value of 4.0 becomes 40 and passes, while 3.9
    // becomes 39 and does not exceed the limit. The cloak asked about here is the bomber's own.
    if ((classType >= kFirstStationClass && classType <= kLastStationClass) || !(targetSpeed > kLeastTargetSpeed) ||
        !Uncloaked(*set) || transporters == nullptr || !transporters->AnyTransporterReady())
        return;
    tWeaponsOfficerSystem* weapons = set->GetWeaponsOfficer();
    const int32_t mines = weapons != nullptr ? weapons->GetTransporterBombs() : 0;
    if (mines <= 0)
        return;
    // Must be set before EndangersOthers, which measures from fDropPoint. The same point is later
    // handed to LayBomb without a new forecast.
    fDropPoint = Predicted(*target, kDropTime);
    if (EndangersOthers(*ship))
        return;
    Assess(targetId);
    // The bomb is beamed past the target's facing shield too, which must be down.
    if (Blocked() || TargetShieldUp() || (OwnShieldUp() && TargetThreat() != 0.0f))
        return;
    // With 2 mines and 4 ready units the count stops at 2, a priority of 100. The mine check above
    // matters because the first unit is counted before the mines are compared.
    fWanted = static_cast<float>(CountReadyUnits(*transporters, [&](int32_t counted) { return counted < mines; }));
    fPriority = fWanted * kPriorityPerBomb;
    if (fBombFleetGroup != nullptr && fPriority > 0.0f) {
        int32_t strength = 0;
        // A refusal by the fleet group clears only the priority, which is enough to stop
        // OnEnergyDistributed; fWanted keeps its count.
        if (!fBombFleetGroup->MayFire(fShipID, targetId, static_cast<int32_t>(fPriority), strength, false))
            fPriority = 0.0f;
    }
}

bool tAITBombOfficer::AddEnergy(float amount)
{
    // One step completes the bid, as one distribution lays one bomb.
    tEnergyRequest::AddEnergy(amount);
    return false;
}

void tAITBombOfficer::OnEnergyDistributed()
{
    TakeEnergy();
    tEntityShip* ship = ShipOf(fShipID);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (!(fPriority > 0.0f) || set == nullptr || ShipOf(fTargetID) == nullptr)
        return;
    tTransporterSystem* transporters = set->GetTransporters();
    if (transporters != nullptr && set->GetWeaponsOfficer() != nullptr) {
        transporters->LayBomb(fDropPoint);
        NotePanelOperation();
    }
}

}  // namespace nAI
