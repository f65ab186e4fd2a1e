/*
 * Turns two entities' forecasts into one relative path and answers distance and bearing queries on
 * it. Rebuild fetches the forecasts from the cache, lets CopyAbout or Merge write the segments,
 * and then has FillRecords derive the range, aspect and bearings of each segment start. That order
 * matters, because CentreDistanceAt works from the records and not from the segment positions.
 * Angles are whole units with 8192 to the circle, wrapped by kAngleMask.
 */
#include "ai/paths/RelativeFlightPath.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "ai/angles/Angles.h"
#include "ai/paths/FlightPathCache.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

// v turned by minus the heading h.
tVector3 IntoFrame(const tVector3& v, int32_t h)
{
    // For a heading of 2048 this gives 6144, which turns a point due north, (0, 1), into (1, 0):
    // dead ahead of an observer flying north.
    const auto minus = static_cast<int16_t>((-h) & kAngleMask);
    return {CosTable(minus) * v.fX - SinTable(minus) * v.fY, SinTable(minus) * v.fX + CosTable(minus) * v.fY, v.fZ};
}

// The direction of the horizontal part of v; 0 when that part cannot be normalised, so callers get
// a usable angle for a vanishing step.
int16_t AngleOfFlat(const tVector3& v)
{
    tVector3 flat(v.fX, v.fY, 0.0f);
    if (!flat.mNormalize())
        return 0;
    return AngleOfDirection(flat.fX, flat.fY);
}

// The turn is cut to whole units and the mask wraps it either way: from 100 at -200 a second, one
// second gives -100, which becomes 8092.
int32_t HeadingAfter(const tFlightPathSegment& segment, float elapsed)
{
    return static_cast<int32_t>(segment.fStartHeading +
                                static_cast<int64_t>(static_cast<double>(segment.fTurnRate) * elapsed)) &
           kAngleMask;
}

// Whether either entity's tractor holds the other.
bool TractorLinked(const tPhysicalEntity& a, const tPhysicalEntity& b)
{
    // Both entities are asked, by holder and by held list, so a link recorded on one side only
    // still counts.
    return a.GetTractoredByID() == b.fID || b.GetTractoredByID() == a.fID || a.Tractored().Contains(b.fID) ||
           b.Tractored().Contains(a.fID);
}

}  // namespace

tRealitiveFlightPath::tRealitiveFlightPath(float horizon, int32_t observed, int32_t observer, uint32_t observerVariant,
                                           uint32_t observerManoeuvre)
    : tShipFlightPath(horizon),
      fObserverID(observer),
      fObserverVariant(observerVariant),
      fObserverManoeuvre(observerManoeuvre)
{
    fEntityID = observed;
}

tRealitiveFlightPath::tRealitiveFlightPath(float horizon, int32_t observed, const tVector3& point)
    : tShipFlightPath(horizon),
      fReference(point),
      fPointPath(true)
{
    // The observer's id stays -1 for a point path, so Rebuild must branch off before it looks the
    // observer up.
    fEntityID = observed;
}

