// The intercept queries of the flight-path cache, solved segment by segment over the
// relative paths.
#include "CORE/vxr3d/math/AngleTables.h"
#include "ai/angles/Angles.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/paths/RelativeFlightPath.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nAI {

namespace {

// The query seen from observer: the own and other entities swap when observer is the
// other one.
tPathQuery SeenFrom(int32_t observer, const tPathQuery& query)
{
    tPathQuery seen = query;
    // In fixed-point mode the query has no second entity to trade places with, so it passes
    // through as it is. For own 3, other 7 and observer 7, the result is own 7, other 3.
    if (query.fMode == tPathQuery::kOtherEntity && observer == query.fOtherID && observer != query.fOwnID) {
        seen.fOwnID = query.fOtherID;
        seen.fOtherID = query.fOwnID;
    }
    return seen;
}

bool Usable(float t, float horizon)
{
    // The range is half open, so the horizon itself is refused. A NaN time fails both comparisons
    // and is refused too.
    return t >= 0.0f && t < horizon;
}

// Seconds from the segment start until the centre distance is distance; kNoSolution for none.
// Only solutions at or after the local time from are taken.
double RangeSolution(double r0, int32_t aspect, double v, double distance, double from)
{
    // This comes before the speed test so that a segment standing still at the wanted distance
    // gets an answer instead of none.
    if (std::fabs(r0 - distance) <= kPathTolerance)
        return from <= kPathTolerance ? 0.0 : kNoSolution;
    // The negated comparison also turns away a NaN distance, and it keeps the division by distance
    // below away from zero.
    if (v <= 0.0 || !(distance > 0.0))
        return kNoSolution;
    double candidates[2] = {kNoSolution, kNoSolution};
    // Aspect is the angle between the motion and the direction to the reference, with 4096 as half
    // a turn. Within 20 units of straight in or straight out the range is taken to change at the
    // full speed, so 100 closing to 40 at speed 20 takes 3 seconds. A negative result is dropped
    // by the loop below.
    if (aspect <= 20) {
        candidates[0] = (r0 - distance) / v;
    } else if (aspect >= 4076) {
        candidates[0] = (distance - r0) / v;
    } else {
        // The line of flight passes the reference at the distance across. If that exceeds the
        // wanted distance, the circle is never met.
        const double across = r0 * SinTable(static_cast<int16_t>(aspect));
        const double ratio = across / distance;
        if (ratio < 0.0 || ratio > 1.0)
            return kNoSolution;
        const double along = r0 * CosTable(static_cast<int16_t>(aspect));
        // The line cuts the circle half a chord before and after its nearest point. With across
        // 30, along 40, distance 34 and speed 8, half is 16 and the times are 3 and 7 seconds. The
        // max keeps rounding on a near tangent from giving the root a negative argument.
        const double half = std::sqrt(std::max(distance * distance - across * across, 0.0));
        candidates[0] = (along - half) / v;
        candidates[1] = (along + half) / v;
    }
    // The entry time stands before the exit time, so the first one that passes is the earliest. In
    // the example above a from of 4 skips the 3 and returns 7. The last test drops slots that were
    // never filled.
    for (const double candidate : candidates) {
        if (candidate >= 0.0 && candidate >= from - kPathTolerance && candidate < kNoSolution)
            return candidate;
    }
    return kNoSolution;
}

// Seconds from the segment start until its bearing seen from the reference has turned by
// change (0..4096); kNoSolution for none.
double BearingSolution(double r0, int32_t aspect, double v, int32_t change)
{
    if (change == 0)
        return 0.0;
    // The angles of the triangle between reference, start and later position add up to 4096.
    // Aspect and change together must stay below that, or the straight line never reaches the
    // bearing.
    if (v <= 0.0 || change < 0 || aspect + change >= 4096)
        return kNoSolution;
    // Flying straight at the reference keeps the bearing constant until the reference is reached,
    // so that moment answers any change other than zero.
    if (aspect == 0)
        return r0 / v;
    // By the law of sines, the way flown is to sin(change) as r0 is to the sine of the third
    // angle. With aspect 1024, change 2048 and r0 100, the third angle is 1024 and the way is
    // about 141, or 2.83 seconds at speed 50.
    const double opposite = SinTable(static_cast<int16_t>(4096 - aspect - change));
    if (opposite <= 0.0)
        return kNoSolution;
    return (SinTable(static_cast<int16_t>(change)) * r0 / opposite) / v;
}

float Apart(const tVector3& a, const tVector3& b)
{
    return (a - b).mLength();
}

}  // namespace

