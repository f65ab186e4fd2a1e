/*
 * Follows another entity's bearing through a ring of arcs by asking the forecasts when it reaches
 * a neighbouring arc. Start has to find an arc first; it then makes the first prediction through
 * Advance, and each later Advance adopts the stored prediction before making the next. Neighbours
 * are taken by index, so the arcs must be listed in turning order. The stored times count from the
 * start of the walk, but the time handed back counts from the current time base.
 */
#include "ai/angles/ArcTracker.h"

#include "CORE/vxr3d/math/AngleTables.h"

namespace nAI {

const std::array<tAngleArc, kSixFacings>& SixFacingArcs()
{
    static const std::array<tAngleArc, kSixFacings> arcs{tAngleArc(330, 30),  tAngleArc(30, 90),   tAngleArc(90, 150),
                                                         tAngleArc(150, 210), tAngleArc(210, 270), tAngleArc(270, 330)};
    return arcs;
}

const tAngleArc* const* SixFacingArcPointers()
{
    static const std::array<const tAngleArc*, kSixFacings> pointers = [] {
        std::array<const tAngleArc*, kSixFacings> list{};
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = &SixFacingArcs()[i];
        return list;
    }();
    return pointers.data();
}

tArcTracker::tArcTracker(const tAngleArc* const* arcs, uint8_t count, tBearingForecast& forecasts)
    : fArcs(arcs, arcs + count),
      fArcCount(count),
      fForecasts(forecasts)
{
}

int32_t tArcTracker::FindArc(int32_t angle) const
{
    angle &= kAngleMask;
    // Neighbouring arcs share their bound: 682 lies in both 330–30 and 30–90, and the lower index
    // answers.
    for (int32_t i = 0; i < fArcCount; ++i) {
        if (fArcs[i]->Contains(angle))
            return i;
    }
    return -1;
}

int32_t tArcTracker::ArcOfEntity(int32_t own, int32_t other) const
{
    return FindArc(fForecasts.CurrentBearing(own, other));
}

int32_t tArcTracker::Start(int32_t own, const tPathQuery& query, float* time)
{
    fOwnID = own;
    fQuery = query;
    const int32_t other = query.fOtherID == own ? query.fOwnID : query.fOtherID;
    const int32_t bearing = fForecasts.CurrentBearing(own, other);
    const int32_t arc = FindArc(bearing);
    if (arc < 0)
        return -1;
    fCurrentArc = arc;
    fTimeBase = 0.0f;
    fNextArc = kNoArc;
    fNextTime = 0.0f;
    fDirection = kTurnEither;
    // On a collision course the meeting is timed as the moment the bearing has swung by half a
    // turn.
    fCollisionTime = fForecasts.OnCollisionCourse(0.0f, fOwnID, fQuery)
                         ? fForecasts.TimeUntilBearing(0.0f, (bearing + 4096) & kAngleMask, fOwnID, fQuery)
                         : kNever;
    return Advance(time);
}

// From the time base; past the horizon nothing more is foreseen (the forecasts would
// answer 0 there and the walk would never end).
float tArcTracker::TimeToAngle(int32_t angle)
{
    if (fTimeBase >= fForecasts.Horizon())
        return kNever;
    return fForecasts.TimeUntilBearing(fTimeBase, angle & kAngleMask, fOwnID, fQuery);
}

int32_t tArcTracker::Advance(float* time)
{
    if (fNextArc != kNoArc) {
        fCurrentArc = fNextArc;
        fTimeBase = fNextTime;
    }
    float best = kNever;
    int32_t next = -1;
    uint32_t direction = kTurnEither;
    // Once a change has been found one way, later calls ask only about the neighbour on that side,
    // until a collision sets the direction back to either.
    if (fArcCount > 0 && (fDirection == kTurnEither || fDirection == kTurnNegative)) {
        const int32_t previous = fCurrentArc == 0 ? fArcCount - 1 : fCurrentArc - 1;
        // Aims one unit inside the neighbour, because the shared bound belongs to both arcs:
        // passing from 30–90 back into 330–30 is timed to 681, not 682.
        best = TimeToAngle(fArcs[previous]->fEnd - 1);
        if (best != kNever) {
            next = previous;
            direction = kTurnNegative;
        }
    }
    if (fArcCount > 0 && (fDirection == kTurnEither || fDirection == kTurnPositive)) {
        const int32_t following = fCurrentArc + 1 >= fArcCount ? 0 : fCurrentArc + 1;
        const float t = TimeToAngle(fArcs[following]->fStart + 1);
        if (t < best) {
            best = t;
            next = following;
            direction = kTurnPositive;
        }
    }
    // best counts from the time base but fCollisionTime from the start, so the sum is compared and
    // the base taken off again. Setting kNever afterwards lets the collision count once only.
    if (fCollisionTime < kNever && best + fTimeBase >= fCollisionTime) {
        best = fCollisionTime - fTimeBase;
        next = FindArc(4096);
        direction = kTurnEither;
        fCollisionTime = kNever;
    }
    // A zero step would leave the time base where it is, so the walk could change arcs without
    // time moving on.
    if (best == 0.0f)
        best = 0.00001f;
    if (best >= kNever) {
        fNextArc = kNoArc;
        fNextTime = kNever;
        if (time != nullptr)
            *time = kNever;
    } else {
        fDirection = direction;
        fNextArc = static_cast<uint16_t>(next);
        fNextTime += best;
        if (time != nullptr)
            *time = best;
    }
    return fCurrentArc;
}

}  // namespace nAI
