// The helm's scoring of its four manoeuvre options: obstacles ahead, the map's edge,
// the end range to the target, the tactic's preferred turns and the escape from an
// obstacle the ship lies inside.
#include "ai/helm/AIFleetView.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/TargetSwap.h"
#include "ai/paths/FlightPath.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/paths/RelativeFlightPath.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace nAI {

namespace {

// The forward half ends at a quarter turn either way.
constexpr int32_t kQuarter = 2048;

// The ship placed for a moment elsewhere: position, previous position and heading come
// back exactly, and the grid nodes follow both ways (the ship's cells are never
// changed).
class tPlacementGuard {
public:
    // Members are initialised in declaration order, so the old position, previous position and
    // heading are saved before the body overwrites them. The grid is told last, once the new
    // position is in place.
    tPlacementGuard(tEntityShip& ship, const tVector3& at, uint16_t heading)
        : fShip(ship),
          fPosition(ship.fCurrPos),
          fLast(ship.fLastPos),
          fHeading(ship.GetHeading())
    {
        fShip.fLastPos = fShip.fCurrPos;
        fShip.fCurrPos = at;
        fShip.SetHeading(heading);
        fShip.FollowInGrid();
    }
    ~tPlacementGuard()
    {
        fShip.fCurrPos = fPosition;
        fShip.fLastPos = fLast;
        fShip.SetHeading(fHeading);
        fShip.FollowInGrid();
    }
    // A copy would put the ship back a second time, at whatever moment that copy died.
    tPlacementGuard(const tPlacementGuard&) = delete;
    tPlacementGuard& operator=(const tPlacementGuard&) = delete;

private:
    tEntityShip& fShip;
    tVector3 fPosition;
    tVector3 fLast;
    uint16_t fHeading;
};

// Preferred options of tactic mode 2, by threat facing (rows) and own facing.
struct tFacingCell {
    int8_t fPrimary;
    int8_t fSecondary;
    bool fTail;
};
constexpr std::array<std::array<tFacingCell, 6>, 6> kFacingTable{{
    {{{2, 2, false}, {1, 1, false}, {1, 1, false}, {3, 1, false}, {3, 3, false}, {3, 3, false}}},
    {{{3, 3, false}, {2, 1, false}, {1, 1, false}, {1, 1, false}, {3, 3, false}, {3, 3, false}}},
    {{{3, 3, false}, {1, 1, false}, {1, 1, false}, {3, 1, false}, {3, 3, false}, {3, 3, false}}},
    {{{2, 2, true}, {1, 1, false}, {1, 1, false}, {3, 1, false}, {3, 3, false}, {3, 3, false}}},
    {{{1, 1, false}, {1, 1, false}, {1, 1, false}, {3, 1, false}, {3, 3, false}, {3, 3, false}}},
    {{{1, 1, false}, {1, 1, false}, {1, 1, false}, {3, 3, false}, {3, 3, false}, {2, 3, false}}},
}};

}  // namespace

// fRadius counts only in the test for already being inside; the look-ahead uses fMargin alone. A
// hard obstacle takes precedence over a soft one when choosing which to escape from.
struct tAIHelmOfficer::tObstacle {
    float fRadius = 0.0f;
    float fMargin = 0.0f;
    bool fHard = false;
};

// Returns false for entities the helm may ignore. The classes are tried in order and the first
// match decides, after which the snipe and capture orders may override the result for the target.
bool tAIHelmOfficer::ClassifyObstacle(const tEntity& entity, tObstacle& out) const
{
    const bool planet = entity.IsClassification(kEntityPlanet);
    const bool target = entity.fID == fTargetID;
    bool found = false;
    bool clamp = true;
    if (planet) {
        // This leaves before the order rules, so with planet collisions off a planet is no
        // obstacle even when it is the snipe target.
        if (!fAI.World().PlanetCollisions())
            return false;
        const tEntity* ship = Ship();
        const float surface = ship != nullptr ? fAI.Entities().SurfaceDistance(ship, &entity) : 0.0f;
        if (surface <= entity.GetRadius() + 1.5f)
            out = {entity.GetRadius(), 1.5f, true};
        else
            out = {0.0f, 0.0f, false};
        found = true;
    } else if (entity.IsClassification(kEntityMine)) {
        out = {0.0f, 2.0f, false};
        found = true;
    } else if (entity.IsClassification(kEntityHypermass)) {
        out = {10.0f, 2.0f, true};
        found = true;
    } else if (entity.IsClassification(kEntityAsteroidOrSun) || entity.HasPropertyFlag(kPropertyCollides)) {
        out = {entity.GetRadius(), 1.5f, true};
        found = true;
    }
    if (target && fOrderCode == kCodeSnipe) {
        out = {entity.GetRadius(), 4.0f, true};
        found = true;
        clamp = false;
    }
    if (!found)
        return false;
    if (target && fOrderCode == kCodeCapture && !planet)
        out.fMargin = 1.5f;
    if (clamp)
        out.fMargin = std::clamp(out.fMargin, 1.0f, 12.0f);
    return true;
}

