// The helm on a world of fakes: units and tables, orders and markers, follow mode,
// Steer, roll and pitch, and the watch on the mission map under a ship driven here.
#include "entity/ship/EntityControlShip.h"

#include "entity/props/WayPntMarker.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetMsgEntity.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nShipTest::tFlightMaker;
using nShipTest::tFlightWorld;
using nShipTest::tRecordingNet;

// The members are built in this order and destroyed in reverse, so the maker outlives the world
// and its ships. The tests for each helm topic reuse this fixture under an alias, which groups
// them by name in the output.
struct HelmFixture : ::testing::Test {
    tFlightMaker fMaker;
    tFlightWorld fWorld;

    tEntityShip* Ship(int32_t id = tFlightWorld::kLocalID) { return fWorld.AddShip(id); }
    static tEntityControlShip& Helm(tEntityShip* ship) { return *ship->GetHelm(); }
    // Counts the recorded script calls whose event equals the given value exactly. It is a
    // comparison and not a mask test, so two events are counted apart even when a ship was
    // registered for both at once.
    int32_t Notified(uint32_t event) const
    {
        int32_t count = 0;
        for (const auto& call : fWorld.fScripts.fCalls)
            count += call.fEvent == event ? 1 : 0;
        return count;
    }
};

// ---- tables ----

struct tUnitsCase {
    // Becomes the suffix of the generated test's name, here and in the other case structs, so it
    // has to be unique within its suite and made of letters and digits.
    const char* fName;
    double fDegrees;
    int32_t fUnits;
};

class HelmUnits : public ::testing::TestWithParam<tUnitsCase> {};

TEST_P(HelmUnits, DegreesBecomeTruncatedUnits)
{
    EXPECT_EQ(tEntityControlShip::DegreesToUnits(GetParam().fDegrees), GetParam().fUnits);
}

// Ten degrees is the case that tells truncation from rounding: 10 x 8192 / 360 = 227.6 gives 227.
// The other three angles divide evenly.
INSTANTIATE_TEST_SUITE_P(Thresholds, HelmUnits,
                         ::testing::Values(tUnitsCase{"Ten", 10.0, 227}, tUnitsCase{"FortyFive", 45.0, 1024},
                                           tUnitsCase{"Ninety", 90.0, 2048}, tUnitsCase{"HalfTurn", 180.0, 4096}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST(HelmTables, ThresholdsAreTheFourAngles)
{
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // argument.
    EXPECT_EQ(tEntityControlShip::kThresholds, (std::array<int32_t, 4>{227, 1024, 2048, 4096}));
}

struct tSpeedCase {
    const char* fName;
    int32_t fIndex;
    float fFactor;
};

class HelmSpeedTable : public ::testing::TestWithParam<tSpeedCase> {};

TEST_P(HelmSpeedTable, GivesTheFactorOfTheIndex)
{
    EXPECT_FLOAT_EQ(tEntityControlShip::SpeedFactor(GetParam().fIndex), GetParam().fFactor);
}

// Covers both ends of the table and one index past each. The factor has reached 1.0 at index 9 and
// still is 1.0 at 32, while 33 and -1 give 0.0 instead of reading outside the table.
INSTANTIATE_TEST_SUITE_P(Indexes, HelmSpeedTable,
                         ::testing::Values(tSpeedCase{"Zero", 0, 0.2f}, tSpeedCase{"One", 1, 0.2f},
                                           tSpeedCase{"Two", 2, 0.3f}, tSpeedCase{"Eight", 8, 0.9f},
                                           tSpeedCase{"Nine", 9, 1.0f}, tSpeedCase{"Last", 32, 1.0f},
                                           tSpeedCase{"PastTheEnd", 33, 0.0f}, tSpeedCase{"Negative", -1, 0.0f}),
                         [](const auto& info) { return std::string(info.param.fName); });

struct tTurnClassCase {
    const char* fName;
    int32_t fRelative;
    int32_t fClass;
};

class HelmTurnClass : public ::testing::TestWithParam<tTurnClassCase> {};

TEST_P(HelmTurnClass, FoldsTheTurnAndComparesItWithTheThresholds)
{
    EXPECT_EQ(tEntityControlShip::TurnClassOf(GetParam().fRelative), GetParam().fClass);
}

// A turn equal to a threshold stays in the lower class: 227 is class 0 and 228 is class 1. Turns
// above 4096 are folded to the short way, so 8191 counts as 1 unit and 6000 as 2192, which is past
// 2048 and so class 3. 8492 is first masked to 300.
INSTANTIATE_TEST_SUITE_P(
    Turns, HelmTurnClass,
    ::testing::Values(tTurnClassCase{"None", 0, 0}, tTurnClassCase{"AtTen", 227, 0}, tTurnClassCase{"PastTen", 228, 1},
                      tTurnClassCase{"AtFortyFive", 1024, 1}, tTurnClassCase{"PastFortyFive", 1025, 2},
                      tTurnClassCase{"AtNinety", 2048, 2}, tTurnClassCase{"PastNinety", 2049, 3},
                      tTurnClassCase{"HalfTurn", 4096, 3}, tTurnClassCase{"OtherWaySmall", 8191, 0},
                      tTurnClassCase{"OtherWayWide", 6000, 3}, tTurnClassCase{"MaskedAbove", 8192 + 300, 1}),
    [](const auto& info) { return std::string(info.param.fName); });

// ---- orders ----

using HelmOrders = HelmFixture;

TEST_F(HelmOrders, TheTurnClassIsThatOfTheTurnTheOrderStillNeeds)
{
    tEntityShip* ship = Ship();
    EXPECT_EQ(Helm(ship).GetTurnClass(nullptr), 0);
    ship->SetHeading(1000);
    // From heading 1000 the short turns are 100, 1500, 1192 (7000 folded), 3692 (4500 folded) and
    // 500 units. No step runs in between, so the ship stays at 1000, and each turn order replaces
    // the one before it at the front of the list.
    for (const auto& [heading, turnClass] :
         {std::pair{1100, 0}, std::pair{2500, 2}, std::pair{8000, 2}, std::pair{5500, 3}, std::pair{1000 - 500, 1}}) {
        SCOPED_TRACE(heading);
        Helm(ship).OrderTurn(heading, 0);
        ASSERT_FALSE(Helm(ship).Orders().empty());
        EXPECT_EQ(Helm(ship).GetTurnClass(Helm(ship).Orders().front()), turnClass);
    }
    // Built by hand and never listed, with the id of an entity that does not exist here: a target
    // that is gone counts as no turn.
    tEntityControlShip::tOrder gone;
    gone.fKind = tEntityControlShip::kIntercept;
    gone.fTargetID = 4321;
    EXPECT_EQ(Helm(ship).GetTurnClass(&gone), 0);
}

TEST_F(HelmOrders, AShipWithoutOrdersKeepsTheHeadingItReached)
{
    tEntityShip* ship = Ship();
    ship->SetHeading(1000);
    Helm(ship).OrderTurn(3000, 0);
    // The limit of 200 steps, 4 s of game time, makes a turn that does not end fail the assertion
    // below instead of looping for ever.
    for (int i = 0; i < 200 && Helm(ship).GetOrderKind() != -1; ++i)
        fWorld.Step(0.02f);
    ASSERT_EQ(Helm(ship).GetOrderKind(), -1);
    EXPECT_EQ(ship->GetRotY(), 3000);
    // One more second with an empty list: the ship must neither drift past the heading nor swing
    // back to the one it had before the order.
    for (int i = 0; i < 50; ++i)
        fWorld.Step(0.02f);
    EXPECT_EQ(ship->GetRotY(), 3000);
    EXPECT_EQ(Helm(ship).GetHoldHeading(), 3000);
}

TEST_F(HelmOrders, ASecondMoveOrderIsAppendedWithItsOwnMarker)
{
    tEntityShip* ship = Ship();
    Helm(ship).OrderMoveTo(500, 0, 0);
    // A step between the two orders gives the first one a chance to run, so the second is appended
    // to a chain already being flown and not just to a fresh list.
    fWorld.Step(0.02f);
    Helm(ship).OrderMoveTo(500, 500, 0);
    const auto& orders = Helm(ship).Orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0]->fKind, tEntityControlShip::kMoveTo);
    EXPECT_EQ(orders[1]->fKind, tEntityControlShip::kMoveTo);
    EXPECT_EQ(orders[0]->fArriveRadius, 10.0f);
    EXPECT_NE(orders[0]->fMarkerID, orders[1]->fMarkerID);
    for (const auto* order : orders) {
        tEntity* marker = fWorld.fManager.GetEntity(order->fMarkerID);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetClassType(), tEntityWayPntMarker::kClassType);
        // The two waypoints differ in y, 0 and 500, so this also shows that each marker stands at
        // its own order's point.
        EXPECT_EQ(marker->GetPosition().fY, order->fPoint.fY);
        EXPECT_TRUE(marker->HasPropertyFlag(kPropertyDrawn));
    }
}

