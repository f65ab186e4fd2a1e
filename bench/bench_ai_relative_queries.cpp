// The intercept queries of the flight-path cache over the 40 x 39 warm relative paths of
// a fleet (each ship straight on, the other keeping its turn): the range at a time, the
// time until a range and the minimum range, against the same closed forms over relative
// segments copied beforehand into preallocated arrays, in the same run (the ratio is
// what matters). The answers are compared before timing. Also counted: the rebuilds of
// a helm's own paths over one captain cycle (an update, the four scores and the steer),
// at most one per path.
#include "AIPathFleet.h"
#include "CORE/vxr3d/math/AngleTables.h"
#include "Ratio.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/manager/AIManager.h"
#include "ai/paths/FlightPath.h"
#include "ai/paths/RelativeFlightPath.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/testing/FixedPlannerShip.h"
#include "entity/teams/TeamMgr.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using nBench::tAIPathFleet;

constexpr int32_t kShips = tAIPathFleet::kShips;
constexpr int32_t kMaxSegments = nAI::tShipFlightPath::kMaxSegments;
constexpr float kAt = 0.37f;
constexpr float kFrom = 0.1f;
// A range between the ships' edges: the radius sum is added to it before it is compared with
// distances between centres.
constexpr float kRange = 30.0f;
constexpr double kTolerance = 0.00001;
// Stands for no answer, as a time or as a range. The cache has to use the same value, or pairs
// without a crossing would fail the comparison.
constexpr double kNone = 1000.0;

// A straight leg at constant speed. fRange0 is the distance from its start to the reference point
// and fAspect the angle between its heading and the direction to that point, so the two with the
// speed give the range at any moment of the leg.
struct tPlainSegment {
    float fDuration, fSpeed, fRange0;
    int16_t fAspect;
    uint16_t fHeading;
    float fX, fY, fZ;
};
struct tPlainPair {
    int32_t fCount = 0;
    float fRadiusSum = 0.0f;
    float fCurrentRange = 0.0f;
    float fRefX = 0, fRefY = 0, fRefZ = 0;
    // Only the first fCount entries are filled; the rest hold no defined values, so every loop
    // must stop at fCount.
    std::array<tPlainSegment, kMaxSegments> fSegments;
};

nAI::tPathQuery Query(int32_t own, int32_t other)
{
    nAI::tPathQuery query;
    query.fOwnID = tAIPathFleet::kFirst + own;
    query.fManoeuvre = nAI::kManoeuvreStraight;
    query.fMode = nAI::tPathQuery::kOtherEntity;
    query.fOtherID = tAIPathFleet::kFirst + other;
    query.fCreate = 1;
    return query;
}

// Copies everything the closed forms read, so that the plain side never touches the cache while it
// is timed.
tPlainPair PlainOf(const nAI::tRealitiveFlightPath& path)
{
    tPlainPair pair;
    pair.fCount = path.GetSegmentCount();
    pair.fRadiusSum = path.GetRadiusSum();
    pair.fCurrentRange = path.GetCurrentRange();
    pair.fRefX = path.GetReference().fX;
    pair.fRefY = path.GetReference().fY;
    pair.fRefZ = path.GetReference().fZ;
    for (int32_t k = 0; k < pair.fCount; ++k) {
        const nAI::tFlightPathSegment& s = path.Segment(k);
        // The values are matched to the fields by position, so this list must follow the
        // declaration order of tPlainSegment.
        pair.fSegments[static_cast<std::size_t>(k)] = {
            s.fDuration, s.fSpeed,   path.Record(k).fRange0, path.Record(k).fAspect, s.fHeading, s.fStart.fX,
            s.fStart.fY, s.fStart.fZ};
    }
    return pair;
}

// The segment holding t (within the tolerance) and its start; -1 for none.
int32_t Holding(const tPlainPair& pair, float t, float& start)
{
    // A time on the border of two segments belongs to the earlier one: with durations 0.5 and 0.5,
    // time 0.5 gives segment 0 and start 0. A time past the last end gives -1, and start is then
    // of no use.
    float to = 0.0f;
    for (int32_t k = 0; k < pair.fCount; ++k) {
        start = to;
        to = start + pair.fSegments[static_cast<std::size_t>(k)].fDuration;
        if (start - static_cast<float>(kTolerance) <= t && t <= to + static_cast<float>(kTolerance))
            return k;
    }
    return -1;
}

