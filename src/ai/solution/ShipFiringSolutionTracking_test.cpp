/*
 * Follows a relative path through a solution and checks each change of aspect or range bracket and
 * the damage given with it. The fixture mounts two weapons in a bare system set, and a steady
 * forecast stands in for real movement, with a range, an opening speed and a turn rate that each
 * test sets. StartTracking takes the present aspect and bracket, then repeated NextEvent calls
 * step from change to change until one returns false. The last test uses the same forecast to ask
 * when a seeker catches its target.
 */
#include "ai/solution/ShipFiringSolution.h"
#include "ai/solution/SolutionTestSupport.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "entity/fired/Seeker.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nAI::tPathQuery;
using nAI::tShipFiringSolution;
using tEvent = tShipFiringSolution::tEvent;

using nAITest::tBracketWeapon;
using nAITest::tSteadyForecast;

// The weapons are mounted before a test makes its solution, because the records are made once, on
// the first query.
class ShipFiringSolutionTrackingTest : public nWeaponTest::tWeaponFixture {
protected:
    static constexpr int32_t kOwn = 1;
    static constexpr int32_t kTarget = 2;

    ShipFiringSolutionTrackingTest()
    {
        // Mount 0 bears all round with two full units; mount 1 only on aspect 1 with one.
        Mount(0, 0, 8191, 1);
        // Aspect 1 starts at 227, and the arc test looks at 8192 - 227 - 2 = 7963, which this
        // narrow arc holds. Aspect 0's upper limit is tested at 7967, so the weapon does not bear
        // there.
        Mount(1, 7962, 7963, 0);
        fPlan.fOwnID = kOwn;
        fPlan.fMode = tPathQuery::kOtherEntity;
        fPlan.fOtherID = kTarget;
    }
    // lastElement is an index, so 1 gives two units and 0 gives one.
    void Mount(int32_t mount, int16_t start, int16_t end, int32_t lastElement)
    {
        auto* weapon = fSet.AddWeapon(new tBracketWeapon(&fSet, kKindNone, 40, {50.0f, 100.0f, 200.0f}),
                                      tShipSystems::kFirstWeaponIndex + mount);
        weapon->AddArc(start, end);
        weapon->SetLastElementIndex(lastElement);
        // Charged far enough for the units to be ready from the start, so the expected damage
        // counts all of them at every event.
        weapon->SetCharges(1000.0f, 1000.0f);
    }

    tSteadyForecast fForecast;
    tPathQuery fPlan;
};

// A unit of these weapons deals 10 at bracket 0, 20 at bracket 1 and 30 at bracket 2, so the two
// units of mount 0 give 40 and then 60.
TEST_F(ShipFiringSolutionTrackingTest, AnOpeningRangeWalksUpTheBracketsWithTheReadyUnitsDamage)
{
    fForecast.fSpeed = 20.0f;
    tShipFiringSolution solution(nullptr, &fSet, &fForecast);
    solution.StartTracking(kOwn, fPlan);
    EXPECT_EQ(solution.AimID(), kTarget);
    EXPECT_EQ(solution.CurrentAspect(), 0);
    EXPECT_EQ(solution.CurrentBracket(), 0);
    // 1000 is kNever: the bearing stands still, so no aspect change is foreseen.
    EXPECT_EQ(solution.NextAspectTime(), 1000.0f);

    tEvent event;
    ASSERT_TRUE(solution.NextEvent(event));
    EXPECT_EQ(event.fKind, tShipFiringSolution::kBracketChange);
    EXPECT_FLOAT_EQ(event.fTime, 11.0f / 20.0f);
    EXPECT_EQ(event.fAspect, 0);
    EXPECT_EQ(event.fBracket, 1);
    EXPECT_EQ(event.fDamage[0], 40.0f);
    // Mount 1 does not bear on aspect 0, so its ready unit adds nothing to the total.
    EXPECT_EQ(event.fDamage[1], 0.0f);
    EXPECT_EQ(event.fTotal, 40.0f);

    ASSERT_TRUE(solution.NextEvent(event));
    EXPECT_EQ(event.fKind, tShipFiringSolution::kBracketChange);
    // Times count from the start of tracking. After the first 11 units of opening, the range needs
    // 50 more to go from the limit of 50 to the limit of 100, so the change comes at 61 / 20 =
    // 3.05.
    EXPECT_FLOAT_EQ(event.fTime, 11.0f / 20.0f + 50.0f / 20.0f);
    EXPECT_EQ(event.fBracket, 2);
    EXPECT_EQ(event.fTotal, 60.0f);

    // Beyond the last bracket nothing more; a refused event stays as it was.
    event.fKind = 77;
    event.fTotal = -5.0f;
    EXPECT_FALSE(solution.NextEvent(event));
    EXPECT_EQ(event.fKind, 77);
    EXPECT_EQ(event.fTotal, -5.0f);
}