void tRealitiveFlightPath::Rebuild(tFlightPathCache& cache)
{
    // Due at construction (no reading yet) and whenever the reading changed; the reading
    // alone tells, so a current path is left without touching more of it.
    const double now = cache.FrameMicros();
    if (now == fLastUpdate)
        return;
    fDirty = 0;
    // Stamped before the lookups, so a rebuild that ends early for a missing entity or forecast is
    // not tried again until the reading changes.
    fLastUpdate = now;
    ++fRebuilds;
    Clear();
    tEntityMgr& entities = cache.Entities();
    tEntity* observedEntity = entities.GetPhysicalEntity(fEntityID);
    tShipFlightPath* observed = cache.GetShipFlightPath(fEntityID, fSpeedVariant, fManoeuvre, true);
    if (observedEntity == nullptr || observed == nullptr)
        return;
    const float observedRadius = observedEntity->GetRadius();
    if (fPointPath) {
        CopyAbout(*observed, fReference, 0);
        FillRecords(observedRadius);
        return;
    }
    tEntity* observerEntity = entities.GetPhysicalEntity(fObserverID);
    tShipFlightPath* observer = cache.GetShipFlightPath(fObserverID, fObserverVariant, fObserverManoeuvre, true);
    if (observerEntity == nullptr || observer == nullptr)
        return;
    const float radiusSum = observedRadius + observerEntity->GetRadius();
    if (TractorLinked(*observedEntity->AsPhysicalEntityObject(), *observerEntity->AsPhysicalEntityObject())) {
        // The speeds are zeroed on copies, because the originals belong to the cache and serve
        // other queries too. This case is tested before the standing observer, so a linked pair
        // goes through Merge.
        tShipFlightPath still = *observed;
        tShipFlightPath stillObserver = *observer;
        for (tShipFlightPath* copy : {&still, &stillObserver}) {
            for (int32_t i = 0; i < copy->GetSegmentCount(); ++i)
                copy->MutableSegment(i).fSpeed = 0.0f;
        }
        Merge(still, stillObserver);
    } else if (observer->GetSegmentCount() == 1 && std::fabs(observer->Segment(0).fSpeed) < kPathTolerance) {
        // With a single segment and next to no speed the observer's place is fixed, so no change
        // of frame is needed. An observer with more segments, as when it turns on the spot, is
        // merged.
        CopyAbout(*observed, observer->Segment(0).fStart, observer->Segment(0).fStartHeading);
    } else {
        Merge(*observed, *observer);
    }
    FillRecords(radiusSum);
}

// The segments stay in world coordinates, which is why the reference must carry the observer's
// place. Records and current range are stale until FillRecords runs.
void tRealitiveFlightPath::CopyAbout(const tShipFlightPath& observed, const tVector3& reference, uint16_t heading)
{
    fMoving = 0;
    fReference = reference;
    fReferenceHeading = heading;
    fSpeed = observed.GetSpeed();
    fTurnRate = observed.GetTurnRate();
    fTurnAmount = observed.GetTurnAmount();
    fSegmentCount = observed.GetSegmentCount();
    for (int32_t i = 0; i < fSegmentCount; ++i)
        fSegments[i] = observed.Segment(i);
}

void tRealitiveFlightPath::Merge(const tShipFlightPath& observed, const tShipFlightPath& observer)
{
    fMoving = 1;
    fReference = tVector3(0.0f, 0.0f, 0.0f);
    fReferenceHeading = 0;
    fSpeed = observed.GetSpeed();
    fTurnRate = observed.GetTurnRate();
    fTurnAmount = observed.GetTurnAmount();
    fSegmentCount = 0;
    const int32_t observedCount = observed.GetSegmentCount();
    const int32_t observerCount = observer.GetSegmentCount();
    if (observedCount == 0 || observerCount == 0)
        return;
    int32_t i = 0;
    int32_t j = 0;
    float usedI = 0.0f;  // time spent in the current segments
    float usedJ = 0.0f;
    float t = 0.0f;
    while (fSegmentCount < kMaxSegments && t < fHorizon - kPathTolerance && (i < observedCount || j < observerCount)) {
        // A finished chain offers kNoSolution, leaving the length to the other chain or the
        // horizon. Below, it stays frozen at the end of its last segment.
        const float leftI = i < observedCount ? observed.Segment(i).fDuration - usedI : kNoSolution;
        const float leftJ = j < observerCount ? observer.Segment(j).fDuration - usedJ : kNoSolution;
        const float duration = std::min({leftI, leftJ, fHorizon - t});
        const tFlightPathSegment& a = observed.Segment(std::min(i, observedCount - 1));
        const tFlightPathSegment& b = observer.Segment(std::min(j, observerCount - 1));
        const float atI = i < observedCount ? usedI : a.fDuration;
        const float atJ = j < observerCount ? usedJ : b.fDuration;
        const int32_t headingA = HeadingAfter(a, atI);
        const int32_t headingB = HeadingAfter(b, atJ);
        const tVector3 start = IntoFrame(a.PositionAt(atI) - b.PositionAt(atJ), headingB);
        const float endI = i < observedCount ? usedI + duration : a.fDuration;
        const float endJ = j < observerCount ? usedJ + duration : b.fDuration;
        // Each end is turned by the observer's heading at its own moment, so the curve a turning
        // frame produces is replaced by its chord.
        const tVector3 next = IntoFrame(a.PositionAt(endI) - b.PositionAt(endJ), HeadingAfter(b, endJ));
        tFlightPathSegment segment;
        segment.fStart = start;
        segment.fStartHeading = static_cast<uint16_t>((headingA - headingB) & kAngleMask);
        segment.fDuration = duration;
        const tVector3 step = next - start;
        const float length = step.mLength();
        // Guards the division; a segment without length or duration keeps its default heading and
        // speed.
        if (length > 0.0f && duration > 0.0f) {
            segment.fHeading = static_cast<uint16_t>(AngleOfFlat(step) & kAngleMask);
            segment.fSpeed = length / duration;
        }
        fSegments[fSegmentCount++] = segment;
        t += duration;
        usedI += duration;
        usedJ += duration;
        // Without the tolerance, rounding would leave slivers of segments. Both chains may step on
        // in the same pass when their ends coincide.
        if (i < observedCount && std::fabs(leftI - duration) <= kPathTolerance) {
            ++i;
            usedI = 0.0f;
        }
        if (j < observerCount && std::fabs(leftJ - duration) <= kPathTolerance) {
            ++j;
            usedJ = 0.0f;
        }
    }
}