float PlainRangeAt(const tPlainPair& pair, float t)
{
    if (pair.fCount == 0)
        return static_cast<float>(kNone);
    float start = 0.0f;
    const int32_t k = Holding(pair, t, start);
    // A centre distance of -1 stands for a time outside the path, and the radius sum comes off it
    // as it does off a real distance.
    if (k < 0)
        return -1.0f - pair.fRadiusSum;
    const tPlainSegment& s = pair.fSegments[static_cast<std::size_t>(k)];
    // The clamp is needed because Holding accepts times slightly outside the segment.
    const double d = static_cast<double>(s.fSpeed) * std::clamp(t - start, 0.0f, s.fDuration);
    const double r0 = s.fRange0;
    // The law of cosines in the triangle of start, present position and reference. Flying straight
    // at a point 50 away with speed 20, after 0.37 the way is 7.4 and the distance 42.6. Rounding
    // can push the square just below zero, so it is held at zero before the root.
    const double squared = d * d + r0 * r0 - 2.0 * d * r0 * CosTable(s.fAspect);
    return static_cast<float>(std::sqrt(std::max(squared, 0.0))) - pair.fRadiusSum;
}

// The time within one segment, not before from, at which the distance to the reference equals the
// given one, or kNone. The segment's duration is not known here, so the caller must reject a time
// beyond its end.
double Crossing(double r0, int32_t aspect, double v, double distance, double from)
{
    if (std::fabs(r0 - distance) <= kTolerance)
        return from <= kTolerance ? 0.0 : kNone;
    // Without movement the distance never changes. The negated test also turns away a distance
    // that is not a number.
    if (v <= 0.0 || !(distance > 0.0))
        return kNone;
    double first = kNone;
    double second = kNone;
    // Heading almost straight at the reference, the triangle is flat and a difference is enough:
    // from 50 to 30 at speed 20 takes 1.0.
    if (aspect <= 20) {
        first = (r0 - distance) / v;
    } else if (aspect >= 4076) {
        first = (distance - r0) / v;
    } else {
        // Splits the start distance into the part across the course and the part along it. With 50
        // and a sine of 0.6 these are 30 and 40. A course that passes farther away than the
        // distance sought never reaches it.
        const double across = r0 * SinTable(static_cast<int16_t>(aspect));
        if (across / distance < 0.0 || across / distance > 1.0)
            return kNone;
        const double along = r0 * CosTable(static_cast<int16_t>(aspect));
        // Half the stretch of the course that lies inside the circle. For a distance of 34 it is
        // 16, so at speed 20 the circle is entered after 24 / 20 = 1.2 and left after 56 / 20 =
        // 2.8.
        const double half = std::sqrt(std::max(distance * distance - across * across, 0.0));
        first = (along - half) / v;
        second = (along + half) / v;
    }
    // The entry comes before the exit, so the first one that passes is the earliest. Asked from
    // 2.0 in the example above, the answer is 2.8.
    for (const double c : {first, second})
        if (c >= 0.0 && c >= from - kTolerance && c < kNone)
            return c;
    return kNone;
}

float PlainTimeUntilRange(const tPlainPair& pair, float t, float range)
{
    float start = 0.0f;
    const int32_t first = Holding(pair, t, start);
    if (first < 0)
        return static_cast<float>(kNone);
    const double distance = static_cast<double>(range) + pair.fRadiusSum;
    // Starts at the segment holding t, whose start Holding has set. For later segments t - start
    // is negative and becomes 0, so they are searched from their beginning.
    for (int32_t k = first; k < pair.fCount; ++k) {
        const tPlainSegment& s = pair.fSegments[static_cast<std::size_t>(k)];
        const double local = Crossing(s.fRange0, s.fAspect, s.fSpeed, distance, std::max(t - start, 0.0f));
        // A crossing past the segment's end lies on a course the ship has left by then, so the
        // search goes on. The answer counts from t: a segment starting at 1.0 with a crossing 0.4
        // into it gives 1.3 when asked from 0.1.
        if (local <= s.fDuration + kTolerance && start + local >= t - kTolerance)
            return static_cast<float>(std::max(start + local - t, 0.0));
        start += s.fDuration;
    }
    return static_cast<float>(kNone);
}

// Takes the smallest of each segment's candidates: its end, or the point nearest the reference if
// the ship passes it within the segment. The result is a distance between centres; unlike in
// PlainRangeAt, the radius sum is not taken off.
float PlainMinimumRange(const tPlainPair& pair, float& time)
{
    float best = static_cast<float>(kNone);
    time = static_cast<float>(kNone);
    float start = 0.0f;
    for (int32_t k = 0; k < pair.fCount; ++k) {
        const tPlainSegment& s = pair.fSegments[static_cast<std::size_t>(k)];
        const float end = start + s.fDuration;
        float at = end;
        const auto h = static_cast<int16_t>(s.fHeading);
        const float length = static_cast<float>(static_cast<double>(s.fSpeed) * s.fDuration);
        const float dx = s.fX + CosTable(h) * length - pair.fRefX;
        const float dy = s.fY + SinTable(h) * length - pair.fRefY;
        // The heading turns only in the x-y plane, so the height stays that of the segment's
        // start.
        const float dz = s.fZ - pair.fRefZ;
        float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (s.fSpeed > 0.0f) {
            // The time to the foot of the perpendicular from the reference. With a distance of 50,
            // a cosine of 0.8 and speed 20 it is 2.0; a segment of 1.0 ends before that and its
            // end counts instead. A negative foot means the ship is already moving away.
            const float foot = s.fRange0 * CosTable(s.fAspect) / s.fSpeed;
            if (foot > 0.0f && foot <= s.fDuration) {
                at = start + foot;
                distance = std::fabs(s.fRange0 * SinTable(s.fAspect));
            }
        }
        // Of equal minima the earliest keeps its time.
        if (distance < best) {
            best = distance;
            time = at;
        }
        start = end;
    }
    return best;
}

