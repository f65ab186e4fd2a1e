/*
 * Turns the tactical situation into an energy bid for the tractor, and the energy later granted
 * into engaging or releasing it. Act recomputes the bid at each scoring that has a valid target: a
 * forced or holding tractor wants its beams outright, an engaged one without a lock must out-gun
 * the target, and an idle one goes through the chase. OnEnergyDistributed runs after the bids are
 * served and uses the hold flag Act left behind. The chase start time is kept across scorings,
 * since one scoring alone never starts a chase.
 */
#include "ai/officers/TractorOfficer.h"

#include "ai/angles/PathQuery.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/solution/ShipFiringSolution.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/TractorSystem.h"

#include <algorithm>
#include <cstdlib>

namespace nAI {

namespace {

constexpr int32_t kHalfTurn = 4096;
constexpr int32_t kQuarterTurn = 2048;
constexpr int32_t kFullTurn = 8192;

// Holds of entities of these relations to the ship are left alone.
bool LeavesHoldAlone(int32_t relation)
{
    return relation == 2 || relation == 3 || relation == 4 || relation == 7;
}

}  // namespace

// Left and right become alike: 6144 gives |6144 - 8192| = 2048, a quarter turn, while values up to
// 4096 stay as they are.
int32_t tAITractorOfficer::Folded(int32_t bearing)
{
    return bearing > kHalfTurn ? std::abs(bearing - kFullTurn) : bearing;
}

tEntityShip* tAITractorOfficer::ShipOf(int32_t id) const
{
    return id < 0 ? nullptr : tEntityShip::Of(fAI.Entities().GetEntity(id));
}

tTractorSystem* tAITractorOfficer::Tractor() const
{
    const tEntityShip* ship = ShipOf(fShipID);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetTractor() : nullptr;
}

tRangeForecast& tAITractorOfficer::Forecasts() const
{
    if (fForecasts != nullptr)
        return *fForecasts;
    return fAI.FlightPaths();
}

bool tAITractorOfficer::CanAct()
{
    return Tractor() != nullptr;
}

bool tAITractorOfficer::Damages(tEntityShip& ship, tEntityShip& target, float range, float time, float& mine,
                                float& theirs) const
{
    const tFiringSolution* own = fOwnSolution != nullptr ? fOwnSolution : tShipFiringSolution::Of(ship);
    const tFiringSolution* other = fTheirSolution != nullptr ? fTheirSolution : tShipFiringSolution::Of(target);
    if (own == nullptr || other == nullptr)
        return false;
    mine = PotentialDamage(0, range, time, *own, target, nullptr);
    theirs = PotentialDamage(0, range, time, *other, ship, nullptr);
    return true;
}

void tAITractorOfficer::WantWhenOutGunning(tEntityShip& ship, tEntityShip& target, float range, float time, float beams)
{
    float mine = 0.0f;
    float theirs = 0.0f;
    if (!Damages(ship, target, range, time, mine, theirs) || !(kOutGun * theirs < mine))
        return;
    fEnergyWanted = beams;
    // The surplus of damage is spread over the beams: 100 against 50 gives (100 - 40) / 4 = 15 for
    // four beams. Callers pass at least one beam, because they come here only without a hold.
    fPriority = (mine - kOutGun * theirs) / beams;
}

void tAITractorOfficer::ScoreChase(const tAIPlan& plan, int32_t targetId, tEntityShip& ship, tEntityShip& target,
                                   float range, float beams)
{
    tEntityMgr& entities = fAI.Entities();
    const tVector3& aim = plan.fAimPoint;
    // The mask brings negative bearings into 0..8191 before folding: -1 becomes 8191 and folds to
    // 1.
    const int32_t a = Folded(entities.RelativeBearingToPoint(&ship, aim.fX, aim.fY, aim.fZ) & 8191);
    const int32_t b = Folded(entities.RelativeBearing(&target, &ship) & 8191);
    // Exactly a quarter turn fails either condition. Resetting the start means that the geometry
    // must hold at each scoring of the wait, not just at its ends.
    if (a <= kQuarterTurn || b >= kQuarterTurn) {
        fChaseStart = 0.0f;
        return;
    }
    const auto now = static_cast<float>(fAI.GameSeconds());
    if (fChaseStart == 0.0f) {
        fChaseStart = now;
        return;
    }
    // The start time is kept once the delay has passed, so later scorings go on asking while the
    // geometry lasts.
    if (now - fChaseStart < kChaseDelay)
        return;
    tRangeForecast& forecasts = Forecasts();
    // The forecast is consulted only for a target outside the reach; one already within it
    // qualifies directly.
    if (range >= kReach &&
        !(forecasts.TimeUntilRange(0.0f, kReach, OtherEntityQuery(fShipID, plan.fOption, targetId)) < kClosing))
        return;
    const tEntityControlShip* helm = ship.GetHelm();
    float factor = 0.0f;
    const float turn = helm != nullptr ? helm->GetTurnRate(ship.GetSpeed(), factor) : 0.0f;
    // A ship that cannot turn never brings the aim ahead, and the division below needs a turn rate
    // other than zero.
    if (turn == 0.0f)
        return;
    // The time to swing the aim to dead ahead is also the time at which the damage is weighed:
    // 4096 at a rate of 2048 gives 2.
    const float time = static_cast<float>(a) / turn;
    if (time < forecasts.Horizon())
        WantWhenOutGunning(ship, target, range, time, beams);
}

void tAITractorOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    tEntityShip* target = ShipOf(targetId);
    if (fEnabled == 0 || targetId == -1 || target == nullptr)
        return;
    // Cleared before the remaining checks, so a return below leaves no old bid standing.
    fEnergyWanted = 0.0f;
    fPriority = 0.0f;
    fPriorityBonus = 0.0f;
    tEntityShip* ship = ShipOf(fShipID);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    const tCloakSystem* cloak = set->GetCloak();
    tTractorSystem* tractor = set->GetTractor();
    const tHelmOfficerSystem* helmOfficer = set->GetHelmOfficer();
    if ((cloak != nullptr && cloak->GetState() != 0) || tractor == nullptr ||
        (helmOfficer != nullptr && helmOfficer->IsTurning()))
        return;
    tEntityMgr& entities = fAI.Entities();
    const float range = entities.SurfaceDistance(ship, target);
    fHolding = 0;
    const int32_t held = tractor->IsLocked() ? tractor->GetLockTarget() : -1;
    if (held != -1) {
        fHolding = 1;
        const tEntity* heldEntity = entities.GetEntity(held);
        if (heldEntity != nullptr && LeavesHoldAlone(fAI.Relation(ship->GetTeam(), heldEntity->GetTeam())))
            return;
    }
    float beams = 0.0f;
    if (fHolding == 0) {
        // Forcing skips both chance and weight, and an existing hold does not come here at all.
        if (fForced == 0 && (!ActsByChance(fAI.Random().Sequence()) || fWeight < kMinimumWeight))
            return;
        // One more than the working beams: three ask for 4, and eight ask for 9, which the cap
        // below cuts to 5.
        beams = static_cast<float>(tractor->GetWorkingBeams() + 1);
    } else {
        beams = static_cast<float>(tractor->GetSentLevel());
    }
    beams = std::min(beams, kMostBeams);
    // The distance limit binds forced tractors and existing holds too.
    if (!(range < kConsidered) || ship->GetHelm() == nullptr)
        return;
    // Order matters: a forced or holding tractor wants its beams at priority zero, without any
    // weighing of damage. Members of the ship's own fleet group are only kept out of the chase.
    if (fForced != 0 || fHolding != 0)
        fEnergyWanted = beams;
    else if (fEngaged != 0)
        WantWhenOutGunning(*ship, *target, range, kDamageTime, beams);
    else if (fOwnFleetGroup == nullptr || !fOwnFleetGroup->Contains(targetId))
        ScoreChase(plan, targetId, *ship, *target, range, beams);
}

bool tAITractorOfficer::AddEnergy(float amount)
{
    tEnergyRequest::AddEnergy(amount);
    return false;
}

void tAITractorOfficer::OnEnergyDistributed()
{
    // Taking the energy empties the account, so a later round without a grant reads zero and
    // releases the beam.
    const float energy = TakeEnergy();
    if (energy <= 0.0f && fEngaged == 0)
        return;
    tTractorSystem* tractor = Tractor();
    if (tractor == nullptr)
        return;
    if (fEngaged == 0) {
        tractor->SetHoldMode(fHolding);
        // Fractions are dropped, so a grant of 3.7 sets level 3. Mode and level are set before
        // engaging.
        tractor->SetPowerLevel(std::clamp(static_cast<int32_t>(energy), 0, tTractorSystem::kLevelCount - 1));
        tractor->Engage();
        NotePanelOperation();
        fEngaged = 1;
        // After a release, a new chase has to wait out the full delay again.
        fChaseStart = 0.0f;
    } else if (energy <= 0.0f) {
        // Energy granted while engaged keeps the beam on without changing its level; only a round
        // without energy ends it.
        tractor->Release();
        fEngaged = 0;
    }
}

}  // namespace nAI
