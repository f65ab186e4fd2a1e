/*
 * Act weighs the damage the ship can deal now against what it could deal at the same range with
 * the target dead ahead, and wants a turn when the gain outweighs the target's shield and the risk
 * of failure. The tests run from simple gates to the damage sums. The captain reads WantsTurn and
 * TurnValue, then reports the turn through NoteTurn, which starts the delay checked here.
 */
#include "ai/officers/HETOfficer.h"

#include "ai/manager/AIManager.h"
#include "ai/officers/ShieldFacing.h"
#include "ai/solution/ShipFiringSolution.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"

namespace nAI {

bool tAIHETOfficer::IsAhead(int32_t aspect)
{
    // The remaining aspects, 3 to 7, are those from which a turn can be wanted.
    return aspect == 0 || aspect == 1 || aspect == 2 || aspect == 8 || aspect == 9;
}

void tAIHETOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    // Cleared first, so that each early return means no turn. fTurnValue is reset only past the
    // next gate, so it counts only while WantsTurn is true.
    fTurnWanted = 0;
    if (fEnabled == 0 || targetId == -1 || fWeight < kMinimumWeight || !ActsByChance(fAI.Random().Sequence()))
        return;
    fTurnValue = 0.0f;
    tEntityMgr& entities = fAI.Entities();
    tEntityShip* ship = tEntityShip::Of(entities.GetEntity(fShipID));
    tEntityShip* target = tEntityShip::Of(entities.GetEntity(targetId));
    if (ship == nullptr || target == nullptr)
        return;
    tShipSystems* set = ship->GetSystems();
    const tHelmOfficerSystem* helm = set != nullptr ? set->GetHelmOfficer() : nullptr;
    if (helm == nullptr || fAI.GameSeconds() - fLastTurn <= helm->GetTurnDelay() || helm->IsTurning())
        return;
    // The mask brings the bearing into 0 to 8191, negative values included.
    const int32_t aspect = tShipFiringSolution::AspectOfAngle(entities.RelativeBearing(ship, target) & 8191);
    if (IsAhead(aspect))
        return;
    const tFiringSolution* solution = fSolution != nullptr ? fSolution : tShipFiringSolution::Of(*ship);
    if (solution == nullptr)
        return;
    const float p = helm->GetSuccessChance();
    const float range = entities.SurfaceDistance(ship, target);
    const float now = PotentialDamage(aspect, range, 0.0f, *solution, *target, nullptr);
    float all = 0.0f;
    const float ahead = PotentialDamage(0, range, 0.0f, *solution, *target, &all);
    // all is the divisor below, so zero must be ruled out here.
    if (p < kMinimumSuccess || ahead == 0.0f || all == 0.0f)
        return;
    tShipSystems* theirs = target->GetSystems();
    const float shield =
        theirs != nullptr
            ? theirs->GetShieldFacingStrength(ShieldOfBearing(MirroredBearing(entities.RelativeBearing(target, ship))))
            : 0.0f;
    // The last test asks more of a risky turn. At p = 0.9 the factor is 0.1 x 2 + 1.25 = 1.45, so
    // 100 ahead justifies a turn while the present damage is 68 (98.6) but not at 69 (100.05).
    if (ahead - shield > kShieldMargin && ahead / all * p > kReadyShare && ((1.0f - p) * 2.0f + 1.25f) * now < ahead) {
        fTurnValue = helm->GetTurnPowerCost();
        if (fTurnValue != 0.0f)
            fTurnWanted = 1;
    }
}

}  // namespace nAI