// Finds or builds the path for the query and rebuilds it before handing it out. The store keeps
// ownership, and a later query that needs the same slot for another key destroys the path, so
// callers should use the pointer at once and not keep it. Null means there is no path to ask.
tRealitiveFlightPath* tFlightPathCache::RelativePath(const tPathQuery& query)
{
    if (query.fMode != tPathQuery::kOtherEntity && query.fMode != tPathQuery::kFixedPoint)
        return nullptr;
    tFlightPathStore* store = Store(query.fOwnID, true);
    if (store == nullptr)
        return nullptr;
    std::unique_ptr<tRealitiveFlightPath>* slot = nullptr;
    if (query.fMode == tPathQuery::kFixedPoint) {
        if (!InForecastRange(query.fPoint))
            return nullptr;
        // Each owner has a single fixed-point slot, so asking about two points in turn builds a
        // new path every time.
        slot = &store->fFixedPoint;
        if (*slot != nullptr && (*slot)->GetReference() != query.fPoint)
            slot->reset();
        if (*slot == nullptr)
            *slot = std::make_unique<tRealitiveFlightPath>(fHorizon, query.fOwnID, query.fPoint);
    } else {
        if (fEntities.GetPhysicalEntity(query.fOtherID) == nullptr)
            return nullptr;
        // Without fCreate, an entity that has no store yet is left without one and the query
        // fails.
        if (!query.fCreate && Store(query.fOtherID, false) == nullptr)
            return nullptr;
        tAIData* other = fSlots.GetAIData(query.fOtherID, true, fEntities.GameSeconds());
        // The slot number indexes fRelative below, so it must be in range before use.
        if (other == nullptr || other->GetSlot() >= tAIDataSlots::kSlots)
            return nullptr;
        // Blocks are found by record slot, not by entity id. When the slot now belongs to another
        // entity, all the paths in the block describe the former one and must go before the new id
        // is written.
        tRelativeBlock& block = store->fRelative[other->GetSlot()];
        if (block.fEntity != query.fOtherID) {
            for (std::unique_ptr<tRealitiveFlightPath>& old : block.fPaths)
                old.reset();
            block.fEntity = query.fOtherID;
        }
        // Manoeuvres that differ by a multiple of kOwnPaths share an index. The full manoeuvre
        // number is therefore kept beside the path and compared, together with the variant.
        const std::size_t index = query.fManoeuvre % tFlightPathStore::kOwnPaths;
        slot = &block.fPaths[index];
        if (*slot != nullptr &&
            (block.fVariants[index] != query.fVariant || block.fManoeuvres[index] != query.fManoeuvre))
            slot->reset();
        if (*slot == nullptr) {
            *slot = std::make_unique<tRealitiveFlightPath>(fHorizon, query.fOtherID, query.fOwnID, query.fVariant,
                                                           query.fManoeuvre);
            // The key is written along with the new path. KeptRelativePath trusts these values to
            // tell what the slot holds.
            block.fVariants[index] = query.fVariant;
            block.fManoeuvres[index] = query.fManoeuvre;
        }
    }
    (*slot)->Rebuild(*this);
    return slot->get();
}

