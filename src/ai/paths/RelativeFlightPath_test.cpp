/*
 * Checks relative paths and the cache queries that read them against geometry that can be worked
 * out by hand. Each test places ships in a small flight world, asks the cache through a tPathQuery
 * and compares ranges, times and bearings with the sums for that layout. The cache keeps a path
 * for one frame reading, so tests that move or replace entities advance the world's clock before
 * they expect a new path. Further tests cover the arc tracker, seeker catch times and states that
 * allow no forecast.
 */
#include "ai/paths/RelativeFlightPath.h"

#include "ai/angles/ArcTracker.h"
#include "ai/data/AIData.h"
#include "ai/paths/FlightPathCache.h"
#include "entity/fired/Seeker.h"
#include "entity/testing/FlightTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using nAI::tFlightPathCache;
using nAI::tPathQuery;
using nAI::tRealitiveFlightPath;
using nAI::tShipFlightPath;

// Two ships of the flight world (radius 10 each) and the cache over their records.
class RelativePathTest : public ::testing::Test {
protected:
    static constexpr int32_t kA = 1030;
    static constexpr int32_t kB = 1031;

    // The speed limit is raised to fit the wanted speed, so the limit never lies below it. With
    // the default yaw of 0 the ship cannot turn, which keeps its forecast straight unless a test
    // asks for more.
    tEntityShip* Ship(int32_t id, const tVector3& at, uint16_t heading, float speed, float maxYaw = 0.0f)
    {
        tEntityShip* ship = fWorld.AddShip(id, at);
        ship->SetHeading(heading);
        ship->SetCurrentThrust(speed);
        ship->SetMaxSpeed(std::max(speed, 200.0f));
        ship->SetMaxSpeedYaw(maxYaw);
        return ship;
    }
    // The own ship is the observer and flies the given manoeuvre; the other is the observed one
    // and keeps its present turn.
    static tPathQuery Query(int32_t own, int32_t other, uint32_t manoeuvre = nAI::kManoeuvreStraight)
    {
        tPathQuery query;
        query.fOwnID = own;
        query.fOtherID = other;
        query.fMode = tPathQuery::kOtherEntity;
        query.fManoeuvre = manoeuvre;
        query.fCreate = 1;
        return query;
    }
    static bool Sane(float value) { return std::isfinite(value); }

    nShipTest::tFlightMaker fMaker;
    nShipTest::tFlightWorld fWorld;
    nAI::tAIDataSlots fSlots{fWorld.fManager};
    // Declared last because it is built from the world's manager and the slots, and members are
    // constructed in order of declaration.
    tFlightPathCache fCache{fWorld.fManager, fSlots};
};

TEST_F(RelativePathTest, HeadOnShipsAreOnACollisionCourse)
{
    // 120 apart, closing at 50 + 50.
    Ship(kA, {0, 0, 0}, 0, 50.0f);
    Ship(kB, {120, 0, 0}, 4096, 50.0f);
    const tPathQuery query = Query(kA, kB);
    tRealitiveFlightPath* path = fCache.RelativePath(query);
    ASSERT_NE(path, nullptr);
    ASSERT_GT(path->GetSegmentCount(), 0);
    EXPECT_TRUE(path->IsMoving());
    EXPECT_EQ(path->GetRadiusSum(), 20.0f);
    EXPECT_NEAR(path->GetCurrentRange(), 100.0f, 1e-4);
    for (int32_t k = 0; k < path->GetSegmentCount(); ++k) {
        // B heads straight for the reference, so the angle between its relative course and the
        // bearing to A is 0.
        EXPECT_EQ(path->Record(k).fAspect, 0) << k;
        EXPECT_NEAR(path->Segment(k).fSpeed, 100.0f, 1e-2) << k;
    }
    EXPECT_TRUE(fCache.OnCollisionCourse(0.0f, kA, query));
    struct tCase {
        float fRange;
        float fTime;
    };
    for (const tCase c : {tCase{30.0f, 0.7f}, tCase{0.0f, 1.0f}, tCase{90.0f, 0.1f}, tCase{100.0f, 0.0f}}) {
        // Ranges are between hulls: to come within 30, the centres must close from 120 to 50,
        // which at 100 a second takes 0.7 s.
        EXPECT_NEAR(fCache.TimeUntilRange(0.0f, c.fRange, query), (120.0f - c.fRange - 20.0f) / 100.0f, 1e-4)
            << c.fRange;
    }
    EXPECT_EQ(fCache.TimeUntilRange(0.0f, -50.0f, query), 1000.0f);  // beyond the horizon
    EXPECT_NEAR(fCache.RangeAt(0.5f, query), 50.0f, 1e-3);
    // The final range is between centres, 120 - 100 = 20 after the full second, where the hull
    // range would be 0.
    EXPECT_NEAR(fCache.FinalRange(query), 20.0f, 1e-3);
    // Seen from B, A lies dead ahead too.
    EXPECT_EQ(fCache.BearingAt(0.0f, kA, query), 0);
    EXPECT_EQ(fCache.CurrentBearing(kA, kB), 0);
    EXPECT_EQ(fCache.CurrentBearing(kB, kA), 0);
}