// Every machine makes a move order's marker for itself, in the order's message: its id
// comes from the drawn range, never from the player's block, whose ids the machine's
// shared creations (launches, probes, mines) take.
TEST_F(HelmOrders, AMarkerTakesADrawnIdAndNoIdOfThePlayersBlock)
{
    tEntityShip* ship = Ship();
    // NextFreeID uses up the id it returns. If the marker took none from the same block, the
    // second call below gives exactly one more than this.
    const int32_t before = fWorld.fManager.NextFreeID();
    Helm(ship).OrderMoveTo(500, 0, 0);
    const int32_t marker = Helm(ship).Orders()[0]->fMarkerID;
    EXPECT_TRUE(nEntityIds::IsDrawnID(marker)) << marker;
    ASSERT_NE(fWorld.fManager.GetEntity(marker), nullptr);
    EXPECT_EQ(fWorld.fManager.NextFreeID(), before + 1);
}

TEST_F(HelmOrders, AnInterceptReplacesTheWaypointsAndDestroysTheirMarkers)
{
    tEntityShip* ship = Ship();
    tEntityShip* target = Ship(tFlightWorld::kLocalID + 1);
    Helm(ship).OrderMoveTo(500, 0, 0);
    Helm(ship).OrderMoveTo(500, 500, 0);
    // The ids are noted now because the intercept recycles these orders, after which the list no
    // longer leads to the markers.
    const int32_t first = Helm(ship).Orders()[0]->fMarkerID;
    const int32_t second = Helm(ship).Orders()[1]->fMarkerID;
    Helm(ship).OrderIntercept(target->fID);
    ASSERT_EQ(Helm(ship).Orders().size(), 1u);
    EXPECT_EQ(Helm(ship).GetOrderKind(), tEntityControlShip::kIntercept);
    EXPECT_EQ(Helm(ship).GetMode(), tEntityControlShip::kModeIntercept);
    EXPECT_EQ(Helm(ship).FreeOrderCount(), 2u);
    // The markers are looked up after a step, so the test does not require them to be gone at the
    // moment the order is given.
    fWorld.Step(0.02f);
    EXPECT_EQ(fWorld.fManager.GetEntity(first), nullptr);
    EXPECT_EQ(fWorld.fManager.GetEntity(second), nullptr);
}