// Looks up a path that RelativePath has already made. It creates nothing and does not rebuild, so
// the path is as fresh as its last Rebuild. The slot, index and key tests must stay in step with
// those in RelativePath.
const tRealitiveFlightPath* tFlightPathCache::KeptRelativePath(int32_t own, int32_t other, uint32_t variant,
                                                               uint32_t manoeuvre) const
{
    // AI data of another kind gives null from the dynamic_cast, and is then treated like an entity
    // without a record.
    const auto record = [this](int32_t id) -> const tAIData* {
        const tEntity* entity = fEntities.GetEntity(id);
        return entity != nullptr ? dynamic_cast<const tAIData*>(entity->GetAIData()) : nullptr;
    };
    const tAIData* mine = record(own);
    const tAIData* theirs = record(other);
    if (mine == nullptr || theirs == nullptr || theirs->GetSlot() >= tAIDataSlots::kSlots)
        return nullptr;
    // The cache gives a record its paths, and always as a store.
    const auto* store = static_cast<const tFlightPathStore*>(mine->GetFlightPaths());
    if (store == nullptr)
        return nullptr;
    const tRelativeBlock& block = store->fRelative[theirs->GetSlot()];
    const std::size_t index = manoeuvre % tFlightPathStore::kOwnPaths;
    if (block.fEntity != other || block.fPaths[index] == nullptr || block.fVariants[index] != variant ||
        block.fManoeuvres[index] != manoeuvre)
        return nullptr;
    return block.fPaths[index].get();
}

// Gives the bearing of one entity from another, relative to the observer's heading and masked to a
// full turn, so it is not signed like the result of BearingAt. A kept relative path is preferred,
// and plain positions serve when there is none. Zero also stands for a missing entity.
int32_t tFlightPathCache::CurrentBearing(int32_t from, int32_t to)
{
    tEntity* a = fEntities.GetEntity(from);
    tEntity* b = fEntities.GetEntity(to);
    if (a == nullptr || b == nullptr)
        return 0;
    tFlightPathStore* store = Store(from, false);
    tEntity* other = b;
    if (store != nullptr && other->GetAIData() != nullptr) {
        if (tAIData* record = fSlots.GetAIData(to, true, fEntities.GameSeconds()); record != nullptr) {
            tRelativeBlock& block = store->fRelative[record->GetSlot()];
            if (block.fEntity == to) {
                // The bearing is read at time 0, so the first path present will do, whatever its
                // manoeuvre or variant.
                for (std::unique_ptr<tRealitiveFlightPath>& path : block.fPaths) {
                    if (path == nullptr)
                        continue;
                    path->Rebuild(*this);
                    // An empty path cannot give a bearing, so the positions below are used
                    // instead.
                    if (path->GetSegmentCount() == 0)
                        break;
                    // The bearing and range are also left in the block, so this query changes the
                    // store as a side effect.
                    block.fBearing = static_cast<uint16_t>(
                        TurnDirection(path->GetReferenceHeading(), path->BearingFromReference(0.0f)) & kAngleMask);
                    block.fRange = path->GetCurrentRange();
                    return block.fBearing;
                }
            }
        }
    }
    tVector3 d = b->GetPosition() - a->GetPosition();
    // Only the heading plane counts. Entities directly above one another leave no direction to
    // normalize and yield 0.
    d.fZ = 0.0f;
    if (!d.mNormalize())
        return 0;
    return (AngleOfDirection(d.fX, d.fY) - a->GetHeading()) & kAngleMask;
}

// The result is signed, with the sign giving the side. Zero is returned for an unusable time or an
// absent path as well as for dead ahead, so callers cannot tell these apart.
int32_t tFlightPathCache::BearingAt(float t, int32_t observer, const tPathQuery& query)
{
    if (!Usable(t, fHorizon))
        return 0;
    tRealitiveFlightPath* path = RelativePath(SeenFrom(observer, query));
    if (path == nullptr || path->GetSegmentCount() == 0)
        return 0;
    return TurnDirection(path->GetReferenceHeading(), path->BearingFromReference(t));
}

