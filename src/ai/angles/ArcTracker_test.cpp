/*
 * Checks the arc tracker against a fake forecast whose bearing turns at a constant rate, so a
 * crossing time can be worked out by hand as units over rate. The tests cover overlapping arcs, a
 * start outside the arcs, a walk that runs out at the horizon and a collision that cuts in on a
 * walk. The tracker keeps pointers to the arcs and a reference to the forecast, so each test
 * declares those before it.
 */
#include "ai/angles/ArcTracker.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nAI::tAngleArc;
using nAI::tArcTracker;
using nAI::tBearingForecast;
using nAI::tPathQuery;

// A target crossing ahead: its bearing sweeps at a steady rate over a horizon of 1.0.
class tSweepingForecast : public tBearingForecast {
public:
    tSweepingForecast(double bearing, double rate) : fBearing(bearing), fRate(rate) {}
    float Horizon() const override { return 1.0f; }
    int32_t CurrentBearing(int32_t, int32_t) override { return static_cast<int32_t>(fBearing); }
    bool OnCollisionCourse(float, int32_t, const tPathQuery&) override { return fCollision; }
    float TimeUntilBearing(float t, int32_t angle, int32_t, const tPathQuery&) override
    {
        // Counting the calls lets a test prove that no forecast was asked for.
        ++fAsks;
        // From the horizon on the answer is 0, the reply that TimeToAngle has to keep out of the
        // walk.
        if (t >= Horizon())
            return 0.0f;
        const double now = fBearing + fRate * t;
        double turn = std::fmod(angle - now, 8192.0);
        // The remainder is brought to the sign of the sweep. At rate -9000 from 100 to 8191 the
        // turn of 8091 becomes -101, and the wait 101 / 9000 s.
        if (fRate > 0.0 && turn < 0.0)
            turn += 8192.0;
        if (fRate < 0.0 && turn > 0.0)
            turn -= 8192.0;
        const double wait = turn / fRate;
        return t + wait > Horizon() ? 1000.0f : static_cast<float>(wait);
    }

    double fBearing;
    double fRate;
    bool fCollision = false;
    int32_t fAsks = 0;
};

// The ten bearing aspects of 36 degrees each.
std::vector<tAngleArc> TenAspects()
{
    std::vector<tAngleArc> arcs;
    // The last aspect ends at 360 degrees, which masks to 0, so its end lies below its start and
    // Contains takes the wrapped branch.
    for (int32_t k = 0; k < 10; ++k)
        arcs.emplace_back(36.0 * k, 36.0 * (k + 1));
    return arcs;
}

// The result points into arcs, so that vector must outlive it and must not grow meanwhile.
std::vector<const tAngleArc*> Pointers(const std::vector<tAngleArc>& arcs)
{
    std::vector<const tAngleArc*> pointers;
    for (const tAngleArc& arc : arcs)
        pointers.push_back(&arc);
    return pointers;
}

TEST(ArcTrackerTest, FindArcTakesTheFirstOfOverlappingArcs)
{
    const tAngleArc wide(0.0, 90.0);
    const tAngleArc narrow(30.0, 60.0);
    // Angle 1000 lies in both arcs, 30–60 being 682 to 1365, so the narrow one wins only by
    // standing first.
    const tAngleArc* arcs[] = {&narrow, &wide};
    tSweepingForecast forecast(0.0, 0.0);
    tArcTracker tracker(arcs, 2, forecast);
    EXPECT_EQ(tracker.FindArc(1000), 0);
    EXPECT_EQ(tracker.FindArc(100), 1);
    EXPECT_EQ(tracker.FindArc(8192 + 1000), 0);
    EXPECT_EQ(tracker.FindArc(4096), -1);
    forecast.fBearing = 1000.0;
    EXPECT_EQ(tracker.ArcOfEntity(1, 2), 0);
}

TEST(ArcTrackerTest, StartOutsideEveryArcAnswersMinusOneAndLeavesTheTime)
{
    const tAngleArc front(330.0, 30.0);
    const tAngleArc* arcs[] = {&front};
    tSweepingForecast forecast(4096.0, 100.0);
    tArcTracker tracker(arcs, 1, forecast);
    tPathQuery query;
    query.fOwnID = 1;
    query.fMode = tPathQuery::kOtherEntity;
    query.fOtherID = 2;
    // An arbitrary mark, so that a write by Start would show.
    float time = 7.0f;
    EXPECT_EQ(tracker.Start(1, query, &time), -1);
    EXPECT_EQ(time, 7.0f);
    EXPECT_EQ(forecast.fAsks, 0);
}

