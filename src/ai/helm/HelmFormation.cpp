// The formation step of a fleet group's member: the slot for the leader's position, and
// the heading and speed that bring the ship into it and keep it there.
#include "CORE/vxr3d/math/AngleTables.h"
#include "ai/helm/AIFleetView.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/helm/FormationHelpers.h"
#include "ai/manager/AIManager.h"
#include "ai/paths/FlightPath.h"
#include "ai/paths/FlightPathCache.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

constexpr float kSpeedScale = 10.0f;

int32_t Masked(int32_t angle)
{
    return angle & kAngleMask;
}

// Gives the speed in the units the distance ladders add to. An entity without a physical part, or
// with a non-finite speed, counts as standing still, so no NaN reaches the later comparisons and
// the clamp.
float SpeedOf(tEntity& entity)
{
    const auto* physical = entity.AsPhysicalEntityObject();
    const float speed = physical != nullptr ? physical->GetSpeed() / kSpeedScale : 0.0f;
    return std::isfinite(speed) ? speed : 0.0f;
}

}  // namespace

// Sets the aim point, desired heading and speed for one step. A slow leader nearby is handled
// first by steering straight at the slot; otherwise the ship's bearing from the slot picks between
// matching the leader, a small sideways correction and flying to where the slot will be.
void tAIHelmOfficer::KeepFormation()
{
    fTurnNegative = fTurnPositive = 0;
    fMode = kKeepFormation;
    tEntity* ship = Ship();
    const int32_t leaderID = fFleetGroup != nullptr ? fFleetGroup->GetLeader() : -1;
    tEntity* leader = fAI.Entities().GetEntity(leaderID);
    // Without a fleet group the leader ID is -1, and this check on the leader is what guards the
    // use of fFleetGroup below. Returning here leaves the last desired heading and speed standing.
    if (ship == nullptr || leader == nullptr)
        return;
    const tVector3 slot = fFleetGroup->GetFormationPosition(fShipID, leader->GetPosition());
    fAimPoint = fTargetPosition = slot;
    fTargetRadius = 2.0f;
    // The leader's heading and the way it turns.
    const int32_t heading = Masked(leader->GetHeading());
    fLeaderHeading = static_cast<uint16_t>(heading);
    bool leaderNegative = false;
    bool leaderPositive = false;
    const auto* leaderPhysical = leader->AsPhysicalEntityObject();
    const int32_t ordered = leaderPhysical != nullptr ? Masked(leaderPhysical->GetControllerHeading(false)) : heading;
    if (ordered != heading) {
        // How far the current heading is past the ordered one, wrapped to 1..8191: heading 100 and
        // ordered 8000 give 100 - 8000 + 8192 = 292. Only differences between 512 and 4096, both
        // excluded, can count as a turn, so small course changes don't disturb the formation.
        const int32_t d = heading - ordered + (heading <= ordered ? 8192 : 0);
        if (IsHeadingBehind(heading, d))
            leaderNegative = 512 < d && d < 4096;
        else
            leaderPositive = 512 < d && d < 4096;
    }
    const float leaderSpeed = SpeedOf(*leader);
    const int32_t own = Masked(ship->GetHeading());
    const tVector3 position = ship->GetPosition();
    const float dx = position.fX - slot.fX;
    const float dy = position.fY - slot.fY;
    // The bearing runs from the slot to the ship, so the way to the slot is this plus half a turn.
    // Height plays no part in the bearing or the distance.
    const int32_t fromSlot = Masked(Angle16FromXY(dx, dy));
    const float dist = std::sqrt(dx * dx + dy * dy);
    fSlotDistance = dist;
    int32_t wanted = 0;
    float speed = 0.0f;
    bool set = false;
    const auto within = [](int32_t a, int32_t b, int32_t spread) {
        // The masked difference may go the long way round: 8100 against 100 gives 8000, and 8192 -
        // 8000 = 192 is the real gap.
        const int32_t apart = Masked(a - b);
        return apart <= spread || 8192 - apart <= spread;
    };
    bool done = false;
    if (dist < 90.0f && leaderSpeed < 0.75f) {
        const int32_t toward = Masked(fromSlot + 4096);
        if (dist < 0.2f) {
            wanted = heading;
            speed = leaderSpeed;
        } else {
            wanted = toward;
            // Full catch-up speed waits until the bow is within 160 units of the slot. Until then
            // the ship creeps if it is more than 2 away and otherwise stops to turn, so it doesn't
            // circle a slot close by.
            if (within(own, toward, 160))
                speed = leaderSpeed + FormationCatchUpSpeed(dist);
            else
                speed = dist > 2.0f ? leaderSpeed + 0.5f : 0.0f;
        }
        done = true;
        set = true;
    }
    if (!done) {
        tAILocalRandom& random = fAI.Random();
        // This number is drawn for every stance, and stances 1 to 3 then draw again, so moving it
        // into the default case would change the random sequence.
        float giveUp = 120.0f + static_cast<float>(random.NextBelow(120));
        switch (fFleetGroup->GetStance(fShipID)) {
        case 1:
            giveUp = 80.0f + static_cast<float>(random.NextBelow(40));
            break;
        case 2:
            giveUp = 40.0f + static_cast<float>(random.NextBelow(40));
            break;
        case 3:
            giveUp = 30.0f + static_cast<float>(random.NextBelow(20));
            break;
        default:
            break;
        }
        // A slow leader gets this far only at a distance of 90 or more, so nothing is set just
        // when such a leader is also nearer than giveUp - 10. The earlier heading and speed then
        // stay in force.
        const bool goOn = (0.2f < leaderSpeed && leaderSpeed < 0.75f && dist < 0.5f) || leaderSpeed >= 0.75f ||
                          dist >= giveUp - 10.0f;
        if (goOn) {
            // Near 4096 the slot is dead ahead and near 0 it is dead astern. With e = 1000 the
            // slot bears 5096 from the bow, which is 3096 to the negative side, hence the
            // subtraction from the heading further down.
            const int32_t e = fromSlot - own;
            const bool slotAhead = dist < giveUp && IsAngleInRange(e, 3776, 4416);
            const bool slotBehind = dist < giveUp && IsAngleInRange(e, -320, 320);
            const bool slotNegative = IsAngleInRange(e, 0, 4096);
            const bool slotPositive = IsAngleInRange(own - fromSlot, 0, 4096);
            const bool ahead = IsAngleInRange(e, -2048, 2048) && leaderSpeed > 2.0f;
            const bool behind = IsAngleInRange(e, 2048, 6144);
            fDesiredHeading = -1;
            fFormationSpeed = -1.0f;
            set = true;
            const bool parallel = within(heading, own, 960);
            const bool turning = leaderNegative || leaderPositive;
            const auto sideSpeed = [&] {
                if (ahead)
                    return leaderSpeed - FormationSlowDown(dist);
                if (behind)
                    return leaderSpeed + FormationCatchUpSpeed(dist);
                return leaderSpeed;
            };
            if (dist < 1.0f) {
                wanted = heading;
                speed = leaderSpeed;
                // Inside 0.3 the ship copies the leader exactly, which keeps it from hunting
                // around the slot. The nudge can take wanted below zero; the mask at the end wraps
                // it.
                if (dist > 0.3f) {
                    speed += ahead ? -0.1f : behind ? 0.1f : 0.0f;
                    wanted += slotNegative ? -16 : slotPositive ? 16 : 0;
                }
            } else if (parallel && slotBehind && leaderSpeed > 0.75f) {
                wanted = heading;
                speed = leaderSpeed - FormationSlowDown(dist);
            } else if (parallel && slotAhead) {
                wanted = heading;
                speed = leaderSpeed + FormationCatchUpSpeed(dist);
            } else if (slotNegative && dist < giveUp && !turning && (leaderSpeed > 0.75f || behind)) {
                speed = sideSpeed();
                // The course is bent from the leader's heading, not aimed at the slot, and the
                // bend shrinks with distance: 480 units at 12 away but 64 at 2, so the ship eases
                // into line.
                wanted = heading - FormationHeadingCorrection(dist);
            } else if (slotPositive && dist < giveUp && !turning && (leaderSpeed > 0.75f || behind)) {
                speed = sideSpeed();
                wanted = heading + FormationHeadingCorrection(dist);
            } else {
                // Reached when the slot is too far off, the leader is turning out of line with the
                // ship, or no side rule applies. The slot is taken from a point on the leader's
                // predicted path, or from its present position if there is no path.
                const uint32_t manoeuvre = leaderNegative   ? kManoeuvreNegative
                                           : leaderPositive ? kManoeuvrePositive
                                                            : kManoeuvreKeepTurn;
                tShipFlightPath* path = fPaths.GetShipFlightPath(leaderID, 0, manoeuvre, true);
                tVector3 ahead0 = leader->GetPosition();
                if (path != nullptr && path->GetSegmentCount() > 0)
                    ahead0 = path->PositionAt(turning ? 0.99f : 0.2f);
                fAimPoint = fFleetGroup->GetFormationPosition(fShipID, ahead0);
                wanted = Masked(Angle16FromXY(fAimPoint.fX - position.fX, fAimPoint.fY - position.fY));
                speed = leaderSpeed + FormationCatchUpSpeed(dist);
                fTurnNegative = leaderNegative && fNearSlot != 0 ? 1 : 0;
                fTurnPositive = leaderPositive && fNearSlot != 0 ? 1 : 0;
                if (fTurnNegative != 0 || fTurnPositive != 0)
                    speed = sideSpeed();
            }
        }
    }
    if (set) {
        fDesiredHeading = static_cast<int16_t>(Masked(wanted));
        // A large slow-down can exceed the leader's speed: 2.5 less 27 / 9 gives -0.5, which
        // becomes 0. std::clamp needs fMaxSpeed to be no less than 0.
        fFormationSpeed = std::clamp(speed, 0.0f, fMaxSpeed);
    }
    // Frozen while the leader turns, so the turn flags above go by whether the ship was near its
    // slot before the turn began.
    if (!leaderNegative && !leaderPositive)
        fNearSlot = dist < 15.0f ? 1 : 0;
}

}  // namespace nAI
