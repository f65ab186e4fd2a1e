/*
 * Builds the two orders whose constructors do more than store their arguments, a patrol route and
 * the defence of an entity, and fills in the defence ranges later when the order came without
 * them.
 */
#include "ai/orders/Commands.h"

#include "lockstep/RandomSequence.h"

#include <algorithm>

namespace nAI {

tCommandHelmPatrol::tCommandHelmPatrol(int32_t priority, float alertRange, int32_t waypointCount,
                                       const tVector3* waypoints)
    : tClonedAs(kCommandHelmPatrol, priority, false),
      fAlertRange(alertRange),
      fWaypointCount(0)
{
    if (waypoints == nullptr || waypointCount <= 0)
        return;
    // The cap is applied before narrowing to uint8_t, so fourteen points give 10 and the copy
    // stays inside the array.
    fWaypointCount = static_cast<uint8_t>(std::min<int32_t>(waypointCount, kMaxWaypoints));
    std::copy_n(waypoints, fWaypointCount, fWaypoints.begin());
}

tCommandHelmDefendEntity::tCommandHelmDefendEntity(int32_t priority, int32_t entityId, float alertRange,
                                                   float leashRange)
    : tClonedAs(kCommandHelmDefendEntity, priority, false),
      fEntityID(entityId),
      fAlertRange(alertRange),
      fLeashRange(leashRange),
      fRangesUnset(alertRange == -1.0f ? 1 : 0)
{
}

void tCommandHelmDefendEntity::ChooseRanges(int32_t aggression, tSequencePart& random)
{
    if (fRangesUnset == 0)
        return;
    // The alert range takes the first draw and the leash the second; swapping them would change
    // both results for the same generator state.
    fAlertRange = 150.0f + 50.0f * random.mRandomFractionFloat();
    const float r = random.mRandomFractionFloat();
    if (aggression > 0)
        fLeashRange = 50.0f + 50.0f * r;
    else if (aggression < 0)
        fLeashRange = 150.0f + 150.0f * r;
    else
        fLeashRange = 100.0f + 100.0f * r;
}

}  // namespace nAI