// Measures between hulls: the radius sum is taken off the centre distance. An unusable time gives
// 0, while a missing or empty path gives kNoSolution.
float tFlightPathCache::RangeAt(float t, const tPathQuery& query)
{
    if (!Usable(t, fHorizon))
        return 0.0f;
    tRealitiveFlightPath* path = RelativePath(query);
    if (path == nullptr || path->GetSegmentCount() == 0)
        return kNoSolution;
    if (t == 0.0f)
        return path->GetCurrentRange();
    return path->CentreDistanceAt(t) - path->GetRadiusSum();
}

// The time argument works both ways: it carries the earliest moment to consider in and the moment
// found out, so it must be set before the call. The returned distance is between centres. When
// from is unusable, *time is left as it was.
float tFlightPathCache::ClosestApproach(const tPathQuery& query, float* time)
{
    const float from = time != nullptr ? *time : 0.0f;
    if (!Usable(from, fHorizon))
        return 0.0f;
    tRealitiveFlightPath* path = RelativePath(query);
    if (path == nullptr || path->GetSegmentCount() == 0) {
        if (time != nullptr)
            *time = kNoSolution;
        return kNoSolution;
    }
    float start = 0.0f;
    const int32_t first = std::max(path->FindSegment(from, &start, nullptr), 0);
    const int32_t count = path->GetSegmentCount();
    // An aspect under a quarter turn, 2048, means the segment starts out towards the reference.
    const auto closing = [&](int32_t k) { return std::abs(path->Record(k).fAspect) < 2048; };
    int32_t lastClosing = -1;
    bool changed = false;
    for (int32_t k = first; k < count; ++k) {
        if (k > first && closing(k) != closing(k - 1))
            changed = true;
        if (closing(k))
            lastClosing = k;
    }
    // This needs a path that switches between closing and opening and ends opening. For aspects
    // 500, 1500 and 3000 the last closing segment is the second, and the approach is sought there.
    if (changed && !closing(count - 1) && lastClosing >= 0) {
        float segmentStart = 0.0f;
        float segmentEnd = 0.0f;
        path->SegmentTimes(lastClosing, &segmentStart, &segmentEnd);
        const tFlightPathSegment& segment = path->Segment(lastClosing);
        const tRelativeRecord& record = path->Record(lastClosing);
        float at = segmentEnd;
        if (segment.fSpeed > 0.0f) {
            // The nearest point of a straight leg lies r0 * cos(aspect) along it. For r0 100,
            // aspect 1024 and speed 50 that is about 1.41 seconds after the segment start. If it
            // falls outside the segment or before from, the segment end is used.
            const float foot = segmentStart + record.fRange0 * CosTable(record.fAspect) / segment.fSpeed;
            if (foot > std::max(segmentStart, from) && foot < segmentEnd)
                at = foot;
        }
        if (time != nullptr)
            *time = at;
        return path->CentreDistanceAt(at);
    }
    if (time != nullptr)
        *time = fHorizon;
    return Apart(path->EndPosition(), path->GetReference());
}

// Takes one candidate from each segment, the nearest point if it lies inside and otherwise the
// end, and keeps the smallest. Distances are between centres. An empty path leaves kNoSolution in
// both outputs, and either pointer may be null.
float MinimumRangeOf(const tRealitiveFlightPath& path, float* time, float* range)
{
    float bestTime = kNoSolution;
    float best = kNoSolution;
    float segmentStart = 0.0f;
    for (int32_t k = 0; k < path.GetSegmentCount(); ++k) {
        const tFlightPathSegment& segment = path.Segment(k);
        const tRelativeRecord& record = path.Record(k);
        const float segmentEnd = segmentStart + segment.fDuration;
        float at = segmentEnd;
        float distance = Apart(segment.EndPosition(), path.GetReference());
        if (segment.fSpeed > 0.0f) {
            const float foot = record.fRange0 * CosTable(record.fAspect) / segment.fSpeed;
            // An opening segment has a negative cosine and so a negative foot, which leaves the
            // segment end as its candidate.
            if (foot > 0.0f && foot <= segment.fDuration) {
                at = segmentStart + foot;
                // At the foot the distance is r0 * sin(aspect): about 70.7 for r0 100 and aspect
                // 1024.
                distance = std::fabs(record.fRange0 * SinTable(record.fAspect));
            }
        }
        // The strict comparison keeps the earlier of two equal distances.
        if (distance < best) {
            best = distance;
            bestTime = at;
        }
        segmentStart = segmentEnd;
    }
    if (time != nullptr)
        *time = bestTime;
    if (range != nullptr)
        *range = best;
    return best;
}