void tRealitiveFlightPath::FillRecords(float radiusSum)
{
    fRadiusSum = radiusSum;
    for (int32_t k = 0; k < fSegmentCount; ++k) {
        const tFlightPathSegment& segment = fSegments[k];
        tRelativeRecord& record = fRecords[k];
        const tVector3 d = fReference - segment.fStart;
        const float r0 = d.mLength();
        record.fRange0 = std::isfinite(r0) ? r0 : 0.0f;
        record.fBearingIn = r0 > 0.0f ? static_cast<uint16_t>(AngleOfFlat(d) & kAngleMask) : 0;
        record.fBearingOut = r0 > 0.0f ? static_cast<uint16_t>(AngleOfFlat(d * -1.0f) & kAngleMask) : 0;
        uint32_t side = kTurnEither;
        const int16_t turn = TurnDirection(segment.fHeading, record.fBearingIn, &side);
        record.fAspect = static_cast<int16_t>(std::abs(turn));
        record.fSide = side;
    }
    // Hull to hull, so 120 between centres with radii of 10 each gives 100, and overlapping hulls
    // give 0.
    fCurrentRange = fSegmentCount > 0 ? std::max(fRecords[0].fRange0 - fRadiusSum, 0.0f) : 0.0f;
}

float tRealitiveFlightPath::CentreDistanceAt(float t) const
{
    float start = 0.0f;
    const int32_t index = FindSegment(t, &start, nullptr);
    if (index < 0)
        return -1.0f;
    const tFlightPathSegment& segment = fSegments[index];
    const tRelativeRecord& record = fRecords[index];
    const double s = static_cast<double>(segment.fSpeed) * std::clamp(t - start, 0.0f, segment.fDuration);
    const double r0 = record.fRange0;
    // The law of cosines on the start range and the distance flown: 120 away, flying straight in
    // at 100, after 0.5 s gives 2500 + 14400 - 12000 = 4900, so 70. Rounding can push the sum just
    // below zero, hence the clamp before the root.
    const double squared = s * s + r0 * r0 - 2.0 * s * r0 * CosTable(record.fAspect);
    return static_cast<float>(std::sqrt(std::max(squared, 0.0)));
}

// The reference heading is not taken off: on a copied path this is a world bearing, on a merged
// one it is already relative to the observer's nose.
int32_t tRealitiveFlightPath::BearingFromReference(float t) const
{
    return AngleOfFlat(PositionAt(t) - fReference) & kAngleMask;
}

}  // namespace nAI