bool Near(float a, float b)
{
    // An absolute tolerance of 0.001 for small answers and a relative one above 1, so an answer of
    // 50 may differ by 0.05. A value that is not a number compares as different.
    return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(a));
}

void BM_AIRelativeQueries(benchmark::State& state)
{
    tAIPathFleet fleet;
    std::vector<nAI::tPathQuery> queries;
    std::vector<tPlainPair> plain;
    for (int32_t i = 0; i < kShips; ++i)
        for (int32_t j = 0; j < kShips; ++j)
            if (i != j) {
                queries.push_back(Query(i, j));
                // Asking for each path here builds it before the timing, so the timed queries find
                // it in the cache. Queries and plain pairs are appended together and share their
                // index.
                const nAI::tRealitiveFlightPath* path = fleet.cache.RelativePath(queries.back());
                if (path == nullptr)
                    std::abort();
                plain.push_back(PlainOf(*path));
            }
    // The same answers.
    for (std::size_t q = 0; q < queries.size(); ++q) {
        float time = 0.0f, range = 0.0f, plainTime = 0.0f;
        // The order of the tests matters: the last one reads the two times that the minimum range
        // calls before it have filled in.
        const bool same =
            Near(fleet.cache.RangeAt(kAt, queries[q]), PlainRangeAt(plain[q], kAt)) &&
            Near(fleet.cache.TimeUntilRange(kFrom, kRange, queries[q]), PlainTimeUntilRange(plain[q], kFrom, kRange)) &&
            Near(fleet.cache.MinimumRange(queries[q], &time, &range), PlainMinimumRange(plain[q], plainTime)) &&
            Near(time, plainTime);
        if (!same) {
            std::fprintf(stderr, "pair %d: the plain answers differ\n", static_cast<int>(q));
            std::abort();
        }
    }
    nBench::Ratio(
        state,
        [&] {
            float sum = 0.0f;
            for (const nAI::tPathQuery& query : queries) {
                float time = 0.0f, range = 0.0f;
                sum += fleet.cache.RangeAt(kAt, query);
                sum += fleet.cache.TimeUntilRange(kFrom, kRange, query);
                sum += fleet.cache.MinimumRange(query, &time, &range) + time;
            }
            // The sum uses every answer, which keeps the compiler from leaving out a query.
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            float sum = 0.0f;
            for (const tPlainPair& pair : plain) {
                float time = 0.0f;
                sum += PlainRangeAt(pair, kAt);
                sum += PlainTimeUntilRange(pair, kFrom, kRange);
                sum += PlainMinimumRange(pair, time) + time;
            }
            benchmark::DoNotOptimize(sum);
        },
        "ratio");

    // One captain cycle of a helm pursuing the next ship of a fleet of its own: its own
    // paths are rebuilt once each at most.
    tAIPathFleet cycle;
    tTeamMgr teams(cycle.manager);
    nAI::tAIManager ai(cycle.manager, teams);
    ai.Init();
    nAITest::tFixedPlannerShip plannerShip;
    nAI::tAIPowerPlanner planner(tAIPathFleet::kFirst, plannerShip);
    nAI::tAIHelmOfficer helm(ai, tAIPathFleet::kFirst, planner);
    helm.SetTarget(tAIPathFleet::kFirst + 1);
    cycle.Ship(0).SetAIControlled(true);
    helm.Update();
    for (int32_t option = 0; option < 4; ++option) {
        int32_t flag = 0;
        benchmark::DoNotOptimize(helm.GetOptionScore(0, option, flag));
    }
    helm.Steer(0, 0);
    // The highest count of any one path is kept, not the sum, since the limit of one rebuild holds
    // for each path. Manoeuvres for which no path comes back are skipped, so made tells how many
    // the highest count was taken from.
    uint32_t most = 0;
    int32_t made = 0;
    for (uint32_t m = 0; m < 5; ++m)
        if (const nAI::tShipFlightPath* path = ai.FlightPaths().GetShipFlightPath(tAIPathFleet::kFirst, 0, m, false)) {
            most = std::max(most, path->GetRebuildCount());
            ++made;
        }
    state.counters["helm_paths_made"] = static_cast<double>(made);
    state.counters["helm_rebuilds_per_path_per_cycle"] = static_cast<double>(most);
}
BENCHMARK(BM_AIRelativeQueries);

}  // namespace