float tFlightPathCache::MinimumRange(const tPathQuery& query, float* time, float* range)
{
    const tRealitiveFlightPath* path = RelativePath(query);
    if (path != nullptr)
        return MinimumRangeOf(*path, time, range);
    if (time != nullptr)
        *time = kNoSolution;
    if (range != nullptr)
        *range = kNoSolution;
    return kNoSolution;
}

// This is the centre distance at the end of the path; unlike RangeAt it does not take off the
// radii.
float tFlightPathCache::FinalRange(const tPathQuery& query)
{
    tRealitiveFlightPath* path = RelativePath(query);
    if (path == nullptr || path->GetSegmentCount() == 0)
        return kNoSolution;
    return Apart(path->EndPosition(), path->GetReference());
}

// Looks at the segment holding t and those after it. The aspect must be exactly 0, so a course one
// unit off does not count, nor does a segment without speed.
bool tFlightPathCache::OnCollisionCourse(float t, int32_t observer, const tPathQuery& query)
{
    if (!Usable(t, fHorizon))
        return false;
    tRealitiveFlightPath* path = RelativePath(SeenFrom(observer, query));
    if (path == nullptr)
        return false;
    const int32_t first = path->FindSegment(t, nullptr, nullptr);
    if (first < 0)
        return false;
    for (int32_t k = first; k < path->GetSegmentCount(); ++k) {
        if (path->Record(k).fAspect == 0 && path->Segment(k).fSpeed > 0.0f)
            return true;
    }
    return false;
}

// Returns seconds counted from t, not from the path start. An unusable t gives 0, which reads the
// same as being at the range already; kNoSolution means the range is not met.
float tFlightPathCache::TimeUntilRange(float t, float range, const tPathQuery& query)
{
    if (!Usable(t, fHorizon))
        return 0.0f;
    tRealitiveFlightPath* path = RelativePath(query);
    if (path == nullptr || !std::isfinite(range))
        return kNoSolution;
    float segmentStart = 0.0f;
    const int32_t first = path->FindSegment(t, &segmentStart, nullptr);
    if (first < 0)
        return kNoSolution;
    // The caller's range is between hulls but the records hold centre distances. A range of 50
    // with a radius sum of 10 is solved as 60.
    const double distance = static_cast<double>(range) + path->GetRadiusSum();
    for (int32_t k = first; k < path->GetSegmentCount(); ++k) {
        const tFlightPathSegment& segment = path->Segment(k);
        const tRelativeRecord& record = path->Record(k);
        // The record describes the segment's start, so the solution is local to it. Only the first
        // segment can have a start before t; for later ones the lower limit is 0.
        const double local =
            RangeSolution(record.fRange0, record.fAspect, segment.fSpeed, distance, std::max(t - segmentStart, 0.0f));
        // The tolerance keeps a crossing right at the joint of two segments from being lost to
        // rounding. With t 5, a segment start of 3 and a local time of 4, the crossing is at 7 and
        // the answer is 2.
        if (local <= segment.fDuration + kPathTolerance) {
            const double at = segmentStart + local;
            if (at >= t - kPathTolerance)
                return static_cast<float>(std::max(at - t, 0.0));
        }
        segmentStart += segment.fDuration;
    }
    return kNoSolution;
}