TEST_F(RelativePathTest, AStandingObserverSeesTheOtherShipsOwnPath)
{
    Ship(kA, {5, 5, 0}, 1000, 0.0f);
    Ship(kB, {100, 0, 0}, 2048, 30.0f);
    const tPathQuery query = Query(kA, kB);
    tRealitiveFlightPath* path = fCache.RelativePath(query);
    ASSERT_NE(path, nullptr);
    // B's own forecast with variant 0 and its present turn is the one the relative path copies.
    const tShipFlightPath* own = fCache.GetShipFlightPath(kB, 0, nAI::kManoeuvreKeepTurn, false);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(path->IsMoving());
    EXPECT_EQ(path->GetReference(), tVector3(5, 5, 0));
    EXPECT_EQ(path->GetReferenceHeading(), 1000);
    ASSERT_EQ(path->GetSegmentCount(), own->GetSegmentCount());
    // Compared exactly, because a copy about a standing observer leaves the segments in world
    // coordinates, whatever the observer's heading of 1000.
    for (int32_t k = 0; k < own->GetSegmentCount(); ++k) {
        EXPECT_EQ(path->Segment(k).fStart, own->Segment(k).fStart);
        EXPECT_EQ(path->Segment(k).fHeading, own->Segment(k).fHeading);
        EXPECT_EQ(path->Segment(k).fSpeed, own->Segment(k).fSpeed);
        EXPECT_EQ(path->Segment(k).fDuration, own->Segment(k).fDuration);
    }
    EXPECT_EQ(path->GetTurnRate(), own->GetTurnRate());
    EXPECT_EQ(path->GetTurnAmount(), own->GetTurnAmount());
}

TEST_F(RelativePathTest, TimesAtOrPastTheHorizonAnswerZero)
{
    Ship(kA, {0, 0, 0}, 0, 50.0f);
    Ship(kB, {120, 0, 0}, 4096, 50.0f);
    const tPathQuery query = Query(kA, kB);
    // The horizon of 1.0 itself already counts as past. The pair is on a collision course when
    // asked at 0, so the refusals here come from the time alone.
    for (const float t : {1.0f, 1.5f, 1000.0f}) {
        EXPECT_EQ(fCache.RangeAt(t, query), 0.0f) << t;
        EXPECT_EQ(fCache.BearingAt(t, kA, query), 0) << t;
        EXPECT_EQ(fCache.TimeUntilRange(t, 10.0f, query), 0.0f) << t;
        EXPECT_EQ(fCache.TimeUntilBearing(t, 100, kA, query), 0.0f) << t;
        // The start time goes in through the pointer, so it is set afresh for each case.
        float time = t;
        EXPECT_EQ(fCache.ClosestApproach(query, &time), 0.0f) << t;
        EXPECT_FALSE(fCache.OnCollisionCourse(t, kA, query)) << t;
    }
}

TEST_F(RelativePathTest, ASlowSeekerBehindTheBeamCannotCatchItsTarget)
{
    // The target 200 from the launcher at a bearing of 2560, flying at 100.
    const double bearing = 2560.0 * M_PI / 4096.0;
    Ship(kA, {0, 0, 0}, 0, 0.0f);
    Ship(kB, {static_cast<float>(200.0 * std::cos(bearing)), static_cast<float>(200.0 * std::sin(bearing)), 0.0f}, 2560,
         100.0f, 90.0f);
    float time = -1.0f;
    struct tCase {
        float fSpeed;
        bool fCaught;
    };
    for (const tCase c :
         {tCase{20.0f, false}, tCase{49.0f, false}, tCase{0.0f, false}, tCase{-5.0f, false}, tCase{5000.0f, true}}) {
        // Reset for each case, so that a failed query can be seen to leave the output untouched.
        time = -1.0f;
        EXPECT_EQ(fCache.SeekerCatchTime(c.fSpeed, kA, kB, 0.0f, &time), c.fCaught) << c.fSpeed;
        if (c.fCaught) {
            EXPECT_GT(time, 0.0f);
            EXPECT_LT(time, 1.0f);
        } else {
            EXPECT_EQ(time, -1.0f);
        }
    }
    // A target that is no ship cannot be chased.
    EXPECT_FALSE(fCache.SeekerCatchTime(5000.0f, kB, 99, 0.0f, &time));
}

