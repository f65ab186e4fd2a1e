/*
 * Checks the forecasts in two layers. The FlightPathTest cases feed hand-made starts straight to
 * Build and compare segment counts, times and positions with values worked out from the geometry.
 * The FlightPathCacheTest cases place ships in a small world and ask the cache, so that the
 * entity's state, the helm and the frame clock take part too. Those tests advance fRealMicros when
 * a cached path is to be rebuilt by an ordinary request.
 */
#include "ai/paths/FlightPath.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "ai/data/AIData.h"
#include "ai/paths/FlightPathCache.h"
#include "entity/testing/FlightTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using nAI::tFlightPathCache;
using nAI::tFlightPathSegment;
using nAI::tPathStart;
using nAI::tShipFlightPath;

// The start lies off the origin, so that a path that lost its start position shows up in the
// comparisons.
tPathStart StartAt(float speed, int32_t rate, int16_t amount, uint16_t heading = 0)
{
    tPathStart start;
    start.fPosition = tVector3(10.0f, 20.0f, 5.0f);
    start.fHeading = heading;
    start.fSpeed = speed;
    start.fTurnRate = rate;
    start.fTurnAmount = amount;
    return start;
}

float TotalTime(const tShipFlightPath& path)
{
    float total = 0.0f;
    for (int32_t i = 0; i < path.GetSegmentCount(); ++i)
        total += path.Segment(i).fDuration;
    return total;
}

// Heading 2048 is a quarter turn, along +y: 2 + 10 * 0.5 = 7. Heading, speed and duration then
// change one at a time, since each alone must make the cached vectors stale.
TEST(FlightPathTest, ASegmentCachesItsDirectionUntilItChanges)
{
    tFlightPathSegment segment;
    segment.fStart = tVector3(1.0f, 2.0f, 3.0f);
    segment.fHeading = 2048;
    segment.fSpeed = 10.0f;
    segment.fDuration = 0.5f;
    EXPECT_NEAR(segment.EndPosition().fY, 7.0f, 1e-5);
    EXPECT_NEAR(segment.PositionAt(9.0f).fY, 7.0f, 1e-5);  // clamped to the duration
    EXPECT_NEAR(segment.PositionAt(0.1f).fY, 3.0f, 1e-5);
    segment.fHeading = 0;
    EXPECT_NEAR(segment.EndPosition().fX, 6.0f, 1e-5);
    EXPECT_NEAR(segment.EndPosition().fY, 2.0f, 1e-5);
    segment.fSpeed = 20.0f;
    EXPECT_NEAR(segment.Displacement().fX, 10.0f, 1e-5);
    segment.fDuration = 1.0f;
    EXPECT_NEAR(segment.Displacement().fX, 20.0f, 1e-5);
}

TEST(FlightPathTest, StraightPathsAreCutIntoPiecesOnlyWhenFast)
{
    struct tCase {
        float fSpeed;
        int32_t fSegments;
    };
    // Speed 25 stays uncut because the limit is exclusive, and 300 gives as many pieces as 30
    // because the cut goes by time: 1 s in steps of 0.2 s.
    for (const tCase c : {tCase{30.0f, 5}, tCase{20.0f, 1}, tCase{25.0f, 1}, tCase{300.0f, 5}, tCase{0.0f, 1}}) {
        tShipFlightPath path(7, 0, nAI::kManoeuvreStraight, 1.0f);
        path.Build(StartAt(c.fSpeed, 0, 0, 1000));
        ASSERT_EQ(path.GetSegmentCount(), c.fSegments) << c.fSpeed;
        EXPECT_NEAR(TotalTime(path), 1.0f, 1e-5) << c.fSpeed;
        for (int32_t i = 0; i < path.GetSegmentCount(); ++i) {
            const tFlightPathSegment& segment = path.Segment(i);
            EXPECT_EQ(segment.fHeading, 1000);
            EXPECT_EQ(segment.fSpeed, c.fSpeed);
            if (c.fSegments == 5) {
                EXPECT_NEAR(segment.fDuration, 0.2f, 1e-5);
            }
            if (i > 0) {
                // Exact equality holds because AddSegment takes each start from the same
                // EndPosition calculation.
                EXPECT_EQ(segment.fStart, path.Segment(i - 1).EndPosition());
            }
        }
        const tVector3 end = path.EndPosition();
        EXPECT_NEAR(end.fX, 10.0f + CosTable(1000) * c.fSpeed, 1e-3);
        EXPECT_NEAR(end.fY, 20.0f + SinTable(1000) * c.fSpeed, 1e-3);
        EXPECT_EQ(end.fZ, 5.0f);
    }
}