float tFlightPathCache::TimeUntilBearing(float t, int32_t angle, int32_t observer, const tPathQuery& query)
{
    if (!Usable(t, fHorizon))
        return 0.0f;
    tRealitiveFlightPath* path = RelativePath(SeenFrom(observer, query));
    if (path == nullptr)
        return kNoSolution;
    float segmentStart = 0.0f;
    const int32_t first = path->FindSegment(t, &segmentStart, nullptr);
    if (first < 0)
        return kNoSolution;
    // The angle is given relative to the reference's heading, while the records hold absolute
    // bearings.
    const int32_t wanted = (path->GetReferenceHeading() + angle) & kAngleMask;
    for (int32_t k = first; k < path->GetSegmentCount(); ++k) {
        const tFlightPathSegment& segment = path->Segment(k);
        const tRelativeRecord& record = path->Record(k);
        // TurnDirection takes a pointer to the side, so it gets a copy and the record stays
        // untouched.
        uint32_t side = record.fSide;
        const int32_t change = std::abs(TurnDirection(record.fBearingOut, wanted, &side));
        // A straight leg sweeps less than half a turn as seen from the reference, so a larger
        // change cannot be met in this segment.
        if (change <= 4096) {
            const double local = BearingSolution(record.fRange0, record.fAspect, segment.fSpeed, change);
            const double at = segmentStart + local;
            // BearingSolution knows nothing of t, so a crossing earlier than t is dropped here.
            if (local <= segment.fDuration + kPathTolerance && at >= t - kPathTolerance)
                return static_cast<float>(std::max(at - t, 0.0));
        }
        segmentStart += segment.fDuration;
    }
    return kNoSolution;
}

// Answers how far the point lies off the target's nose, without its side, and at what range. The
// last answer is kept, so repeated questions within one reading cost no path work.
void tFlightPathCache::mSightFromPoint(int32_t target, const tVector3& point, float t, int32_t& bearing, double& range)
{
    const double reading = FrameMicros();
    const double gameSeconds = fEntities.GameSeconds();
    tSight& sight = fSight;
    // Everything that can alter the answer has to match exactly. A new input to the calculation
    // below must also join this key, or stale answers would be returned.
    if (fSightKept && sight.fReading == reading && sight.fGameSeconds == gameSeconds &&
        sight.fGeneration == fGeneration && sight.fHorizon == fHorizon && sight.fTarget == target &&
        sight.fPoint == point && sight.fTime == t) {
        bearing = sight.fBearing;
        range = sight.fRange;
        return;
    }
    tPathQuery query;
    query.fOwnID = target;
    query.fMode = tPathQuery::kFixedPoint;
    query.fPoint = point;
    // BearingAt's and RangeAt's answers from one look at the path: the point's path is
    // the target's own view (SeenFrom leaves it), rebuilt at most once per reading.
    int32_t signedBearing = 0;
    float at = 0.0f;
    // An unusable time keeps both values at 0, as BearingAt and RangeAt would answer.
    if (Usable(t, fHorizon)) {
        const tRealitiveFlightPath* path = RelativePath(query);
        if (path == nullptr || path->GetSegmentCount() == 0) {
            at = kNoSolution;
        } else {
            signedBearing = TurnDirection(path->GetReferenceHeading(), path->BearingFromReference(t));
            at = t == 0.0f ? path->GetCurrentRange() : path->CentreDistanceAt(t) - path->GetRadiusSum();
        }
    }
    bearing = std::abs(signedBearing);
    range = at;
    // The values are listed in tSight's member order, so a change to either must be made in both.
    sight = {reading, gameSeconds, fGeneration, fHorizon, target, point, t, bearing, range};
    fSightKept = true;
}