TEST(ArcTrackerTest, ACrossingTargetWalksTheAspectsToTheHorizon)
{
    const std::vector<tAngleArc> arcs = TenAspects();
    const std::vector<const tAngleArc*> pointers = Pointers(arcs);
    tSweepingForecast forecast(100.0, 4000.0);
    tArcTracker tracker(pointers.data(), 10, forecast);
    tPathQuery query;
    query.fOwnID = 1;
    query.fMode = tPathQuery::kOtherEntity;
    query.fOtherID = 2;

    // Each arc is entered one unit past its start.
    struct tStep {
        int32_t fArc;
        double fDuration;
    };
    // The first change comes at (819 + 1 - 100) / 4000 = 0.18 and the fifth at 3997 / 4000, just
    // inside the horizon of 1.0, so arcs 0 to 5 make six steps.
    std::vector<tStep> expected;
    double base = 0.0;
    for (int32_t k = 0; k < 10; ++k) {
        const double enter = (arcs[k + 1 < 10 ? k + 1 : 0].fStart + 1 - 100.0) / 4000.0;
        if (enter > 1.0 || k == 9) {
            expected.push_back({k, 1000.0});
            break;
        }
        expected.push_back({k, enter - base});
        base = enter;
    }
    ASSERT_EQ(expected.size(), 6u);

    float time = 0.0f;
    int32_t arc = tracker.Start(1, query, &time);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(arc, expected[i].fArc) << i;
        // One unit of bearing takes 1 / 4000 = 2.5e-4 s, so a first change that is off by a single
        // unit fails.
        EXPECT_NEAR(time, expected[i].fDuration, 2e-4) << i;
        if (i + 1 < expected.size()) {
            EXPECT_EQ(tracker.Direction(), nAI::kTurnPositive);
            arc = tracker.Advance(&time);
        }
    }
    EXPECT_EQ(time, 1000.0f);
    EXPECT_EQ(tracker.NextArc(), tArcTracker::kNoArc);
    // With no next arc stored, a further Advance stays in arc 5 and gives the same answer again.
    EXPECT_EQ(tracker.Advance(&time), 5);
    EXPECT_EQ(time, 1000.0f);
}

TEST(ArcTrackerTest, ACollisionCourseEndsInTheArcAstern)
{
    const std::vector<tAngleArc> arcs = TenAspects();
    const std::vector<const tAngleArc*> pointers = Pointers(arcs);
    // Sweeping backwards slowly; the collision flips the bearing by a half turn at 0.3.
    tSweepingForecast forecast(100.0, -100.0);
    forecast.fCollision = true;
    tArcTracker tracker(pointers.data(), 10, forecast);
    tPathQuery query;
    query.fOwnID = 1;
    query.fMode = tPathQuery::kOtherEntity;
    query.fOtherID = 2;
    float time = 0.0f;
    // The first change backwards (to arc 9 at 8191) comes at 1.01 s, past the horizon;
    // the half turn (4196) is never reached going backwards either.
    EXPECT_EQ(tracker.Start(1, query, &time), 0);
    EXPECT_EQ(time, 1000.0f);
    EXPECT_EQ(tracker.CollisionTime(), 1000.0f);

    tSweepingForecast fast(100.0, -9000.0);
    fast.fCollision = true;
    tArcTracker quick(pointers.data(), 10, fast);
    EXPECT_EQ(quick.Start(1, query, &time), 0);
    // Backwards to 8191 at 101 / 9000 s; the half turn at 4096 / 9000 s comes later.
    EXPECT_NEAR(time, 101.0 / 9000.0, 1e-5);
    EXPECT_EQ(quick.NextArc(), 9);
    EXPECT_NEAR(quick.CollisionTime(), 4096.0 / 9000.0, 1e-5);
    int32_t arc = 9;
    // Arc 5 is entered at 4914, after 3378 / 9000 s. Arc 4 would follow at 4095 after 4197 / 9000
    // s, but the collision comes at 4096 / 9000 s. Its bearing 4096 bounds both arcs 4 and 5, and
    // FindArc answers the lower.
    for (int32_t k = 9; k >= 5; --k) {
        arc = quick.Advance(&time);
        EXPECT_EQ(arc, k);
    }
    // From arc 5 the collision time comes first and names the arc holding 4096.
    EXPECT_EQ(quick.NextArc(), 4);
    EXPECT_EQ(quick.Direction(), nAI::kTurnEither);
    EXPECT_EQ(quick.CollisionTime(), 1000.0f);
    EXPECT_NEAR(quick.NextTime(), 4096.0 / 9000.0, 1e-5);
}

}  // namespace