TEST(FlightPathTest, TurningOnTheSpotTakesTheTurnTimeThenStandsStill)
{
    struct tCase {
        int32_t fRate;
        float fTurn;
        int32_t fSegments;
    };
    // 4096 units take 2 s at rate 2048, which the 1 s horizon cuts to a single segment. At 8192
    // they take 0.5 s and at -16384 0.25 s, leaving time for a standing leg.
    for (const tCase c : {tCase{2048, 1.0f, 1}, tCase{8192, 0.5f, 2}, tCase{-16384, 0.25f, 2}}) {
        tShipFlightPath path(7, 0, nAI::kManoeuvrePositive, 1.0f);
        path.Build(StartAt(0.0f, c.fRate, c.fRate > 0 ? 4096 : -4096, 100));
        ASSERT_EQ(path.GetSegmentCount(), c.fSegments) << c.fRate;
        EXPECT_NEAR(path.Segment(0).fDuration, c.fTurn, 1e-6);
        EXPECT_EQ(path.Segment(0).fSpeed, 0.0f);
        EXPECT_EQ(path.Segment(0).fTurnRate, std::clamp(c.fRate, -32768, 32767));
        if (c.fSegments == 2) {
            EXPECT_NEAR(path.Segment(1).fDuration, 1.0f - c.fTurn, 1e-6);
            EXPECT_EQ(path.Segment(1).fSpeed, 0.0f);
            EXPECT_EQ(path.Segment(1).fTurnRate, 0);
            // Both directions end at 4196: 100 + 4096 directly, and 100 - 4096 = -3996 after the
            // mask wraps it by 8192.
            EXPECT_EQ(path.Segment(1).fStartHeading, (100 + (c.fRate > 0 ? 4096 : -4096)) & 8191);
        }
    }
}

TEST(FlightPathTest, TurnsAreSixChordsOfTheTurningCircle)
{
    // A quarter turn at 4096 units per second and speed 20: 0.5 s in 6 chords, then straight.
    tShipFlightPath path(7, 0, nAI::kManoeuvrePositive, 1.0f);
    path.Build(StartAt(20.0f, 4096, 2048, 0));
    ASSERT_EQ(path.GetSegmentCount(), 7);
    const double radius = (8192.0 / 4096.0) * 20.0 / (2.0 * M_PI);
    for (int32_t i = 0; i < 6; ++i) {
        const tFlightPathSegment& chord = path.Segment(i);
        EXPECT_NEAR(chord.fDuration, 0.5f / 6.0f, 1e-6);
        EXPECT_EQ(chord.fTurnRate, 4096);
        EXPECT_EQ(chord.fStartHeading, i * 341);  // 4096 / 12, truncated, per chord
    }
    // The chords end on the circle a quarter turn round: (r, r) from the start.
    const tVector3 bend = path.Segment(6).fStart;
    // The tolerance allows for whole angle units: six steps of 341 make 2046, not 2048.
    EXPECT_NEAR(bend.fX, 10.0f + radius, 0.05);
    EXPECT_NEAR(bend.fY, 20.0f + radius, 0.05);
    EXPECT_EQ(path.Segment(6).fTurnRate, 0);
    EXPECT_NEAR(TotalTime(path), 1.0f, 1e-5);

    // The other way mirrors it.
    tShipFlightPath mirror(7, 0, nAI::kManoeuvreNegative, 1.0f);
    mirror.Build(StartAt(20.0f, -4096, -2048, 0));
    EXPECT_NEAR(mirror.Segment(6).fStart.fY, 20.0f - radius, 0.05);
}

TEST(FlightPathTest, AFastTurnNeverExceedsTheSegmentLimit)
{
    for (const float horizon : {1.0f, 3.0f, 10.0f}) {
        for (const float speed : {30.0f, 150.0f, 310.0f}) {
            tShipFlightPath path(7, 0, nAI::kManoeuvrePositive, horizon);
            path.Build(StartAt(speed, 100, 4096, 0));  // 6 chords of 6.8 s each
            // Each chord of a 1.0 or 3.0 s forecast is cut into 0.2 s pieces; 10 s reaches the limit.
            EXPECT_EQ(path.GetSegmentCount(),
                      horizon < 5.0f ? static_cast<int32_t>(horizon * 5.0f + 0.5f) : tShipFlightPath::kMaxSegments)
                << horizon << " " << speed;
            for (int32_t i = 1; i < path.GetSegmentCount(); ++i)
                EXPECT_EQ(path.Segment(i).fStart, path.Segment(i - 1).EndPosition());
        }
    }
}