TEST_F(ShipFiringSolutionTrackingTest, ARangeBeyondEveryBracketGivesNoBracketAndNoBracketEvents)
{
    fForecast.fRange = 250.0f;
    // At this speed the range falls to 200 after 50 / 20 = 2.5, yet entering the list from beyond
    // it is not reported as a change.
    fForecast.fSpeed = -20.0f;  // closing, but the list has no bracket to leave
    tShipFiringSolution solution(nullptr, &fSet, &fForecast);
    solution.StartTracking(kOwn, fPlan);
    EXPECT_EQ(solution.CurrentBracket(), tShipFiringSolution::kNoBracket);
    EXPECT_EQ(solution.NextBracketTimeAt(), 1000.0f);
    tEvent event;
    EXPECT_FALSE(solution.NextEvent(event));
    EXPECT_EQ(event.fKind, tShipFiringSolution::kNoEvent);
    EXPECT_EQ(event.fTime, 1000.0f);
}

TEST_F(ShipFiringSolutionTrackingTest, ATurningBearingCrossesAspectsUntilTheHorizon)
{
    fForecast.fTurnRate = 200.0f;
    tShipFiringSolution solution(nullptr, &fSet, &fForecast);
    solution.StartTracking(kOwn, fPlan);
    EXPECT_EQ(solution.CurrentAspect(), 0);
    // Aspect 0 ends at 227, so 228 is the first angle past it, reached after 1.14 at 200 angle
    // units per unit of time.
    EXPECT_FLOAT_EQ(solution.NextAspectTime(), 228.0f / 200.0f);

    tEvent event;
    ASSERT_TRUE(solution.NextEvent(event));
    EXPECT_EQ(event.fKind, tShipFiringSolution::kAspectChange);
    EXPECT_FLOAT_EQ(event.fTime, 228.0f / 200.0f);
    EXPECT_EQ(event.fAspect, 1);
    EXPECT_EQ(event.fBracket, 0);
    // Both mounts bear on aspect 1: two units and one at bracket 0.
    EXPECT_EQ(event.fDamage[0], 20.0f);
    EXPECT_EQ(event.fDamage[1], 10.0f);
    EXPECT_EQ(event.fTotal, 30.0f);

    ASSERT_TRUE(solution.NextEvent(event));
    EXPECT_EQ(event.fKind, tShipFiringSolution::kAspectChange);
    EXPECT_NEAR(event.fTime, 1366.0f / 200.0f, 1.0e-3f);
    EXPECT_EQ(event.fAspect, 2);
    // The same event object is passed again, so the 10 left from aspect 1 must be overwritten with
    // 0.
    EXPECT_EQ(event.fDamage[1], 0.0f);
    EXPECT_EQ(event.fTotal, 20.0f);
    // Aspect 3 comes after the horizon.
    EXPECT_EQ(solution.NextAspectTime(), 1000.0f);
    EXPECT_FALSE(solution.NextEvent(event));
}