TEST_F(HelmOrders, TurnMinusOneDropsEveryOrderButTurns)
{
    tEntityShip* ship = Ship();
    Helm(ship).OrderMoveTo(500, 0, 0);
    // Heading -1 is not a heading but a request to drop the orders that are not turns. With just a
    // waypoint listed nothing is left, and the order kind reads -1.
    Helm(ship).OrderTurn(-1, 0);
    EXPECT_EQ(Helm(ship).GetOrderKind(), -1);
    // The second argument of a turn order ends up in fTargetID, which is why 5 is expected there
    // below. The turn outlives the -1 with both its values intact.
    Helm(ship).OrderTurn(700, 5);
    Helm(ship).OrderTurn(-1, 0);
    ASSERT_EQ(Helm(ship).Orders().size(), 1u);
    EXPECT_EQ(Helm(ship).Orders()[0]->fHeading, 700);
    EXPECT_EQ(Helm(ship).Orders()[0]->fTargetID, 5);
}

TEST_F(HelmOrders, MarkersAreNotDrawnWhereTheShipIsNotDriven)
{
    tEntityShip* ship = Ship(tFlightWorld::kRemoteID);
    Helm(ship).OrderMoveTo(100, 0, 0);
    // The marker exists on this machine too, since orders run on all of them. What differs for a
    // ship driven elsewhere is the drawn flag.
    tEntity* marker = fWorld.fManager.GetEntity(Helm(ship).Orders()[0]->fMarkerID);
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->HasPropertyFlag(kPropertyDrawn));
    EXPECT_TRUE(marker->OnlyDraws());
}

TEST_F(HelmOrders, AReachedWaypointEndsItsOrder)
{
    tEntityShip* ship = Ship();
    fMaker.fLast->DesiredSpeedValue()->mSetValue(10.0f);
    fMaker.fLast->fHelm->SetAcceleration(15);
    Helm(ship).OrderMoveTo(200, 0, 0);
    const int32_t marker = Helm(ship).Orders()[0]->fMarkerID;
    // At most 400 steps of 0.05 s, 20 s of game time, for a distance of 200 units.
    for (int i = 0; i < 400 && Helm(ship).GetOrderKind() != -1; ++i)
        fWorld.Step(0.05f);
    EXPECT_EQ(Helm(ship).GetOrderKind(), -1);
    // The order may end before the point itself, because a move order has an arrival radius of 10,
    // so the check allows 25 units either side.
    EXPECT_NEAR(ship->GetPosition().fX, 200.0f, 25.0f);
    fWorld.Step(0.05f);
    EXPECT_EQ(fWorld.fManager.GetEntity(marker), nullptr);
}