// Estimates whether a seeker of constant speed catches the target, and when. The target first
// turns its tail to the launch point in up to four phases, then flees straight away. The time is
// written only on a catch.
bool tFlightPathCache::SeekerCatchTime(float speed, int32_t launcher, int32_t target, float t, float* time)
{
    tEntity* launcherEntity = fEntities.GetEntity(launcher);
    tEntity* targetEntity = fEntities.GetEntity(target);
    tEntityShip* ship = targetEntity != nullptr ? targetEntity->AsShipObject() : nullptr;
    if (ship == nullptr || launcherEntity == nullptr || !(speed > 0.0f) || !std::isfinite(speed))
        return false;
    int32_t bearing = 0;
    double d = 0.0;
    mSightFromPoint(target, launcherEntity->GetPosition(), t, bearing, d);
    double spent = 0.0;
    const auto answer = [&](bool caught) {
        // A catch later than a float can tell (a seeker all but stopped) is none.
        if (caught && !(spent <= std::numeric_limits<float>::max()))
            return false;
        if (caught && time != nullptr)
            *time = static_cast<float>(spent);
        return caught;
    };
    if (!std::isfinite(d))
        return false;
    // The seeker already touches the target. It counts as caught at once, but only if the launcher
    // is no further than 2048 off the nose, in the front half.
    if (d <= 0.0)
        return answer(bearing < 2049);
    const float maxSpeed = ship->GetMaxSpeed();
    const tEntityControlShip* helm = ship->GetHelm();
    const auto turnRate = [&](double at) {
        float factor = 0.0f;
        return helm != nullptr ? std::fabs(helm->GetTurnRate(static_cast<float>(at), factor)) : 0.0f;
    };
    // A target whose speed is no number cannot be chased (its turn rate is read at it).
    if (!std::isfinite(ship->GetSpeed()) || !std::isfinite(maxSpeed))
        return false;
    double current = std::clamp(static_cast<double>(ship->GetSpeed()), 0.0, static_cast<double>(maxSpeed));
    // A target that cannot move or cannot turn is handled as a plain distance: 3000 units at speed
    // 600 take 5 seconds.
    if (!(maxSpeed > 0.0f) || !(turnRate(current) > 0.0f)) {
        spent = d / speed;
        return answer(true);
    }
    // The target turns away, speeding up at 100 units per second squared, while the
    // seeker closes at a speed that falls as the target's tail comes round.
    static constexpr int32_t kEnds[4] = {1024, 2048, 3072, 4300};
    static constexpr double kShares[4] = {0.8, 0.5, -0.5, -0.8};
    double off = bearing;
    // Phases already behind the present bearing are skipped. With bearing 1500, turn rate 274,
    // seeker speed 500, target speed 100 and range 2000, the second phase lasts 2 seconds and
    // closes 550 a second. That leaves 900 units, and the target now does 300 if its maximum
    // allows.
    for (int32_t phase = 0; phase < 4; ++phase) {
        if (off >= kEnds[phase])
            continue;
        const double rate = turnRate(current);
        const double closing = speed + kShares[phase] * current;
        // Closing can only fail once the share is negative. Later shares are no better and the
        // target does not slow down, so there is no point in going on.
        if (closing <= 0.0)
            return false;
        // A turn rate of zero at the present speed would divide by zero; the phase then lasts 10
        // seconds.
        const double lasting = rate > 0.0 ? (kEnds[phase] - off) / rate : 10.0;
        if (closing * lasting >= d) {
            spent += d / closing;
            return answer(true);
        }
        d -= closing * lasting;
        spent += lasting;
        current = std::min(current + 100.0 * lasting, static_cast<double>(maxSpeed));
        off = kEnds[phase];
    }
    // Now the target flies directly away and its full speed counts against the seeker, in steps of
    // one second. Only the start of a step is held to 10 seconds, so a catch may come slightly
    // later, and turning phases that took longer leave no chase at all.
    while (spent <= 10.0) {
        current = std::min(current + 100.0, static_cast<double>(maxSpeed));
        const double closing = speed - current;
        if (closing <= 0.0)
            return false;
        // A step lasts one second, so the closing speed is also the distance gained in it.
        if (closing >= d) {
            spent += d / closing;
            return answer(true);
        }
        d -= closing;
        spent += 1.0;
    }
    return false;
}

}  // namespace nAI