TEST_F(RelativePathTest, ATractorLinkedPairAnswersNoSolutionEverywhere)
{
    Ship(kA, {0, 0, 0}, 0, 50.0f);
    tEntityShip* b = Ship(kB, {60, 0, 0}, 4096, 50.0f);
    // Unlinked, this pair would close from 60 to a hull range of 10 in (60 - 20 - 10) / 100 = 0.3
    // s, so the answers of 1000 below come from the link.
    b->SetTractoredBy(kA, 0);
    for (const uint32_t manoeuvre : {0u, 1u, 2u, 3u, 4u}) {
        const tPathQuery query = Query(kA, kB, manoeuvre);
        tRealitiveFlightPath* path = fCache.RelativePath(query);
        ASSERT_NE(path, nullptr);
        for (int32_t k = 0; k < path->GetSegmentCount(); ++k)
            EXPECT_EQ(path->Segment(k).fSpeed, 0.0f);
        EXPECT_EQ(fCache.TimeUntilRange(0.0f, 10.0f, query), 1000.0f) << manoeuvre;
        EXPECT_EQ(fCache.TimeUntilBearing(0.0f, 2048, kA, query), 1000.0f) << manoeuvre;
        EXPECT_FALSE(fCache.OnCollisionCourse(0.0f, kA, query)) << manoeuvre;
        float time = 0.0f;
        float range = 0.0f;
        // For a linked pair the remaining queries need only stay finite; their values are not
        // fixed here.
        EXPECT_TRUE(Sane(fCache.MinimumRange(query, &time, &range))) << manoeuvre;
        EXPECT_TRUE(Sane(time) && Sane(range)) << manoeuvre;
        time = 0.0f;
        EXPECT_TRUE(Sane(fCache.ClosestApproach(query, &time)) && Sane(time)) << manoeuvre;
        EXPECT_TRUE(Sane(fCache.FinalRange(query))) << manoeuvre;
        EXPECT_TRUE(Sane(fCache.RangeAt(0.5f, query))) << manoeuvre;
    }
}

TEST_F(RelativePathTest, BadEntityStateGivesAnEmptyPathAndSafeAnswers)
{
    tEntityShip* a = Ship(kA, {0, 0, 0}, 0, 50.0f);
    Ship(kB, {60, 0, 0}, 4096, 50.0f);
    // A is the observer, and its NaN speed yields no usable forecast, so the rebuild ends without
    // segments while the path object itself still exists.
    a->SetCurrentThrust(std::numeric_limits<float>::quiet_NaN());
    const tPathQuery query = Query(kA, kB);
    tRealitiveFlightPath* path = fCache.RelativePath(query);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetSegmentCount(), 0);
    // 0.5 lies within the horizon, so the answer is the no-solution value of 1000 and not the 0
    // given for late times. Bearings have no such value and answer 0.
    EXPECT_EQ(fCache.RangeAt(0.5f, query), 1000.0f);
    EXPECT_EQ(fCache.TimeUntilRange(0.0f, 10.0f, query), 1000.0f);
    EXPECT_EQ(fCache.TimeUntilBearing(0.0f, 10, kA, query), 1000.0f);
    EXPECT_EQ(fCache.FinalRange(query), 1000.0f);
    float time = 0.0f;
    // The range pointer may be null; the time is still written.
    EXPECT_EQ(fCache.MinimumRange(query, &time, nullptr), 1000.0f);
    EXPECT_EQ(time, 1000.0f);
    EXPECT_EQ(fCache.BearingAt(0.5f, kA, query), 0);
}