TEST_F(HelmOrders, APointOrderKeepsTheModeAndEndsAtOnce)
{
    tEntityShip* ship = Ship();
    tEntityShip* target = Ship(tFlightWorld::kLocalID + 1);
    Helm(ship).OrderFollow(target->fID);
    // The point order takes the follow order's place in the list but leaves the mode alone, so
    // mode and first order can disagree: follow mode with a kPoint order in front.
    Helm(ship).OrderPoint(7, 8, 9);
    EXPECT_EQ(Helm(ship).GetMode(), tEntityControlShip::kModeFollow);
    ASSERT_EQ(Helm(ship).GetOrderKind(), tEntityControlShip::kPoint);
    EXPECT_EQ(Helm(ship).Orders()[0]->fArriveRadius, 5.0f);
    tVector3 point;
    bool flag = false;
    Helm(ship).GetOrderPoint(point, flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(point, tVector3(7, 8, 9));
    fWorld.Step(0.02f);
    EXPECT_EQ(Helm(ship).GetOrderKind(), -1);
    // Without an order the call still writes to its output: the point is set to zero and does not
    // keep the 7, 8, 9 read before.
    Helm(ship).GetOrderPoint(point, flag);
    EXPECT_FALSE(flag);
    EXPECT_EQ(point, tVector3(0, 0, 0));
}

TEST_F(HelmOrders, TheSteeringAngleFollowsTheFirstOrder)
{
    tEntityShip* ship = Ship();
    ship->SetHeading(100);
    // A step of no length lets the helm take in the new heading without turning the ship.
    fWorld.Step(0.0f);
    EXPECT_EQ(Helm(ship).GetSteeringAngle(), Helm(ship).GetHoldHeading());
    Helm(ship).OrderTurn(700, 0);
    // For a turn order the steering angle is the ordered heading itself, absolute; for a waypoint,
    // below, it is a relative one.
    EXPECT_EQ(Helm(ship).GetSteeringAngle(), 700);
    // A waypoint straight along +y: 2048 units left of the heading's 100.
    Helm(ship).OrderMoveTo(0, 500, 0);
    // Relative headings are the current heading minus the wanted one, wrapped to 0 to 8191: 100 -
    // 2048 + 8192 = 6244. GetTargetHeading gives the absolute 2048, and the controller heading is
    // the difference the other way round, 2048 - 100 = 1948.
    EXPECT_EQ(Helm(ship).GetSteeringAngle(), (100 + 8192 - 2048) & 8191);
    EXPECT_EQ(Helm(ship).GetTargetHeading(), 2048);
    EXPECT_EQ(ship->GetControllerHeading(true), 1948);
}

// The helm's count of turns among its orders against a count of the list, after every
// way an order goes in or out: a chain filled by move-tos, replaced by a turn or another
// order (the list cleared first), the turns' own recycling (turn -1, an order that starts
// and makes the others give way) and orders that finish in the step.
TEST_F(HelmOrders, TheTurnCountFollowsTheListThroughEveryPath)
{
    tEntityShip* ship = Ship();
    // Done before the second ship is added, while fMaker.fLast still belongs to the ship under
    // test.
    fMaker.fLast->DesiredSpeedValue()->mSetValue(10.0f);
    fMaker.fLast->fHelm->SetAcceleration(15);
    tEntityShip* other = Ship(tFlightWorld::kLocalID + 1);
    tEntityControlShip& helm = Helm(ship);
    // Recounts the turns from the list itself, so that the kept counter is compared with something
    // it has no part in.
    const auto listed = [&helm] {
        return static_cast<int32_t>(std::count_if(helm.Orders().begin(), helm.Orders().end(), [](const auto* order) {
            return order->fKind == tEntityControlShip::kTurn;
        }));
    };
    const auto stepUntilEmpty = [&] {
        for (int i = 0; i < 800 && helm.GetOrderKind() != -1; ++i) {
            fWorld.Step(0.05f);
            // Compared after each step, because an order can start or finish inside any of them. A
            // failed assertion leaves just this lambda, not the whole test.
            ASSERT_EQ(helm.TurnOrderCount(), listed()) << "step " << i;
        }
        EXPECT_EQ(helm.GetOrderKind(), -1);
    };
    struct tPath {
        const char* fName;
        std::function<void()> fRun;
        // The number of turns expected once the path has run; a negative value means that it is
        // not fixed, and then just the two counts are compared with each other.
        int32_t fTurns;
    };
    // The paths run in this order on one ship, and each starts from the list the previous one
    // left. Moving or removing an entry changes what the later ones test.
    const std::vector<tPath> paths = {
        {"add: a chain of three waypoints",
         [&] {
             for (float y : {0.0f, 200.0f, 400.0f})
                 helm.OrderMoveTo(300, y, 0);
         },
         0},
        {"replace: a turn clears the chain", [&] { helm.OrderTurn(2000, 0); }, 1},
        {"recycle: turn -1 keeps the turn", [&] { helm.OrderTurn(-1, 0); }, 1},
        {"replace: a waypoint after a turn", [&] { helm.OrderMoveTo(300, 0, 0); }, 0},
        {"recycle: turn -1 drops the waypoint", [&] { helm.OrderTurn(-1, 0); }, 0},
        {"replace: a turn on an empty list", [&] { helm.OrderTurn(4000, 0); }, 1},
        {"clear: an intercept replaces the turn", [&] { helm.OrderIntercept(other->fID); }, 0},
        {"replace: a turn replaces the intercept", [&] { helm.OrderTurn(1000, 0); }, 1},
        {"replace: a turn replaces a turn", [&] { helm.OrderTurn(6000, 0); }, 1},
        {"clear: a follow replaces the turn", [&] { helm.OrderFollow(other->fID); }, 0},
        {"clear: a point replaces the follow", [&] { helm.OrderPoint(1, 2, 3); }, 0},
        {"finished: the point ends in the step", [&] { fWorld.Step(0.05f); }, 0},
        {"replace: a turn again", [&] { helm.OrderTurn(3000, 0); }, 1},
        {"recycle: the turn starts in the steps",
         [&] {
             // Two seconds of steps, enough for the order to start. Whether the turn is still
             // listed afterwards depends on the flight, hence the -1 below.
             for (int i = 0; i < 40; ++i)
                 fWorld.Step(0.05f);
         },
         -1},
        {"finished: the turn ends", stepUntilEmpty, 0},
        {"add: a chain again",
         [&] {
             // The ship has moved by now, so the new waypoints are placed relative to where it is,
             // 60 and 120 units along x, to be reached within the step limit.
             const tVector3 at = ship->GetPosition();
             for (float x : {60.0f, 120.0f})
                 helm.OrderMoveTo(at.fX + x, at.fY, at.fZ);
         },
         0},
        {"finished: the waypoints are reached", stepUntilEmpty, 0},
    };
    for (const tPath& path : paths) {
        SCOPED_TRACE(path.fName);
        path.fRun();
        EXPECT_EQ(helm.TurnOrderCount(), listed()) << path.fName;
        if (path.fTurns >= 0) {
            EXPECT_EQ(listed(), path.fTurns) << path.fName;
        }
    }
}

// ---- follow mode and script spheres ----

using HelmFollow = HelmFixture;

TEST_F(HelmFollow, LeavingFollowModeNotifies4096WithTheTarget)
{
    tEntityShip* ship = Ship();
    tEntityShip* target = Ship(tFlightWorld::kLocalID + 1);
    ship->ApplyScriptNotify(1, tEntityControlShip::kEventLeftFollow);
    Helm(ship).OrderFollow(target->fID);
    EXPECT_EQ(Helm(ship).GetMode(), tEntityControlShip::kModeFollow);
    // Any order that takes the helm out of follow mode would do; a turn needs no second target.
    Helm(ship).OrderTurn(100, 0);
    ASSERT_EQ(Notified(tEntityControlShip::kEventLeftFollow), 1);
    // The first data value names the entity that was being followed, since the turn order itself
    // has no target.
    EXPECT_EQ(fWorld.fScripts.fCalls.back().fD1, target->fID);
}

// A target of radius 4 keeps its followers 15 units off, 45 degrees round from the line
// to them: a ship 10.6 units off on that line is 10.6 units from its aim point.
TEST_F(HelmFollow, ReachingTheOffsetNotifies2048AndThePlayersShipSlowsDown)
{
    tEntityShip* target = Ship(tFlightWorld::kLocalID + 1);
    target->SetRadius(4.0f);
    // 15 x cos 45 degrees = 10.6, so the aim point has the ship's own x and lies 10.6 units away
    // in y.
    auto* ship = fWorld.AddShip(tFlightWorld::kLocalID, {10.6f, 0.0f, 0.0f});
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(ship->fID));
    ship->ApplyScriptNotify(1, tEntityControlShip::kEventReachedFollow);
    // The followed target was added first, so fMaker.fLast belongs to the follower here. Its
    // desired speed of 12 is above the 10 it is told to slow down to.
    fMaker.fLast->DesiredSpeedValue()->mSetValue(12.0f);
    Helm(ship).OrderFollow(target->fID);
    fWorld.Step(0.02f);
    fWorld.Step(0.02f);
    // Two steps were run, and exactly one notification is expected from them.
    EXPECT_EQ(Notified(tEntityControlShip::kEventReachedFollow), 1);
    const auto slow = fWorld.fSent.Of(1);
    ASSERT_FALSE(slow.empty());
    EXPECT_EQ(slow[0].fTarget, ship->fID);
    EXPECT_EQ(slow[0].fDelay, 250.0);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kAdjustSpeed>(slow[0]).fSpeed, 10.0f);
}