// Predicts the range an option leads to, starting at the given time. A moving target is measured
// when it first leaves the forward half, or at the path's end if it stays there; a fixed point is
// measured at the end only.
float tAIHelmOfficer::EndRange(const tPathQuery& key, float start) const
{
    tRealitiveFlightPath* path = fPaths.RelativePath(key);
    if (path == nullptr || path->GetSegmentCount() == 0)
        return kNoSolution;
    if (key.fMode == tPathQuery::kFixedPoint)
        return fPaths.FinalRange(key);
    const float horizon = fPaths.GetHorizon();
    float leaves = kNoSolution;
    // Both edges are tried and the earlier crossing wins. The times count from start, so start is
    // added back before comparing with the horizon or asking for the range.
    for (const int32_t edge : {kQuarter, -kQuarter}) {
        const float t = fPaths.TimeUntilBearing(start, edge, fShipID, key);
        if (t < leaves)
            leaves = t;
    }
    if (leaves < kNoSolution && start + leaves < horizon)
        return fPaths.RangeAt(start + leaves, key);
    return std::max(0.0f, fPaths.FinalRange(key) - path->GetRadiusSum());
}

// Each option is first checked against the neighbours and given a raw value, where lower is better
// and negative means blocked. The map edge can block more, then the tactic or the range decides
// the final scores, where higher is better. Lying inside an obstacle cuts all this short.
void tAIHelmOfficer::ScoreOptions(bool hasTarget)
{
    tEntity* ship = Ship();
    tEntityShip* hull = tEntityShip::Of(ship);
    fInsideObstacle = 0;
    float best = -1.0f;
    int32_t bestOption = 0;
    fOptionScores.fill(0.0f);
    const auto* physical = ship != nullptr ? ship->AsPhysicalEntityObject() : nullptr;
    // A ship at rest leaves with all scores at 0, so no option is preferred or blocked.
    if (physical == nullptr || physical->GetSpeed() == 0.0f)
        return;
    float range = 0.0f;
    if (hasTarget) {
        tPathQuery straight = Key(2);
        range = fPaths.RangeAt(0.0f, straight);
    }
    // Without a target the ship is its own for the scoring.
    std::optional<tTargetSwap> ownTarget;
    if (!hasTarget)
        ownTarget.emplace(*ship, fShipID);
    const tVector3 centre = fPosition;
    const std::vector<tEntity*> near =
        fAI.Entities().Grid().QueryNeighbours(centre.fX, centre.fY, centre.fZ, kObstacleSearch);
    std::array<float, kOptions> raw{};
    bool option0Blocked = false;
    bool option2Blocked = false;
    int32_t insideID = -1;
    float insideDepth = 0.0f;
    bool insideHard = false;
    const float ownSpeed = physical->GetSpeed();
    const bool smallCraft = hull != nullptr && hull->IsSmallCraft();
    for (int32_t o = 0; o < kOptions; ++o) {
        float slotTime = 0.0f;
        if (fFleetGroup != nullptr && ownSpeed != 0.0f)
            slotTime = std::trunc(fSlotDistance * 10.0f) / ownSpeed;
        raw[static_cast<std::size_t>(o)] = 0.0f;
        for (const tEntity* entity : near) {
            tObstacle obstacle;
            if (entity == nullptr || entity->fID == fShipID || !ClassifyObstacle(*entity, obstacle))
                continue;
            tPathQuery key;
            key.fOwnID = fShipID;
            key.fVariant = 0;
            key.fManoeuvre = static_cast<uint32_t>(o);
            key.fMode = tPathQuery::kOtherEntity;
            key.fOtherID = entity->fID;
            key.fCreate = 1;
            const float now = fPaths.RangeAt(0.0f, key);
            if (now <= obstacle.fRadius + obstacle.fMargin) {
                const float depth = now - obstacle.fRadius;
                // A smaller depth means deeper inside. A hard obstacle replaces a soft one
                // whatever the depths, and a soft one never replaces a hard one: a soft hit at -1
                // gives way to a hard one at 0.5.
                if (insideID == -1 || (depth < insideDepth && (obstacle.fHard || !insideHard)) ||
                    (obstacle.fHard && !insideHard)) {
                    insideID = entity->fID;
                    insideDepth = depth;
                    insideHard = obstacle.fHard;
                }
                fInsideObstacle = 1;
                continue;
            }
            // Once inside something, predictions no longer matter, but the loop goes on so that
            // the remaining neighbours can still prove deeper or harder.
            if (fInsideObstacle != 0)
                continue;
            const float t = fPaths.TimeUntilRange(0.0f, obstacle.fMargin, key);
            if (t < 0.9f) {
                raw[static_cast<std::size_t>(o)] = -1.0f;
            } else if (o == 0 && IsFormationMember() && slotTime > 0.1f && slotTime < 0.9f && hull != nullptr) {
                tPathQuery along = key;
                along.fManoeuvre = kManoeuvreStraight;
                {
                    const tPlacementGuard placement(*hull, fAimPoint, fLeaderHeading);
                    // Paths cached from the real position would give wrong answers for the trial
                    // one, so they are dropped here. They are dropped again after the guard has
                    // put the ship back, so that no trial path survives; that second call must
                    // stay outside the inner block.
                    fPaths.ForgetPaths(fShipID);
                    if (fPaths.TimeUntilRange(0.0f, obstacle.fMargin, along) < 0.9f)
                        raw[0] = -1.0f;
                }
                fPaths.ForgetPaths(fShipID);
            }
        }
        if (!hasTarget && fOptionKeys[static_cast<std::size_t>(o)].fOtherID == -1)
            fOptionKeys[static_cast<std::size_t>(o)].fOtherID = fShipID;
        float& value = raw[static_cast<std::size_t>(o)];
        if (fInsideObstacle == 0 && value >= 0.0f) {
            const tShipSystems* systems = hull != nullptr ? hull->GetSystems() : nullptr;
            const bool homeTarget =
                smallCraft && systems != nullptr && const_cast<tShipSystems*>(systems)->GetHomeShipID() == fTargetID;
            // Closer than 8 to a target, range stops mattering and the unblocked options tie at 0,
            // leaving the choice to obstacles, map edge and tactic. A small craft heading for its
            // home ship is still scored by range.
            if (range >= 8.0f || (!hasTarget && fMode == kHeadForPoint) || homeTarget) {
                tPathQuery key = Key(o);
                if (!hasTarget && key.fMode == tPathQuery::kOtherEntity)
                    key.fOtherID = fShipID;
                value = EndRange(key, 0.0f);
                // Ranges short of the preferred one are mirrored above it, so too close costs as
                // much as too far: with 10 preferred, 7 becomes 13. The smallest value is then the
                // best.
                if (value < fPreferredRange)
                    value = 2.0f * fPreferredRange - value;
            } else {
                value = 0.0f;
            }
            if (best < 0.0f || value < best) {
                best = value;
                bestOption = o;
            }
        }
        // Returns without touching the tactic, the side lock or the remembered facings, so these
        // carry on from the last normal scoring.
        if (fInsideObstacle != 0) {
            // Escape from the nearest obstacle the ship lies inside.
            fTurnNegative = fTurnPositive = 0;
            float widest = -1.0f;
            int32_t winner = 1;
            // Option 0 is not tried as a way out. The turn ending farthest from the obstacle wins,
            // and on a tie the later one does.
            for (int32_t side = 1; side < kOptions; ++side) {
                tPathQuery key;
                key.fOwnID = fShipID;
                key.fManoeuvre = static_cast<uint32_t>(side);
                key.fMode = tPathQuery::kOtherEntity;
                key.fOtherID = insideID;
                key.fCreate = 1;
                const float end = EndRange(key, 0.05f);
                if (end >= widest) {
                    widest = end;
                    winner = side;
                }
            }
            for (int32_t side = 0; side < kOptions; ++side)
                fOptionScores[static_cast<std::size_t>(side)] = side == winner ? 1.0f : -1.0f;
            return;
        }
    }
    // The map's edge.
    if (fOrderCode != kCodeDisengage && fOrderCode != kCodeKeepsMapEdge && !smallCraft) {
        const tAIWorld& world = fAI.World();
        for (int32_t o = 0; o < kOptions; ++o) {
            tShipFlightPath* path = fPaths.GetShipFlightPath(fShipID, 0, static_cast<uint32_t>(o), true);
            if (path == nullptr || path->GetSegmentCount() == 0)
                continue;
            const tMapPoint cell = world.WorldToMapPoint(path->EndPosition());
            // Keeps path ends off the border cells: on a map 20 wide, only columns 2 to 18 pass.
            if (cell.fX < 2 || cell.fX >= world.MapWidth() - 1 || cell.fY < 2 || cell.fY >= world.MapHeight() - 1)
                raw[static_cast<std::size_t>(o)] = -1.0f;
        }
    }
    // ScoreTactic reads its blocked options from these scores, so the blocks must be written
    // before it runs.
    for (int32_t o = 0; o < kOptions; ++o)
        fOptionScores[static_cast<std::size_t>(o)] = raw[static_cast<std::size_t>(o)] < 0.0f ? -1.0f : 0.0f;
    const bool tactic = fTacticMode == 1 || fTacticMode == 2;
    bool scored = false;
    if (tactic)
        scored = ScoreTactic(hasTarget, range);
    if (!scored && best >= 0.0f) {
        for (int32_t o = 0; o < kOptions; ++o) {
            const float value = raw[static_cast<std::size_t>(o)];
            float& score = fOptionScores[static_cast<std::size_t>(o)];
            if (value < 0.0f) {
                score = -1.0f;
                option0Blocked = option0Blocked || o == 0;
                option2Blocked = option2Blocked || o == 2;
                continue;
            }
            const float threshold = 100.0f + 100.0f * fAI.Random().NextFraction();
            // The best value scores 1 under either formula. The ratio suits small values: 9
            // against 19 gives 10 / 20 = 0.5. With large ones it would hardly tell options apart,
            // so 300 against 310 uses the difference and gives 1 / 11. The limit is drawn afresh
            // for each option between 100 and 200.
            score = best <= threshold ? (best + 1.0f) / (value + 1.0f) : 1.0f / (value - best + 1.0f);
        }
    } else if (!scored) {
        for (int32_t o = 0; o < kOptions; ++o)
            fOptionScores[static_cast<std::size_t>(o)] = raw[static_cast<std::size_t>(o)];
    }
    // The side lock.
    if (option0Blocked && option2Blocked) {
        if (fSideLocked == 0) {
            fSideLocked = 1;
            fLockedSide = static_cast<uint8_t>(bestOption);
        }
        fOptionScores[fLockedSide == 1 ? 3 : 1] = -1.0f;
    } else {
        fSideLocked = 0;
        fLockedSide = 255;
    }
    // Stored last, because ScoreTactic compares the current facings with those of the previous
    // scoring.
    fLastThreatFacing = fThreatFacing;
    fLastOwnFacing = fOwnFacing;
}