TEST_F(RelativePathTest, MinimumRangeTakesTheFirstOfEqualCandidates)
{
    // Turning on the spot, then standing: both segments end at the same distance.
    Ship(kA, {0, 0, 0}, 0, 0.0f, 1200.0f);
    tShipFlightPath* turning = fCache.GetShipFlightPath(kA, 0, nAI::kManoeuvrePositive, true);
    ASSERT_NE(turning, nullptr);
    ASSERT_EQ(turning->GetSegmentCount(), 2);
    // A's path copied about a point 50 away.
    tRealitiveFlightPath path(1.0f, kA, tVector3(30, 40, 0));
    // The path is filled by hand without Rebuild, so FillRecords has to follow CopyAbout before
    // anything reads the records.
    path.CopyAbout(*turning, tVector3(30, 40, 0), 0);
    path.FillRecords(0.0f);
    float time = 0.0f;
    float range = 0.0f;
    EXPECT_EQ(nAI::MinimumRangeOf(path, &time, &range), 50.0f);
    EXPECT_EQ(range, 50.0f);
    // The ship never leaves the origin and (30, 40) is 50 away throughout. Were the last of equal
    // candidates taken, the time would be the end of the path.
    EXPECT_NEAR(time, turning->Segment(0).fDuration, 1e-6);
    // A straight pass 10 off: the foot of the perpendicular wins (within the angle tables'
    // resolution).
    Ship(1032, {-50, 10, 0}, 0, 100.0f);
    tShipFlightPath* pass = fCache.GetShipFlightPath(1032, 0, nAI::kManoeuvreStraight, true);
    ASSERT_NE(pass, nullptr);
    tRealitiveFlightPath passing(1.0f, 1032, tVector3(0, 0, 0));
    passing.CopyAbout(*pass, tVector3(0, 0, 0), 0);
    passing.FillRecords(0.0f);
    // From x = -50 at 100 a second the ship draws level with the origin after 0.5 s, passing 10 to
    // the side.
    EXPECT_NEAR(nAI::MinimumRangeOf(passing, &time, &range), 10.0f, 0.02);
    EXPECT_NEAR(time, 0.5f, 1e-4);
}

TEST_F(RelativePathTest, TheArcTrackerWalksACrossingShipOverTheShieldFacings)
{
    // B crosses 100 ahead of a standing A, from 60 to its right to 40 to its left.
    Ship(kA, {0, 0, 0}, 0, 0.0f);
    Ship(kB, {100, -60, 0}, 2048, 100.0f);
    std::vector<nAI::tAngleArc> facings;
    for (int32_t k = 0; k < 6; ++k)
        facings.emplace_back(330.0 + 60.0 * k, 30.0 + 60.0 * k);
    // Pointers are taken only once the facings are complete, since a growing vector may move its
    // elements.
    std::vector<const nAI::tAngleArc*> arcs;
    for (const nAI::tAngleArc& facing : facings)
        arcs.push_back(&facing);
    nAI::tArcTracker tracker(arcs.data(), 6, fCache);
    // B starts at (100, -60), about 31 degrees to the right or 329 all told, just inside arc 5.
    EXPECT_EQ(tracker.ArcOfEntity(kA, kB), 5);
    float time = 0.0f;
    EXPECT_EQ(tracker.Start(kA, Query(kA, kB), &time), 5);
    // The 330 degree line lies 57.7 to the right: 2.3 of travel at 100.
    EXPECT_NEAR(time, (60.0 - 100.0 * std::tan(M_PI / 6.0)) / 100.0, 0.003);
    EXPECT_EQ(tracker.NextArc(), 0);
    EXPECT_EQ(tracker.Direction(), nAI::kTurnPositive);
    // B is now in arc 0. Reaching its far edge would take (60 + 57.7) / 100 = 1.18 s, so no
    // further change is found.
    EXPECT_EQ(tracker.Advance(&time), 0);
    // The 30 degree line comes after the horizon.
    EXPECT_EQ(time, 1000.0f);
    EXPECT_EQ(tracker.NextArc(), nAI::tArcTracker::kNoArc);
}

