/*
 * Checks the order classes as plain values: what their constructors keep, how a defence order gets
 * its ranges, and that a clone matches its original. The range test runs a second generator from
 * the same seed beside the one under test and recomputes each expected range from it. The clone
 * test is driven by a table with one row per order class, each row holding a factory and a typed
 * comparison, so a single loop can handle them all through the base class. The last test reads
 * cloned fields directly, without relying on the classes' equality operators.
 */
#include "ai/orders/Commands.h"

#include "lockstep/RandomSequence.h"

#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace nAI;

// Four points more than a patrol holds. Point i is (i, 2i, -i), point 3 being (3, 6, -3), so no
// two are equal and a shifted or swapped copy shows up.
std::array<tVector3, 14> FourteenPoints()
{
    std::array<tVector3, 14> points;
    for (int i = 0; i < 14; ++i)
        points[i] = tVector3(static_cast<float>(i), static_cast<float>(2 * i), static_cast<float>(-i));
    return points;
}

TEST(CommandsTest, PatrolKeepsTenOfFourteenPointsAndLeavesTheRestUnset)
{
    const auto points = FourteenPoints();
    const tCommandHelmPatrol patrol(10, 30.0f, 14, points.data());
    EXPECT_EQ(patrol.fWaypointCount, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(patrol.fWaypoints[i], points[i]) << i;

    // The source array goes on with nonzero points after the third, so zeros in slots 3 to 9 show
    // that the copy stopped at the count.
    const tCommandHelmPatrol three(10, 30.0f, 3, points.data());
    EXPECT_EQ(three.fWaypointCount, 3);
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(three.fWaypoints[i], tVector3(0.0f, 0.0f, 0.0f)) << i;

    // A negative count has to be caught before it is narrowed: -5 stored in a uint8_t would read
    // as 251 waypoints.
    for (const int32_t count : {0, -5})
        EXPECT_EQ(tCommandHelmPatrol(10, 30.0f, count, points.data()).fWaypointCount, 0) << count;
    // A positive count with no array behind it must also give an empty route, as there is nothing
    // to copy from.
    EXPECT_EQ(tCommandHelmPatrol(10, 30.0f, 4, nullptr).fWaypointCount, 0);
}

TEST(CommandsTest, DefendRangesAreUnsetExactlyForAnAlertRangeOfMinusOne)
{
    struct tCase {
        float fAlert;
        uint8_t fUnset;
    };
    // Only an exact -1.0 means unset. -1.5 is negative yet counts as a given range, and a NaN
    // compares unequal to everything, so it counts as given too.
    const tCase cases[] = {{-1.0f, 1}, {10.0f, 0}, {-1.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const tCase& c : cases)
        EXPECT_EQ(tCommandHelmDefendEntity(3, 7, c.fAlert, -1.0f).fRangesUnset, c.fUnset) << c.fAlert;
}

TEST(CommandsTest, ChosenDefendRangesComeFromTheGivenGeneratorInTheBandOfTheAggression)
{
    struct tCase {
        int32_t fAggression;
        float fLeashBase;
    };
    // The base is both the lowest leash range and the width of the band: aggression 1 spans 50 to
    // 100, 0 spans 100 to 200 and -1 spans 150 to 300.
    const tCase cases[] = {{1, 50.0f}, {0, 100.0f}, {-1, 150.0f}};
    for (const tCase& c : cases) {
        tCRandomSequence random(tCRandomSequence::eMode::kLinear, 1, 0);
        // Same mode and seed as the generator handed to the order, so it yields the same draws as
        // long as both are advanced equally.
        tCRandomSequence twin(tCRandomSequence::eMode::kLinear, 1, 0);
        // Both generators run on through all the rounds, so one draw too many or too few inside
        // ChooseRanges would put every later round out of step.
        for (int round = 0; round < 20; ++round) {
            tCommandHelmDefendEntity defend(3, 7, -1.0f, -1.0f);
            defend.ChooseRanges(c.fAggression, random);
            // Drawn in the order ChooseRanges uses, alert range first and leash second.
            const float r1 = twin.mRandomFractionFloat();
            const float r2 = twin.mRandomFractionFloat();
            EXPECT_EQ(defend.fAlertRange, 150.0f + 50.0f * r1);
            EXPECT_EQ(defend.fLeashRange, c.fLeashBase + c.fLeashBase * r2);
            EXPECT_GE(defend.fAlertRange, 150.0f);
            // The upper bounds are inclusive because float rounding can land on 200 even for a
            // fraction just below 1.
            EXPECT_LE(defend.fAlertRange, 200.0f);
            EXPECT_GE(defend.fLeashRange, c.fLeashBase);
            EXPECT_LE(defend.fLeashRange, 2.0f * c.fLeashBase);
        }
    }
    // With an alert range given, the call must leave both ranges alone and draw nothing. The state
    // is compared with a fresh generator of the same seed, since even an unused draw would change
    // what later callers get.
    tCRandomSequence random(tCRandomSequence::eMode::kLinear, 1, 0);
    tCommandHelmDefendEntity given(3, 7, 10.0f, 25.0f);
    given.ChooseRanges(1, random);
    EXPECT_EQ(given.fAlertRange, 10.0f);
    EXPECT_EQ(given.fLeashRange, 25.0f);
    EXPECT_EQ(random.fState, tCRandomSequence(tCRandomSequence::eMode::kLinear, 1, 0).fState);
}

// One case per order class: a clone of an interrupting order is of the same class and
// equal field by field.
struct tCloneCase {
    const char* fName;
    // The table gives the code as a literal instead of the named constant, so renumbering an order
    // fails here.
    uint32_t fCode;
    bool fAction;
    // Hands the order out as its base class, so the test clones it without knowing the concrete
    // type.
    std::function<std::unique_ptr<tShipCommand>()> fMake;
    std::function<bool(const tShipCommand&, const tShipCommand&)> fSameFields;
};

// The order class is named at each call, because a lambda argument offers nothing to deduce it
// from.
template <class tOrder>
tCloneCase Case(const char* name, uint32_t code, bool action, std::function<tOrder()> make)
{
    // The factory is captured by value, as the stored closure is called long after this function
    // has returned.
    return {name, code, action, [make] { return std::make_unique<tOrder>(make()); },
            [](const tShipCommand& a, const tShipCommand& b) {
                // The casts come first, so a clone of another class compares as different instead
                // of being read as the wrong type.
                const auto* x = dynamic_cast<const tOrder*>(&a);
                const auto* y = dynamic_cast<const tOrder*>(&b);
                return x != nullptr && y != nullptr && *x == *y;
            }};
}

std::vector<tCloneCase> CloneCases()
{
    // Static, so the patrol lambda can use it without a capture and its data still exists when the
    // factory runs after this function has returned. The local point below is captured by copy for
    // the same reason.
    static const auto points = FourteenPoints();
    const tVector3 point(1.5f, -2.5f, 3.25f);
    return {
        Case<tCommandHelmPatrol>("patrol", 2, false, [] { return tCommandHelmPatrol(7, 12.5f, 4, points.data()); }),
        Case<tCommandHalt>("halt", 3, false, [] { return tCommandHalt(4); }),
        Case<tCommandDestination>("destination", 10, false, [point] { return tCommandDestination(point, 1, 10); }),
        Case<tCommandDisengage>("disengage", 11, false, [] { return tCommandDisengage(77, 10); }),
        Case<tCommandSetSpeed>("set speed", 12, true, [] { return tCommandSetSpeed(0x40490fdbu, 5); }),
        Case<tCommandHelmFollowEntity>("follow", 13, false, [] { return tCommandHelmFollowEntity(12, 6); }),
        Case<tCommandHelmDefendEntity>("defend", 14, false,
                                       [] { return tCommandHelmDefendEntity(3, 8, -1.0f, -1.0f); }),
        Case<tCommandHelmMoveObject>("move object", 15, false,
                                     [point] { return tCommandHelmMoveObject(9, 21, point); }),
        Case<tCommandClearCurrentOrders>("clear", 16, false, [] { return tCommandClearCurrentOrders(1); }),
        Case<tCommandHelmFireProbe>("fire probe", 17, true, [] { return tCommandHelmFireProbe(2, 33); }),
        Case<tCommandWeaponsFireAtTarget>("fire at target", 18, false,
                                          [] { return tCommandWeaponsFireAtTarget(44, 2); }),
        Case<tCommandCombatStyleKill>("style kill", 22, true, [] { return tCommandCombatStyleKill(1); }),
        Case<tCommandCombatStyleCapture>("style capture", 23, true, [] { return tCommandCombatStyleCapture(2); }),
        Case<tCommandCombatStyleDisable>("style disable", 24, true, [] { return tCommandCombatStyleDisable(3); }),
        Case<tCommandTacticOverrun>("overrun", 30, false, [] { return tCommandTacticOverrun(55, 10); }),
        Case<tCommandTacticSnipe>("snipe", 31, false, [] { return tCommandTacticSnipe(66, 11); }),
        Case<tCommandAttackTillDead>("attack till dead", 35, false, [] { return tCommandAttackTillDead(88, 12); }),
    };
}

TEST(CommandsTest, ClonesEqualTheirOriginalsFieldByFieldInterruptFlagIncluded)
{
    const auto cases = CloneCases();
    // Guards against a row being dropped from the table, which would otherwise leave a class
    // untested unnoticed.
    ASSERT_EQ(cases.size(), 17u);
    for (const tCloneCase& c : cases) {
        SCOPED_TRACE(c.fName);
        auto original = c.fMake();
        EXPECT_EQ(original->fCommand, c.fCode);
        EXPECT_EQ(original->fIsAction, c.fAction ? 1 : 0);
        EXPECT_EQ(original->fInterrupts, 0);
        // The action flag and the class hierarchy must agree: an order marked as an action also
        // derives from tShipAction, and the others do not.
        EXPECT_EQ(dynamic_cast<tShipAction*>(original.get()) != nullptr, c.fAction);
        // Constructors leave the flag at 0, so a clone rebuilt from constructor arguments instead
        // of copied would lose this 1.
        original->fInterrupts = 1;
        const auto clone = original->Clone();
        ASSERT_NE(clone.get(), original.get());
        EXPECT_EQ(clone->fInterrupts, 1);
        EXPECT_TRUE(c.fSameFields(*clone, *original));
        // The comparison sees a changed field.
        clone->fPriority += 1;
        EXPECT_FALSE(c.fSameFields(*clone, *original));
    }
}

TEST(CommandsTest, CloneCopiesTheOwnFieldsOfEachOrder)
{
    const auto points = FourteenPoints();
    // Twelve points are cut to ten, so the clone is checked with every waypoint slot in use.
    tCommandHelmPatrol patrol(7, 12.5f, 12, points.data());
    const auto patrolClone = patrol.Clone();
    const auto& p = dynamic_cast<const tCommandHelmPatrol&>(*patrolClone);
    EXPECT_EQ(p.fAlertRange, 12.5f);
    EXPECT_EQ(p.fWaypointCount, 10);
    EXPECT_EQ(p.fWaypoints, patrol.fWaypoints);

    // Explicit ranges here give fRangesUnset 0, while the table's defence order covers the unset
    // case.
    tCommandHelmDefendEntity defend(3, 8, 10.0f, 25.0f);
    const auto defendClone = defend.Clone();
    const auto& d = dynamic_cast<const tCommandHelmDefendEntity&>(*defendClone);
    EXPECT_EQ(d.fEntityID, 8);
    EXPECT_EQ(d.fAlertRange, 10.0f);
    EXPECT_EQ(d.fLeashRange, 25.0f);
    EXPECT_EQ(d.fRangesUnset, 0);
    EXPECT_EQ(d.fPriority, 3);

    const tCommandDestination destination(tVector3(1.0f, 2.0f, 3.0f), 5, 10);
    const auto destinationClone = destination.Clone();
    EXPECT_EQ(dynamic_cast<const tCommandDestination&>(*destinationClone).fDestinationFlag, 5);
    // This order takes no priority argument; its one parameter is the contacts flag, and the
    // priority is fixed at 10.
    EXPECT_EQ(tCommandClearCurrentOrders(0).fPriority, 10);
}

}  // namespace