// Updates the preferred turns and the steady count, then marks those turns in the scores. It
// returns false when there is no target or both turns are blocked, and the caller then scores by
// range.
bool tAIHelmOfficer::ScoreTactic(bool hasTarget, float range)
{
    bool steady = false;
    if (fTacticMode == 1) {
        // In mode 1 the turn depends on the ship's own facing alone. A change of threat facing
        // restarts the count but keeps the turn; -1 means no turn has been chosen yet.
        if (fOwnFacing == fLastOwnFacing && fPrimaryOption != -1) {
            if (fThreatFacing == fLastThreatFacing)
                steady = true;
            else
                fSteadyCount = 0;
        } else {
            fSteadyCount = 0;
            switch (fOwnFacing) {
            case 0:
                fPrimaryOption = fSecondaryOption = 2;
                break;
            case 1:
            case 2:
                fPrimaryOption = fSecondaryOption = 1;
                break;
            case 3:
                fPrimaryOption = 3, fSecondaryOption = 1;
                break;
            case 4:
            case 5:
                fPrimaryOption = fSecondaryOption = 3;
                break;
            default:
                break;
            }
        }
        fTailTarget = fOwnFacing == 0 && fThreatFacing == 3 ? 1 : 0;
    } else {
        if (fOwnFacing == fLastOwnFacing && fThreatFacing == fLastThreatFacing && fPrimaryOption != -1) {
            steady = true;
        } else {
            fSteadyCount = 0;
            ChooseFacingOptions();
        }
    }
    // The limit varies between 3 and 7, and the random number is drawn only when there is a tail
    // target.
    fMatchTargetSpeed = fTailTarget != 0 && range <= 3.0f + 4.0f * fAI.Random().NextFraction() ? 1 : 0;
    if (steady) {
        ++fSteadyCount;
        if (fSteadyCount > 5 && (fOwnFacing == 2 || fOwnFacing == 4))
            SwapTurnOnWeakShield();
    }
    // Placed after the updates above, so the turns and the count keep advancing even without a
    // target.
    if (!hasTarget)
        return false;
    const auto blocked = [this](int32_t option) {
        return option < 0 || option >= kOptions || fOptionScores[static_cast<std::size_t>(option)] < 0.0f;
    };
    if (blocked(fPrimaryOption) && blocked(fSecondaryOption))
        return false;
    for (const int32_t option : {fPrimaryOption, fSecondaryOption})
        if (!blocked(option))
            fOptionScores[static_cast<std::size_t>(option)] = 0.2f;
    return true;
}