TEST_F(RelativePathTest, TheMovingFrameTurnsWithTheObserver)
{
    // A flies north at 50; B stands 100 north of it, then 100 east: dead ahead, then on
    // A's right (a quarter turn negative).
    Ship(kA, {0, 0, 0}, 2048, 50.0f);
    tEntityShip* b = Ship(kB, {0, 100, 0}, 0, 0.0f);
    const tPathQuery query = Query(kA, kB);
    EXPECT_EQ(fCache.CurrentBearing(kA, kB), 0);
    EXPECT_EQ(fCache.BearingAt(0.5f, kA, query), 0);
    EXPECT_NEAR(fCache.RangeAt(0.5f, query), 100.0f - 25.0f - 20.0f, 1e-3);
    // True although the centres are still 50 apart after the full second: the course is judged,
    // not contact within the horizon.
    EXPECT_TRUE(fCache.OnCollisionCourse(0.0f, kA, query));
    b->tEntity::SetPosition({100, 0, 0});
    // Even one microsecond makes a new reading. Without it the cached path would still hold B's
    // old place.
    fWorld.fRealMicros += 1.0;
    // B now bears 0 in the world and A heads 2048, so the relative bearing is -2048, wrapped to
    // 6144.
    EXPECT_NEAR(fCache.CurrentBearing(kA, kB), 6144, 1);
    EXPECT_FALSE(fCache.OnCollisionCourse(0.0f, kA, query));
    // A only draws away: the candidates are the segment ends, the first (0.2 s, 10 on) wins.
    float time = -1.0f;
    EXPECT_NEAR(fCache.MinimumRange(query, &time, nullptr), std::sqrt(100.0f * 100.0f + 10.0f * 10.0f), 0.05);
    EXPECT_NEAR(time, 0.2f, 1e-5);
}

TEST_F(RelativePathTest, StatesBeyondAnyShipsGiveNoForecastAndNoOverflow)
{
    // Finite, but the squares of their distances would overflow a float.
    struct tCase {
        tVector3 fAt;
        float fSpeed;
    };
    // The first two cases put B impossibly far away, the others make it impossibly fast; either
    // way every query must answer that there is no solution.
    for (const tCase c : {tCase{{2.0e9f, 0, 0}, 50.0f}, tCase{{0, -3.0e20f, 0}, 50.0f}, tCase{{0, 0, 0}, 2.0e6f},
                          tCase{{0, 0, 0}, 9.0e18f}}) {
        fWorld.fManager.RemoveAllEntities();
        Ship(kA, {0, 0, 0}, 0, 50.0f);
        Ship(kB, c.fAt, 4096, c.fSpeed);
        // The ids are used again for new ships, so the reading has to move on or the previous
        // case's paths would answer.
        fWorld.fRealMicros += 33333.0;
        const tPathQuery query = Query(kA, kB);
        float time = 0.0f, range = 0.0f;
        EXPECT_EQ(fCache.RangeAt(0.5f, query), nAI::kNoSolution) << c.fAt.fX << " " << c.fSpeed;
        EXPECT_EQ(fCache.FinalRange(query), nAI::kNoSolution);
        EXPECT_EQ(fCache.MinimumRange(query, &time, &range), nAI::kNoSolution);
        EXPECT_EQ(fCache.TimeUntilRange(0.0f, 10.0f, query), nAI::kNoSolution);
    }
    // A point as far answers no forecast either.
    tPathQuery point = Query(kA, kB);
    point.fMode = tPathQuery::kFixedPoint;
    point.fPoint = tVector3(3.0e38f, -3.0e38f, 0);
    EXPECT_EQ(fCache.FinalRange(point), nAI::kNoSolution);
    // For such a point the cache hands out no path at all, whereas bad entity state gave an empty
    // one.
    EXPECT_EQ(fCache.RelativePath(point), nullptr);
}

TEST_F(RelativePathTest, ASeekerThatAllButStandsNeverCatches)
{
    // A target that cannot move: the catch time is the distance over the seeker's speed,
    // which a float cannot hold for so slow a seeker.
    Ship(kA, {0, 0, 0}, 0, 0.0f);
    tEntityShip* target = Ship(kB, {100, 0, 0}, 0, 0.0f);
    // Takes away any speed the target could flee with, so distance and seeker speed alone set the
    // time.
    target->SetMaxSpeed(0.0f);
    float time = -1.0f;
    EXPECT_TRUE(fCache.SeekerCatchTime(50.0f, kA, kB, 0.0f, &time));
    EXPECT_TRUE(Sane(time));
    time = -1.0f;
    // 100 / 1.0e-37 is about 1e39, beyond the largest float of about 3.4e38, so the query must
    // fail and leave the time alone.
    EXPECT_FALSE(fCache.SeekerCatchTime(1.0e-37f, kA, kB, 0.0f, &time));
    EXPECT_EQ(time, -1.0f);
}