// A walk without the totals meets the same changes at the same times, its damage left 0.
TEST_F(ShipFiringSolutionTrackingTest, AWalkWithoutTotalsGivesTheSameChangesAndNoDamage)
{
    // Turning and opening together mix both kinds of change: brackets at 0.55 and 3.05, aspects at
    // 1.14 and 6.83.
    fForecast.fTurnRate = 200.0f;
    fForecast.fSpeed = 20.0f;
    tShipFiringSolution solution(nullptr, &fSet, &fForecast);
    const auto walk = [&](bool totals) {
        std::vector<tEvent> events;
        // Tracking moves forward with every event, so each walk has to start it afresh.
        solution.StartTracking(kOwn, fPlan);
        tEvent event;
        while (solution.NextEvent(event, totals))
            events.push_back(event);
        return events;
    };
    const std::vector<tEvent> full = walk(true);
    const std::vector<tEvent> bare = walk(false);
    ASSERT_GE(full.size(), 3u);
    ASSERT_EQ(bare.size(), full.size());
    bool dealt = false;
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(bare[i].fKind, full[i].fKind) << i;
        EXPECT_EQ(bare[i].fTime, full[i].fTime) << i;
        EXPECT_EQ(bare[i].fAspect, full[i].fAspect) << i;
        EXPECT_EQ(bare[i].fBracket, full[i].fBracket) << i;
        EXPECT_EQ(bare[i].fTotal, 0.0f) << i;
        EXPECT_EQ(bare[i].fDamage[0], 0.0f) << i;
        dealt = dealt || full[i].fTotal > 0.0f;
    }
    // Shows that the full walk did carry damage, so the zeros of the bare walk come from leaving
    // the totals out.
    EXPECT_TRUE(dealt);
}

TEST_F(ShipFiringSolutionTrackingTest, WithoutForecastsNothingIsTracked)
{
    tShipFiringSolution solution(nullptr, &fSet);
    solution.StartTracking(kOwn, fPlan);
    // StartTracking leaves the aspect at -1, since there is nothing to take a bearing from.
    EXPECT_EQ(solution.CurrentAspect(), -1);
    tEvent event;
    EXPECT_FALSE(solution.NextEvent(event));
}

TEST_F(ShipFiringSolutionTrackingTest, ASeekerIsRatedByItsCatchOfTheAimedEntity)
{
    auto* weapon = fSet.AddWeapon(new tBracketWeapon(&fSet, kKindPlaR, 40, {}), tShipSystems::kFirstWeaponIndex + 2);
    weapon->AddArc(0, 8191);
    tShipFiringSolution solution(nullptr, &fSet, &fForecast);
    solution.StartTracking(kOwn, fPlan);
    const float strength = solution.SeekerRecord(2)->fStrength;
    // The warhead is rated at the flight value 0.5, not at the time 0.25 passed to Damage, which
    // goes to the forecast as the time of launch.
    const float expected =
        static_cast<float>(tEntity_Seeker::SeekerStrengthAtRange(static_cast<int32_t>(strength), 40, 0.5f));
    EXPECT_EQ(solution.Damage(2, kTarget, 3, 0, 0.25f), expected);
    // One call asks the forecast once. The launcher is known only from what StartTracking was
    // given, as the solution has no ship.
    ASSERT_EQ(fForecast.fSeekerAsks.size(), 1u);
    EXPECT_EQ(fForecast.fSeekerAsks[0].fSpeed, 320.0f);
    EXPECT_EQ(fForecast.fSeekerAsks[0].fLauncher, kOwn);
    EXPECT_EQ(fForecast.fSeekerAsks[0].fTarget, kTarget);
    EXPECT_EQ(fForecast.fSeekerAsks[0].fTime, 0.25f);
    fForecast.fCatches = false;
    EXPECT_EQ(solution.Damage(2, kTarget, 3, 0, 0.25f), 0.0f);
}

}  // namespace