// Reverses the preferred turn when the shield facing the threat is weak, so that another side
// takes the fire. fOwnFacing indexes the array unchecked; the caller passes only 2 or 4.
void tAIHelmOfficer::SwapTurnOnWeakShield()
{
    tEntityShip* hull = ShipObject();
    tShipSystems* systems = hull != nullptr ? hull->GetSystems() : nullptr;
    if (systems == nullptr)
        return;
    std::array<int32_t, 6> strength{};
    int32_t most = 0;
    int32_t least = 65000;
    for (int32_t i = 0; i < 6; ++i) {
        const float s = systems->GetShieldFacingStrength(i);
        strength[static_cast<std::size_t>(i)] = std::isfinite(s) ? static_cast<int32_t>(s) : 0;
        most = std::max(most, strength[static_cast<std::size_t>(i)]);
        // Shields at 0 are left out of the minimum, or one lost shield would stop a weak but
        // standing one from counting as the least.
        if (strength[static_cast<std::size_t>(i)] != 0)
            least = std::min(least, strength[static_cast<std::size_t>(i)]);
    }
    const int32_t own = strength[static_cast<std::size_t>(fOwnFacing)];
    // The weakest shield swaps at once, while one that is merely below half the strongest waits
    // for a count above 10. With 100 as the most and 30 as the least, a facing at 30 swaps at
    // count 6 and one at 40 at count 11. With all shields at 0 neither test holds.
    if ((own < most / 2 && fSteadyCount > 10) || (least < most / 2 && own <= least)) {
        fSteadyCount = 0;
        if (fPrimaryOption == 1)
            fPrimaryOption = fSecondaryOption = 3;
        else if (fPrimaryOption == 3)
            fPrimaryOption = fSecondaryOption = 1;
    }
}

void tAIHelmOfficer::ChooseFacingOptions()
{
    fTailTarget = 0;
    // Facings outside 0..5 would index past the table. The earlier turns are kept in that case,
    // but the tail mark is already cleared.
    if (fThreatFacing < 0 || fThreatFacing > 5 || fOwnFacing < 0 || fOwnFacing > 5)
        return;
    const tFacingCell& cell =
        kFacingTable[static_cast<std::size_t>(fThreatFacing)][static_cast<std::size_t>(fOwnFacing)];
    fPrimaryOption = cell.fPrimary;
    fSecondaryOption = cell.fSecondary;
    fTailTarget = cell.fTail ? 1 : 0;
}

}  // namespace nAI