TEST(FlightPathTest, FindSegmentAllowsATinySlackAtTheEnd)
{
    tShipFlightPath path(7, 0, nAI::kManoeuvreStraight, 1.0f);
    path.Build(StartAt(30.0f, 0, 0));
    float start = -1.0f;
    float end = -1.0f;
    struct tCase {
        float fT;
        int32_t fSegment;
    };
    // 1.000009 lies past the end but within the tolerance of 0.00001; 1.0001 and -0.0001 lie
    // outside it.
    for (const tCase c : {tCase{0.0f, 0}, tCase{0.3f, 1}, tCase{0.99f, 4}, tCase{1.0f, 4}, tCase{1.000009f, 4},
                          tCase{1.0001f, -1}, tCase{-0.0001f, -1}}) {
        EXPECT_EQ(path.FindSegment(c.fT, &start, &end), c.fSegment) << c.fT;
        if (c.fSegment == 4) {
            EXPECT_NEAR(start, 0.8f, 1e-5);
            EXPECT_NEAR(end, 1.0f, 1e-5);
        }
    }
    EXPECT_EQ(path.PositionAt(2.0f), tVector3(0.0f, 0.0f, 0.0f));
    // 10 + 30 * 0.5 = 25, reached in the third piece, which runs from 0.4 to 0.6 s.
    EXPECT_NEAR(path.PositionAt(0.5f).fX, 25.0f, 1e-4);
    path.SegmentTimes(2, &start, &end);
    EXPECT_NEAR(start, 0.4f, 1e-5);
    EXPECT_NEAR(end, 0.6f, 1e-5);
}

TEST(FlightPathTest, SpeedVariantsAndBadStartsAreSafe)
{
    // 290 + 50 is capped at 310, and 30 - 50 stops at 0 instead of turning negative.
    EXPECT_EQ(nAI::VariantSpeed(290.0f, nAI::kVariantFaster), 310.0f);
    EXPECT_EQ(nAI::VariantSpeed(30.0f, nAI::kVariantSlower), 0.0f);
    EXPECT_EQ(nAI::VariantSpeed(100.0f, nAI::kVariantSlower), 50.0f);
    EXPECT_EQ(nAI::VariantSpeed(100.0f, 0), 100.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tShipFlightPath path(7, 0, nAI::kManoeuvreStraight, 1.0f);
    tPathStart bad = StartAt(nan, 0, 0);
    path.Build(bad);
    EXPECT_EQ(path.GetSegmentCount(), 0);
    EXPECT_EQ(path.EndPosition(), tVector3(0.0f, 0.0f, 0.0f));
    // The speed is finite this time, so only the infinite coordinate can empty the path.
    bad = StartAt(10.0f, 0, 0);
    bad.fPosition.fX = std::numeric_limits<float>::infinity();
    path.Build(bad);
    EXPECT_EQ(path.GetSegmentCount(), 0);
}

// Ships of the flight world with their helm, through the cache.
class FlightPathCacheTest : public ::testing::Test {
protected:
    // The thrust set here is what the forecasts read back as the ship's speed; the yaw limit feeds
    // the helm's turn rate.
    tEntityShip* Ship(int32_t id, float speed, float maxYawDegrees)
    {
        tEntityShip* ship = fWorld.AddShip(id, {0.0f, 0.0f, 0.0f});
        ship->SetCurrentThrust(speed);
        ship->SetMaxSpeedYaw(maxYawDegrees);
        return ship;
    }

    nShipTest::tFlightMaker fMaker;
    nShipTest::tFlightWorld fWorld;
    // Declaration order matters: the slots take the world's manager and the cache takes both, and
    // members are built top down and destroyed in reverse.
    nAI::tAIDataSlots fSlots{fWorld.fManager};
    tFlightPathCache fCache{fWorld.fManager, fSlots};
};

TEST_F(FlightPathCacheTest, AStandingShipTurnsOnTheSpot)
{
    // Speed 0: the helm turns at a fifth of 1200 degrees a second, 5461 units.
    Ship(1030, 0.0f, 1200.0f);
    tShipFlightPath* path = fCache.GetShipFlightPath(1030, 0, nAI::kManoeuvrePositive, true);
    ASSERT_NE(path, nullptr);
    ASSERT_GT(path->GetTurnRate(), 0);
    EXPECT_EQ(path->GetTurnAmount(), 4096);
    ASSERT_EQ(path->GetSegmentCount(), 2);
    // At 5461 units per second the 4096 take 0.75 s, and a standing segment fills the other 0.25
    // s.
    EXPECT_NEAR(path->Segment(0).fDuration, std::min(1.0f, 4096.0f / path->GetTurnRate()), 1e-6);
    EXPECT_EQ(path->Segment(1).fSpeed, 0.0f);
    EXPECT_NEAR(TotalTime(*path), 1.0f, 1e-6);
}

TEST_F(FlightPathCacheTest, NoTurnRateGivesAStraightPath)
{
    Ship(1030, 30.0f, 0.0f);
    // These manoeuvres ask the helm for a turn; a rate of 0 makes Prepare leave them straight, and
    // speed 30 cuts the 1 s leg into 5 pieces. Manoeuvre 5 replaces the path of 0 in their shared
    // slot.
    for (const uint32_t manoeuvre : {0u, 1u, 3u, 5u}) {
        tShipFlightPath* path = fCache.GetShipFlightPath(1030, 0, manoeuvre, true);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->GetTurnRate(), 0) << manoeuvre;
        EXPECT_EQ(path->GetSegmentCount(), 5) << manoeuvre;
    }
}