// The same set-up as above except that no player's ship is set, so a missing speed message can be
// put down to that alone.
TEST_F(HelmFollow, NoSlowDownForAShipThatIsNotThePlayers)
{
    tEntityShip* target = Ship(tFlightWorld::kLocalID + 1);
    target->SetRadius(4.0f);
    auto* ship = fWorld.AddShip(tFlightWorld::kLocalID, {10.6f, 0.0f, 0.0f});
    fMaker.fLast->DesiredSpeedValue()->mSetValue(12.0f);
    Helm(ship).OrderFollow(target->fID);
    fWorld.Step(0.02f);
    fWorld.Step(0.02f);
    EXPECT_TRUE(fWorld.fSent.Of(1).empty());
}

TEST_F(HelmFollow, ANegativeScriptRangeFiresWhenNotTouching)
{
    tEntityShip* ship = Ship();
    ship->SetScriptRange(-40.0f);
    // The first point belongs to kEventNearPoint and the second to kEventNearPoint2. The ship is
    // registered for the first event alone, with its point far outside the 40 units.
    ship->SetScriptPoints({1000, 0, 0}, {0, 0, 0});
    ship->ApplyScriptNotify(1, tEntityControlShip::kEventNearPoint);
    fWorld.Step(0.02f);
    ASSERT_EQ(Notified(tEntityControlShip::kEventNearPoint), 1);
    EXPECT_EQ(fWorld.fScripts.fCalls.back().fD1, 0);
}

TEST_F(HelmFollow, APositiveScriptRangeFiresOnlyWhenTouching)
{
    tEntityShip* ship = Ship();
    ship->SetScriptRange(40.0f);
    ship->SetScriptPoints({1000, 0, 0}, {0, 0, 0});
    // Registered for both events at once: the far first point must stay silent while the near
    // second one fires in the same step.
    ship->ApplyScriptNotify(1, tEntityControlShip::kEventNearPoint | tEntityControlShip::kEventNearPoint2);
    fWorld.Step(0.02f);
    EXPECT_EQ(Notified(tEntityControlShip::kEventNearPoint), 0);
    EXPECT_EQ(Notified(tEntityControlShip::kEventNearPoint2), 1);
    // Moving the first point to within the range makes its event fire in the next step, which
    // shows that the silence before came from the distance.
    ship->SetScriptPoints({5, 0, 0}, {0, 0, 0});
    fWorld.Step(0.02f);
    EXPECT_EQ(Notified(tEntityControlShip::kEventNearPoint), 1);
}

// ---- Steer ----

struct tSteerCase {
    const char* fName;
    int32_t fRelative;
    int32_t fDirection;
    // In degrees per second: 480 becomes 480 x 8192 / 360 = 10922 units per second after
    // truncation.
    float fMaxSpeedYaw;
    float fRate;  // units per second
    // Has the opposite sign to the turn rate, and is 0 for small turns.
    int16_t fBank;
};

class HelmSteer : public HelmFixture, public ::testing::WithParamInterface<tSteerCase> {};

// Size class 4 (slow-down angle 10 degrees), speed 155 (full table factor, bank factor 0.5).
TEST_P(HelmSteer, SetsTheTurnRateAndBank)
{
    const tSteerCase& c = GetParam();
    tEntityShip* ship = Ship();
    ship->SetCurrentThrust(155.0f);
    ship->SetMaxSpeedYaw(c.fMaxSpeedYaw);
    Helm(ship).Steer(c.fRelative, c.fDirection);
    EXPECT_FLOAT_EQ(ship->GetYawRate(), c.fRate);
    EXPECT_EQ(Helm(ship).GetBankTarget(), c.fBank);
}

// The full bank is 455 x 0.5 = 227 after truncation. Below 10 degrees (227 units) the rate is cut
// to 0.75 and the bank dropped; below 7 degrees the cut applies twice. With a class rate of 10
// degrees per second that would leave 227 x 0.5625 = 127, so the floor of 227 applies. A forced
// direction turns the long way if it must, and a zero rate stays zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelmSteer,
    ::testing::Values(tSteerCase{"OneWayFull", 1000, 0, 480.0f, -10922.0f, 227},
                      tSteerCase{"OtherWayFull", 7192, 0, 480.0f, 10922.0f, -227},
                      tSteerCase{"ForcedOneWay", 7192, -1, 480.0f, -10922.0f, 227},
                      tSteerCase{"ForcedOtherWay", 1000, 1, 480.0f, 10922.0f, -227},
                      tSteerCase{"BelowSlowDownAngle", 200, 0, 480.0f, -10922.0f * 0.75f, 0},
                      tSteerCase{"BelowSevenDegrees", 100, 0, 480.0f, -10922.0f * 0.75f * 0.75f, 0},
                      tSteerCase{"NeverUnderTenDegreesASecond", 100, 0, 10.0f, -227.0f, 0},
                      tSteerCase{"OnHeading", 0, 0, 480.0f, 0.0f, 0}, tSteerCase{"NoTurnRate", 1000, 0, 0.0f, 0.0f, 0}),
    [](const auto& info) { return std::string(info.param.fName); });