// Mounts of one reach ask the catch time of each moment in turn: the answer is the same
// asked again, and follows a launcher that was placed elsewhere, another target and the
// next frame reading.
TEST_F(RelativePathTest, ARepeatedCatchTimeAnswersAsAskedAfreshAndFollowsTheWorld)
{
    // Standing targets: the catch time is the range over the seeker's speed.
    tEntityShip* launcher = Ship(kA, {0, 0, 0}, 0, 0.0f);
    tEntityShip* target = Ship(kB, {100, 0, 0}, 0, 0.0f);
    target->SetMaxSpeed(0.0f);
    constexpr int32_t kC = 1032;
    Ship(kC, {0, 300, 0}, 0, 0.0f)->SetMaxSpeed(0.0f);
    // Folds failure into -1, so a lost solution shows up as a wrong time in the comparisons below.
    const auto catchTime = [this](int32_t to) {
        float time = -1.0f;
        return fCache.SeekerCatchTime(50.0f, kA, to, 0.0f, &time) ? time : -1.0f;
    };
    const float first = catchTime(kB);
    ASSERT_GT(first, 0.0f);
    EXPECT_EQ(catchTime(kB), first);
    const float other = catchTime(kC);
    // C is 300 away against 100 for B. Comparing differences cancels whatever the radii
    // contribute, leaving 200 / 50 = 4 s.
    EXPECT_FLOAT_EQ(other - first, 200.0f / 50.0f);
    EXPECT_EQ(catchTime(kB), first);
    // The reading stays the same here, so a remembered answer must also depend on where the
    // launcher is: 50 nearer means one second less.
    launcher->tEntity::SetPosition({50, 0, 0});
    EXPECT_FLOAT_EQ(catchTime(kB), first - 50.0f / 50.0f);
    EXPECT_NE(catchTime(kC), other);
    // The target's path is made again on the next reading.
    target->tEntity::SetPosition({250, 0, 0});
    // The step brings the new reading. From the launcher at 50 to the target at 250 is 200, which
    // is 100 more than at first and so two seconds longer.
    fWorld.Step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(catchTime(kB), first + 100.0f / 50.0f);
}

// A seeker's forecast runs along its own heading: one launched at a standing ship from
// either side is seen closing on it, at its speed, from where it flies.
TEST_F(RelativePathTest, ASeekerFlyingAtAStandingShipIsSeenClosingAtItsSpeed)
{
    constexpr int32_t kSeeker = 1040;
    Ship(kA, {0, 0, 0}, 0, 0.0f)->SetMaxSpeed(0.0f);
    // The headings towards A from these places are 4096, 2048 and 7168. None is 0, so a forecast
    // that ignored the seeker's heading would fail.
    for (const tVector3 from : {tVector3(100, 0, 0), tVector3(0, -80, 0), tVector3(-60, 60, 0)}) {
        Ship(kB, from, 0, 0.0f)->SetMaxSpeed(0.0f);
        auto* seeker = new tEntity_Seeker();
        seeker->fManager = &fWorld.fManager;
        ASSERT_TRUE(seeker->Setup(kSeeker, kB, kA, 25, 0, nullptr, 0, 12.0f));
        ASSERT_TRUE(fWorld.fManager.AddEntity(seeker));
        // The step lets the seeker fly and moves the reading on; speed and place are read only
        // afterwards, as the path is built from them.
        fWorld.Step(1.0f / 30.0f);
        const float speed = seeker->GetSpeed();
        ASSERT_GT(speed, 0.0f);
        EXPECT_NE(seeker->GetRotY(), 0) << from.fX;
        tShipFlightPath* own = fCache.GetShipFlightPath(kSeeker, 0, nAI::kManoeuvreKeepTurn, true);
        ASSERT_NE(own, nullptr);
        ASSERT_GT(own->GetSegmentCount(), 0);
        EXPECT_EQ(own->Segment(0).fHeading, seeker->GetRotY()) << from.fX;
        const tPathQuery query = Query(kA, kSeeker);
        tRealitiveFlightPath* path = fCache.RelativePath(query);
        ASSERT_NE(path, nullptr);
        // A stands at the origin, so this is the hull range; it should shrink at exactly the
        // seeker's speed if the seeker flies straight in.
        const float range = (seeker->GetPosition() - tVector3(0, 0, 0)).mLength() - path->GetRadiusSum();
        EXPECT_NEAR(fCache.TimeUntilRange(0.0f, 0.0f, query), range / speed, 0.02f) << from.fX;
        EXPECT_NEAR(fCache.RangeAt(0.25f, query), range - 0.25f * speed, 1.0f) << from.fX;
        // Both ids are used again for the next direction, so the entities have to be gone by then.
        fWorld.fManager.RemoveEntity(kSeeker);
        fWorld.fManager.RemoveEntity(kB);
    }
}

}  // namespace