TEST_F(FlightPathCacheTest, PathsAreRebuiltOncePerFrameReading)
{
    tEntityShip* ship = Ship(1030, 30.0f, 90.0f);
    // The ship has no record yet and create is false, so the answer is null; the next call makes
    // both record and path.
    EXPECT_EQ(fCache.GetShipFlightPath(1030, 0, nAI::kManoeuvreStraight, false), nullptr);
    tShipFlightPath* path = fCache.GetShipFlightPath(1030, 0, nAI::kManoeuvreStraight, true);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetRebuildCount(), 1u);
    // The ship slows down but the frame reading has not moved, so the same path comes back with
    // its old speed of 30.
    ship->SetCurrentThrust(10.0f);
    EXPECT_EQ(fCache.GetShipFlightPath(1030, 0, nAI::kManoeuvreStraight, false), path);
    EXPECT_EQ(path->GetRebuildCount(), 1u);
    EXPECT_EQ(path->GetSpeed(), 30.0f);
    // A different reading is all it takes to make the path due; the size of the step does not
    // matter.
    fWorld.fRealMicros += 16000.0;
    EXPECT_EQ(fCache.GetShipFlightPath(1030, 0, nAI::kManoeuvreStraight, false), path);
    EXPECT_EQ(path->GetRebuildCount(), 2u);
    EXPECT_EQ(path->GetSpeed(), 10.0f);
    ship->SetCurrentThrust(20.0f);
    // Invalidation rebuilds at once, within the same frame reading.
    fCache.InvalidatePaths(1030);
    EXPECT_EQ(path->GetRebuildCount(), 3u);
    EXPECT_EQ(path->GetSpeed(), 20.0f);
    EXPECT_EQ(fCache.GetHorizon(), 1.0f);
    // Manoeuvre 6 is past the last one, and the world holds no entity 99.
    EXPECT_EQ(fCache.GetShipFlightPath(1030, 0, 6, true), nullptr);
    EXPECT_EQ(fCache.GetShipFlightPath(99, 0, 2, true), nullptr);
}

TEST_F(FlightPathCacheTest, TheTargetTurnAimsAtTheTangentOfTheTurningCircle)
{
    tEntityShip* ship = Ship(1030, 40.0f, 90.0f);
    // The target stands a quarter turn to the positive side of the ship's heading, hence the
    // positive rate expected below.
    tEntityShip* other = fWorld.AddShip(1031, {0.0f, 400.0f, 0.0f});
    ship->SetTargetID(other->fID);
    tShipFlightPath* path = fCache.GetShipFlightPath(1030, 0, nAI::kManoeuvreToTarget, true);
    ASSERT_NE(path, nullptr);
    const int32_t rate = path->GetTurnRate();
    ASSERT_GT(rate, 0);
    const double radius = (8192.0 / rate) * 40.0 / (2.0 * M_PI);
    // Centre (0, r); the tangent from it to (0, 400) is a quarter turn less asin(r / L).
    const double tangent = std::asin(radius / (400.0 - radius)) * 4096.0 / M_PI;
    EXPECT_NEAR(path->GetTurnAmount(), 2048 + static_cast<int32_t>(tangent), 2);
    // A target inside the turning circle makes the three-quarter turn.
    other->tEntity::SetPosition({0.0f, static_cast<float>(radius * 0.5), 0.0f});
    fWorld.fRealMicros += 1.0;
    fCache.GetShipFlightPath(1030, 0, nAI::kManoeuvreToTarget, false);
    EXPECT_EQ(path->GetTurnAmount(), 6144);
}

}  // namespace