TEST_F(HelmFixture, AHardTurnRaisesTheRateAndTheBank)
{
    tEntityShip* ship = Ship();
    ship->SetCurrentThrust(155.0f);
    ship->SetMaxSpeedYaw(480.0f);
    Helm(ship).SetHardTurn(true);
    float factor = 0.0f;
    // The hard turn multiplies the rate by 3.5 although the factor handed back is 5.0, so the two
    // results are checked separately.
    EXPECT_FLOAT_EQ(Helm(ship).GetTurnRate(155.0f, factor), 10922.0f * 3.5f);
    EXPECT_FLOAT_EQ(factor, 5.0f);
    Helm(ship).Steer(1000, 0);
    // 455 x 0.5 x 1.5 = 341.25, truncated to 341, against 227 without the hard turn.
    EXPECT_EQ(Helm(ship).GetBankTarget(), static_cast<int16_t>(455.0f * 0.5f * 1.5f));
}

struct tTurnRateCase {
    const char* fName;
    float fTurnRate;  // the game clock's turning-rate setting
    float fRate;      // units per game second
};

class HelmTurnRate : public HelmFixture, public ::testing::WithParamInterface<tTurnRateCase> {};

// The flight step runs in game time, so the game clock's time scale (1/35 at the default
// game speed) does not slow turning: the turning-rate setting alone scales the class's
// rate, as it does the flown heading.
TEST_P(HelmTurnRate, FollowsTheTurningRateSettingNotTheTimeScale)
{
    // A class rate of 45 degrees per second is 1024 units. The setting scales it and the result is
    // truncated, so 0.1 gives 102 and not 102.4.
    const tTurnRateCase& c = GetParam();
    fWorld.fTimeScale = 1.0f / 35.0f;
    fWorld.fTurnRate = c.fTurnRate;
    tEntityShip* ship = Ship();
    ship->SetMaxSpeed(155.0f);
    ship->SetDesiredThrust(155.0f);
    ship->SetCurrentThrust(155.0f);
    ship->SetMaxSpeedYaw(45.0f);
    float factor = 0.0f;
    EXPECT_FLOAT_EQ(Helm(ship).GetTurnRate(155.0f, factor), c.fRate);
    EXPECT_FLOAT_EQ(factor, 1.0f);
    // A half turn ordered: once the helm steers (its first step), a game second of steps
    // turns the ship by the rate.
    Helm(ship).OrderTurn(4000, 0);
    fWorld.Step(0.1f);
    // Measured after the first step, so that the step in which the helm begins to steer does not
    // count. At the double setting the ship then turns 2048 units, which ends well short of 4000,
    // so the slowing near the ordered heading does not enter the result.
    const int32_t from = ship->GetRotY();
    for (int32_t i = 0; i < 10; ++i)
        fWorld.Step(0.1f);
    EXPECT_FLOAT_EQ(ship->GetYawRate(), c.fRate);
    EXPECT_NEAR(static_cast<float>(ship->GetRotY() - from), c.fRate, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Settings, HelmTurnRate,
                         ::testing::Values(tTurnRateCase{"Normal", 1.0f, 1024.0f},
                                           tTurnRateCase{"Double", 2.0f, 2048.0f},
                                           tTurnRateCase{"Slowest", 0.1f, 102.0f}),
                         [](const auto& info) { return std::string(info.param.fName); });

// ---- roll and pitch ----

struct tRollCase {
    const char* fName;
    int32_t fSizeClass;
    int32_t fHull;
    int32_t fClassType;
    double fDegrees;
};

class HelmRoll : public HelmFixture, public ::testing::WithParamInterface<tRollCase> {};

TEST_P(HelmRoll, RollsAndPitchesAtTheRateOfTheSizeClass)
{
    const tRollCase& c = GetParam();
    tEntityShip* ship = Ship();
    ship->SetSizeClass(c.fSizeClass);
    ship->SetHullType(c.fHull);
    tEntityShipTestAccess::ClassType(*ship) = c.fClassType;
    // Both errors are far larger than a frame can remove: the fastest rate, 9102 units per second,
    // covers 182 units in 0.02 s, and the hard turn doubles that to 364. So the full rate is
    // expected on both axes.
    ship->SetAngles(3000, 0, 2000);
    fWorld.fFrameStep = 0.02f;
    const auto rate = static_cast<float>(static_cast<int16_t>(tEntityControlShip::DegreesToUnits(c.fDegrees)));
    // ApplyRollAndPitch works on the helm's own copy of the angles, so Refresh has to bring in the
    // ones just set.
    Helm(ship).Refresh();
    Helm(ship).ApplyRollAndPitch();
    EXPECT_FLOAT_EQ(ship->GetRollRate(), -rate);
    EXPECT_FLOAT_EQ(ship->GetPitchRate(), -rate);
    // The angles have not changed since, so the same call shows the hard turn's doubling by
    // itself.
    Helm(ship).SetHardTurn(true);
    Helm(ship).ApplyRollAndPitch();
    EXPECT_FLOAT_EQ(ship->GetRollRate(), -2.0f * rate);
}

// In size class 1 the hull and class type decide: hull 19 rolls at 400 degrees per second, class
// type 1 at 360 and others at 320. From class 2 on the rate falls by 40 degrees a class, from 280
// to 120 at class 6.
INSTANTIATE_TEST_SUITE_P(SizeClasses, HelmRoll,
                         ::testing::Values(tRollCase{"Fighter", 1, 19, 0, 400.0}, tRollCase{"PF", 1, 5, 1, 360.0},
                                           tRollCase{"OtherSmallest", 1, 5, 0, 320.0}, tRollCase{"Two", 2, 5, 0, 280.0},
                                           tRollCase{"Three", 3, 5, 0, 240.0}, tRollCase{"Four", 4, 5, 0, 200.0},
                                           tRollCase{"Five", 5, 5, 0, 160.0}, tRollCase{"Larger", 6, 5, 0, 120.0}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(HelmFixture, ASmallRollErrorIsTakenAtItsOwnSize)
{
    tEntityShip* ship = Ship();
    ship->SetAngles(40, 0, 0);
    fWorld.fFrameStep = 0.02f;
    Helm(ship).Refresh();
    Helm(ship).ApplyRollAndPitch();
    // A roll error of 40 units gives a rate of 40 towards level instead of the class's full rate,
    // and the pitch, already level, gets none.
    EXPECT_FLOAT_EQ(ship->GetRollRate(), -40.0f);
    EXPECT_FLOAT_EQ(ship->GetPitchRate(), 0.0f);
}

// ---- the mission map ----

using HelmEnvironment = HelmFixture;

TEST_F(HelmEnvironment, TheDustWarningShowsAtMostOnceASecondAndNotAgainInTheCore)
{
    tEntityShip* ship = Ship();
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(ship->fID));
    // Sets the time and the region, runs one check and returns how many texts have been shown so
    // far, so the expectations below are running totals.
    const auto at = [&](double time, int32_t kind) {
        fWorld.fGameSeconds = time;
        fWorld.fRegionKind = kind;
        Helm(ship).CheckEnvironment();
        return fWorld.fHud.fTexts.size();
    };
    // The text at 0.1 blocks the next until after 1.1, so 0.5 is silent and 1.2 shows. At 2.3 the
    // ship enters the core from plain dust and is warned; at 3.5 it was in the core already.
    // Leaving the dust at 4.6 makes 4.7 a new entry, which warns again.
    EXPECT_EQ(at(0.1, 9), 1u);
    EXPECT_EQ(fWorld.fHud.fTexts[0], "DustCldWarning");
    EXPECT_EQ(at(0.5, 9), 1u);
    EXPECT_EQ(at(1.2, 9), 2u);
    EXPECT_EQ(at(2.3, 10), 3u);
    EXPECT_EQ(at(3.5, 10), 3u);
    EXPECT_EQ(at(4.6, 0), 3u);
    EXPECT_EQ(at(4.7, 10), 4u);
}

TEST_F(HelmEnvironment, NoDustWarningForAShipThatIsNotThePlayers)
{
    tEntityShip* ship = Ship();
    // Region and time would both allow the warning; the one thing lacking is that this ship is the
    // player's.
    fWorld.fRegionKind = 9;
    fWorld.fGameSeconds = 1.0;
    Helm(ship).CheckEnvironment();
    EXPECT_TRUE(fWorld.fHud.fTexts.empty());
}

struct tDustCase {
    const char* fName;
    float fThrust;
    int32_t fDamageSteps;
};

class HelmDust : public HelmFixture, public ::testing::WithParamInterface<tDustCase> {};

// 0.2 s of game time in steps of 0.01 s: the first step stores the time, then one roll
// at most every 1/32 s while the speed is above 59.
TEST_P(HelmDust, DamageAtMostEvery32ndOfASecondAboveSpeed59)
{
    tEntityShip* ship = Ship();
    fWorld.fRegionKind = 9;
    fWorld.fRegionDensity = 3;
    ship->SetCurrentThrust(GetParam().fThrust);
    tCrtState state;
    // A second generator with the same mode and seed but its own state, which repeats the draws
    // behind the keys without disturbing the world's sequence.
    tCRandomSequence expected{tCRandomSequence::eMode::kCrt, 1, 0, &state};
    for (int i = 1; i <= 20; ++i) {
        fWorld.fGameSeconds = i * 0.01;
        Helm(ship).CheckEnvironment();
    }
    const auto damage = fWorld.fSent.Of(14);
    // At full speed the clock starts at 0.01. A step 0.03 s later is still under 1/32 s, so the
    // rolls fall 0.04 s apart, at 0.05, 0.09, 0.13 and 0.17, which makes four.
    ASSERT_EQ(static_cast<int32_t>(damage.size()), GetParam().fDamageSteps);
    for (size_t i = 0; i < damage.size(); ++i) {
        if (i > 0) {
            // The small slack covers rounding in the difference of the two times.
            EXPECT_GE(damage[i].fGameTime - damage[i - 1].fGameTime, 0.03125 - 1e-9);
        }
        const auto body = tRecordingNet::Body<tNetMsg_kDamage>(damage[i]);
        EXPECT_EQ(body.fAmount, 3);
        EXPECT_EQ(body.fSourceID, -1);
        // Two draws for each message, upper half first, in the order the messages were sent. One
        // draw more or less anywhere would shift all the later keys.
        const uint32_t high = expected.mGenerate();
        const uint32_t low = expected.mGenerate();
        EXPECT_EQ(body.fKey, ((high << 16) | low) & 0x7FFFFFFFu);
    }
}

// The speed has to be above 59, so a ship at exactly 59 takes no damage.
INSTANTIATE_TEST_SUITE_P(Speeds, HelmDust,
                         ::testing::Values(tDustCase{"Fast", 100.0f, 4}, tDustCase{"AtTheLimit", 59.0f, 0},
                                           tDustCase{"Slow", 30.0f, 0}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(HelmEnvironment, TheTurnFractionDecidesADustRoll)
{
    tEntityShip* ship = Ship();
    fWorld.fRegionKind = 9;
    fWorld.fRegionDensity = 3;
    ship->SetCurrentThrust(100.0f);
    // 100 x 0.01 x 4 x 0.1 = 0.4 is below 0.5.
    fWorld.fTurnFraction = 0.5;
    // The same steps, speed and density give four damage messages in the fast case above, so here
    // it is the turn fraction that stops them.
    for (int i = 1; i <= 20; ++i) {
        fWorld.fGameSeconds = i * 0.01;
        Helm(ship).CheckEnvironment();
    }
    EXPECT_TRUE(fWorld.fSent.Of(14).empty());
}

struct tEdgeCase {
    const char* fName;
    bool fAI;
    // Consulted just for a ship under AI control; the player's case leaves whatever value is given
    // here.
    int32_t fCommand;
    bool fLeaves;
};

class HelmEdge : public HelmFixture, public ::testing::WithParamInterface<tEdgeCase> {};

TEST_P(HelmEdge, OutsideTheArenaTheShipWarpsOut)
{
    tEntityShip* ship = Ship();
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(ship->fID));
    ship->SetAIControlled(GetParam().fAI);
    ship->ApplyScriptNotify(1, tEntityControlShip::kEventOutside);
    fWorld.fCommandKind = GetParam().fCommand;
    fWorld.fRegionKind = 19;
    Helm(ship).CheckEnvironment();
    // The second check finds the ship still outside but already warping out, and must not send,
    // notify or play the cue again.
    Helm(ship).CheckEnvironment();
    const auto warp = fWorld.fSent.Of(55);
    EXPECT_EQ(ship->IsWarpingOut(), GetParam().fLeaves);
    EXPECT_EQ(Notified(tEntityControlShip::kEventOutside), GetParam().fLeaves ? 1 : 0);
    ASSERT_EQ(warp.size(), GetParam().fLeaves ? 1u : 0u);
    if (GetParam().fLeaves) {
        EXPECT_EQ(warp[0].fTarget, ship->fID);
        EXPECT_EQ(warp[0].fDelay, 0.0);
    }
    // The voice cue plays only for the player's own ship, not while the AI drives it.
    EXPECT_EQ(fWorld.fVoiceCues,
              GetParam().fLeaves && !GetParam().fAI ? std::vector<int32_t>{23} : std::vector<int32_t>{});
}

// A ship the AI does not control leaves at once; one under AI control leaves if its captain's
// command is of kind 11 and otherwise stays.
INSTANTIATE_TEST_SUITE_P(Drivers, HelmEdge,
                         ::testing::Values(tEdgeCase{"Player", false, -1, true},
                                           tEdgeCase{"AIWithOtherCommand", true, 5, false},
                                           tEdgeCase{"AIWithCommand11", true, 11, true}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(HelmEnvironment, AShipDrivenElsewhereIgnoresTheMap)
{
    tEntityShip* ship = Ship(tFlightWorld::kRemoteID);
    fWorld.fRegionKind = 19;
    // A full world step and not a direct call, so the map is ignored on the path the game itself
    // takes.
    fWorld.Step(0.02f);
    EXPECT_FALSE(ship->IsWarpingOut());
    EXPECT_TRUE(fWorld.fSent.Of(55).empty());
}

TEST_F(HelmEnvironment, ThePositionReportGoesOutSixSecondsAndASpreadAfterThePrevious)
{
    tEntityShip* ship = Ship();
    fWorld.fTurnFraction = 0.5;
    const double start = fWorld.fRealMicros;
    // 260 steps of 0.05 s are 13 s. With about 6.2 s to each report that is time for two, and a
    // third would need more than 18 s.
    for (int i = 0; i < 260; ++i)
        fWorld.Step(0.05f);
    const auto reports = fWorld.fSent.Of(4);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].fTarget, ship->fID);
    EXPECT_EQ(reports[0].fDelay, -1.0);
    // Fixes the size of the message body, so a field added, dropped or resized shows up here.
    EXPECT_EQ(reports[0].fBody.size(), 46u);
    // The first frame sets the start (+ 0.5 x 0.3 s); the report goes once 6 s more have passed.
    const double first = start + 50000.0 + 150000.0 + 6000000.0;
    EXPECT_GT(reports[0].fRealMicros, first);
    // The report can leave up to one frame of 50000 microseconds after it is due; the 1 is slack
    // for rounding.
    EXPECT_LE(reports[0].fRealMicros, first + 50001.0);
    EXPECT_GT(reports[1].fRealMicros - reports[0].fRealMicros, 6150000.0);
    // Two frames of allowance this time: the wait is armed again one frame after the previous
    // report, and the due time can fall within a frame.
    EXPECT_LE(reports[1].fRealMicros - reports[0].fRealMicros, 6150000.0 + 100001.0);
    const auto body = tRecordingNet::Body<tNetMsg_kCorrectPos>(reports[1]);
    EXPECT_EQ(body.fMaxSpeed, ship->GetMaxSpeed());
    EXPECT_EQ(body.fAccelerationRate, ship->GetAcclRate());
}

}  // namespace
