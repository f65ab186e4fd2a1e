/*
 * Drives tShipOrders through a fake captain that records what it is asked to start, run and trace.
 * Most tests give orders one at a time through Give, then look at the current and saved command,
 * the code, the priority and the queue. Where a command is saved and resumed, the tests compare
 * pointers, which shows that the same object comes back and not a copy. The last test feeds Add
 * malformed orders and expects each to be refused with one trace line.
 */
#include "ai/orders/ShipOrders.h"

#include "ai/orders/Commands.h"
#include "lockstep/RandomSequence.h"

#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nAI;

// The captain's side as a recorder: the codes it was asked to start and run, and a
// clear order finished at once, as the captain does.
class tRecordingHandler : public tOrderHandler {
public:
    void RunAction(const tShipAction& action) override
    {
        // The code is copied out because the action is deleted once this returns. fEvents takes
        // both actions and starts, so their order relative to each other can be checked too.
        fActions.push_back(action.fCommand);
        fEvents.push_back("action " + std::to_string(action.fCommand));
    }
    void StartCommand(const tShipCommand& command) override
    {
        fStarted.push_back(command.fCommand);
        fEvents.push_back("start " + std::to_string(command.fCommand));
        // Finish deletes the command being started, so the reference must not be read after this
        // call; the code was recorded above for that reason.
        if (command.fCommand == kCommandClearCurrentOrders)
            fFinishedWithSaved.push_back(fOrders->Finish());
    }
    int32_t Aggression() const override { return fAggression; }
    tSequencePart& Random() override { return fRandom; }
    void Trace(const char* line) override { fTraces.emplace_back(line); }

    // Must be set before a clear order is processed, since StartCommand calls Finish through it.
    tShipOrders* fOrders = nullptr;
    int32_t fAggression = 0;
    tCrtState fOwnState;
    tCRandomSequence fRandom{tCRandomSequence::eMode::kLinear, 1, 0, &fOwnState};
    std::vector<uint32_t> fActions;
    std::vector<uint32_t> fStarted;
    std::vector<std::string> fEvents;
    std::vector<bool> fFinishedWithSaved;
    std::vector<std::string> fTraces;
};

class ShipOrdersTest : public ::testing::Test {
protected:
    // The two objects refer to each other: fOrders takes the handler by reference, so the handler
    // is declared first and gets its pointer back here, once both exist.
    ShipOrdersTest() { fHandler.fOrders = &fOrders; }

    void Give(const tShipCommand& order)
    {
        // A failed assertion leaves only Give, before Process; the calling test goes on.
        ASSERT_TRUE(fOrders.Add(order));
        fOrders.Process();
    }
    static tCommandHelmPatrol Patrol(int32_t priority)
    {
        const std::array<tVector3, 2> points{tVector3(1.0f, 0.0f, 0.0f), tVector3(2.0f, 0.0f, 0.0f)};
        return tCommandHelmPatrol(priority, 20.0f, 2, points.data());
    }
    // Priority 1 is far below the patrol's 10, so such an order can become current only because
    // interrupting skips the priority check.
    static tCommandTacticOverrun Interrupting(int32_t target)
    {
        tCommandTacticOverrun overrun(target, 1);
        overrun.fInterrupts = 1;
        return overrun;
    }

    tRecordingHandler fHandler;
    tShipOrders fOrders{fHandler};
};

TEST_F(ShipOrdersTest, APatrolWithoutWaypointsBecomesCurrent)
{
    // A count of 0 with a null array is well formed, as no point is read. The empty patrol still
    // holds the command and its priority of 10.
    Give(tCommandHelmPatrol(10, 20.0f, 0, nullptr));
    ASSERT_NE(fOrders.Current(), nullptr);
    EXPECT_EQ(fOrders.CurrentCode(), kCommandHelmPatrol);
    EXPECT_EQ(dynamic_cast<const tCommandHelmPatrol&>(*fOrders.Current()).fWaypointCount, 0);
    EXPECT_EQ(fOrders.CurrentPriority(), 10);
    EXPECT_EQ(fOrders.QueuedCount(), 0u);
}

TEST_F(ShipOrdersTest, AQueueWaitsUntilProcessedAndIsTakenFirstInFirstOut)
{
    ASSERT_TRUE(fOrders.Add(tCommandHalt(1)));
    ASSERT_TRUE(fOrders.Add(tCommandCombatStyleKill(1)));
    ASSERT_TRUE(fOrders.Add(tCommandTacticSnipe(5, 2)));
    EXPECT_EQ(fOrders.QueuedCount(), 3u);
    EXPECT_EQ(fOrders.Current(), nullptr);
    EXPECT_EQ(fOrders.CurrentCode(), tShipOrders::kNoCommand);
    fOrders.Process();
    EXPECT_EQ(fOrders.QueuedCount(), 0u);
    // The halt (priority 1) beats the idle 0, the kill style runs as an action between the two
    // commands, and the snipe (priority 2) beats the halt's 1.
    EXPECT_EQ(fHandler.fEvents, (std::vector<std::string>{"start 3", "action 22", "start 31"}));
    EXPECT_EQ(fOrders.CurrentCode(), kCommandTacticSnipe);
}

TEST_F(ShipOrdersTest, ADefendOrderGetsItsRangesWhenItBecomesCurrent)
{
    struct tCase {
        int32_t fAggression;
        float fLeashLow;
        float fLeashHigh;
    };
    // The leash window moves with aggression, 50 to 100 at 1 and 150 to 300 at -1, while the alert
    // range is expected within 150 to 200 in all three cases.
    const tCase cases[] = {{1, 50.0f, 100.0f}, {0, 100.0f, 200.0f}, {-1, 150.0f, 300.0f}};
    for (const tCase& c : cases) {
        // A fresh handler and queue per case, so that no priority, command or generator state
        // carries over from the case before.
        tRecordingHandler handler;
        tShipOrders orders(handler);
        handler.fOrders = &orders;
        handler.fAggression = c.fAggression;
        const tCommandHelmDefendEntity issued(3, 7, -1.0f, -1.0f);
        ASSERT_TRUE(orders.Add(issued));
        const auto& queued = dynamic_cast<const tCommandHelmDefendEntity&>(*orders.Queued(0));
        EXPECT_EQ(queued.fAlertRange, -1.0f);
        orders.Process();
        const auto& current = dynamic_cast<const tCommandHelmDefendEntity&>(*orders.Current());
        EXPECT_GE(current.fAlertRange, 150.0f);
        EXPECT_LE(current.fAlertRange, 200.0f);
        EXPECT_GE(current.fLeashRange, c.fLeashLow) << c.fAggression;
        EXPECT_LE(current.fLeashRange, c.fLeashHigh) << c.fAggression;
        // The ranges are written into the queue's clone; the issuer's own order keeps its -1.
        EXPECT_EQ(issued.fAlertRange, -1.0f);
        // The draws came from the handler's generator.
        EXPECT_NE(handler.fRandom.fState, 1u);
    }
}

TEST_F(ShipOrdersTest, ALowerPriorityCommandIsDroppedAndAnEqualOneAccepted)
{
    Give(Patrol(10));
    // 3 is below 10, so the halt is dropped before StartCommand; Add still answered true, because
    // priority is judged only when the order is taken.
    Give(tCommandHalt(3));
    EXPECT_EQ(fOrders.CurrentCode(), kCommandHelmPatrol);
    EXPECT_EQ(fOrders.CurrentPriority(), 10);
    EXPECT_EQ(fHandler.fStarted, (std::vector<uint32_t>{kCommandHelmPatrol}));

    Give(tCommandHalt(10));
    EXPECT_EQ(fOrders.CurrentCode(), kCommandHalt);
    EXPECT_EQ(fHandler.fStarted, (std::vector<uint32_t>{kCommandHelmPatrol, kCommandHalt}));

    // A higher priority is taken and becomes the new bar: from here a command that does not
    // interrupt needs at least 12.
    Give(tCommandTacticSnipe(4, 12));
    EXPECT_EQ(fOrders.CurrentCode(), kCommandTacticSnipe);
    EXPECT_EQ(fOrders.CurrentPriority(), 12);
}

TEST_F(ShipOrdersTest, AnInterruptingOverrunSavesThePatrolWhichResumesAfterIt)
{
    Give(Patrol(10));
    const tShipCommand* patrol = fOrders.Current();
    Give(Interrupting(40));
    EXPECT_EQ(fOrders.CurrentCode(), kCommandTacticOverrun);
    // The overrun's own priority of 1 is ignored; the patrol's 10 stays in force during the
    // interruption.
    EXPECT_EQ(fOrders.CurrentPriority(), 10);
    EXPECT_EQ(fOrders.Saved(), patrol);

    EXPECT_TRUE(fOrders.Finish());
    EXPECT_EQ(fOrders.Current(), nullptr);
    EXPECT_EQ(fOrders.Saved(), nullptr);
    EXPECT_EQ(fOrders.CurrentCode(), tShipOrders::kNoCommand);
    // The drop to 0 is what lets the patrol back in: its 10 is compared with 0 when Process takes
    // it, and then becomes the current priority again.
    EXPECT_EQ(fOrders.CurrentPriority(), 0);
    ASSERT_EQ(fOrders.QueuedCount(), 1u);
    EXPECT_EQ(fOrders.Queued(0), patrol);

    fOrders.Process();
    EXPECT_EQ(fOrders.Current(), patrol);
    EXPECT_EQ(fOrders.CurrentCode(), kCommandHelmPatrol);
    EXPECT_EQ(fOrders.CurrentPriority(), 10);
    EXPECT_FALSE(fOrders.Finish());
}

TEST_F(ShipOrdersTest, ASecondInterruptionReplacesTheFirstAndKeepsTheSavedPatrol)
{
    Give(Patrol(10));
    const tShipCommand* patrol = fOrders.Current();
    Give(Interrupting(40));
    // The patrol already fills the saved slot, so the first overrun is not saved but deleted when
    // the second takes its place.
    Give(Interrupting(41));
    EXPECT_EQ(fOrders.Saved(), patrol);
    EXPECT_EQ(dynamic_cast<const tCommandTacticOverrun&>(*fOrders.Current()).fTargetID, 41);

    EXPECT_TRUE(fOrders.Finish());
    fOrders.Process();
    EXPECT_EQ(fOrders.Current(), patrol);
    EXPECT_EQ(fOrders.Saved(), nullptr);
}

TEST_F(ShipOrdersTest, ACommandTakenWithoutInterruptingDeletesTheSavedOne)
{
    Give(Patrol(10));
    Give(Interrupting(40));
    // Equal to the 10 still in force from the patrol, so it is taken; with 9 it would be dropped
    // and the patrol would stay saved.
    Give(tCommandTacticSnipe(40, 10));
    EXPECT_EQ(fOrders.Saved(), nullptr);
    EXPECT_EQ(fOrders.CurrentCode(), kCommandTacticSnipe);
    EXPECT_FALSE(fOrders.Finish());
    EXPECT_EQ(fOrders.QueuedCount(), 0u);
}

TEST_F(ShipOrdersTest, ActionsRunAtOnceAndNeverTouchTheCommand)
{
    Give(Patrol(10));
    const tShipCommand* patrol = fOrders.Current();
    // Take handles actions ahead of the priority check, so one of priority 1 runs even while a
    // command of priority 10 is current.
    Give(tCommandCombatStyleCapture(1));
    Give(tCommandHelmFireProbe(1, 9));
    Give(tCommandSetSpeed(3, 50));
    EXPECT_EQ(fOrders.Current(), patrol);
    EXPECT_EQ(fOrders.CurrentPriority(), 10);
    EXPECT_EQ(fHandler.fActions, (std::vector<uint32_t>{23, 17, 12}));
    EXPECT_EQ(fHandler.fStarted, (std::vector<uint32_t>{kCommandHelmPatrol}));
}

TEST_F(ShipOrdersTest, ClearingWithASavedCommandTakesTheSavedOneInTheSamePass)
{
    Give(Patrol(10));
    const tShipCommand* patrol = fOrders.Current();
    tCommandClearCurrentOrders clear(0);
    clear.fInterrupts = 1;
    // One Process call does it all: the clear order saves the patrol and starts, the handler's
    // Finish puts the patrol back in the queue, and the loop, finding the queue not empty, takes
    // it.
    Give(clear);
    EXPECT_EQ(fHandler.fFinishedWithSaved, (std::vector<bool>{true}));
    EXPECT_EQ(fOrders.Current(), patrol);
    EXPECT_EQ(fOrders.CurrentCode(), kCommandHelmPatrol);
    EXPECT_EQ(fOrders.QueuedCount(), 0u);

    // Without the interrupt flag the clear order has to pass the check against the patrol's 10.
    // Taking it deletes the patrol instead of saving it, so Finish finds nothing to resume and
    // answers false.
    Give(tCommandClearCurrentOrders(1));
    EXPECT_EQ(fHandler.fFinishedWithSaved, (std::vector<bool>{true, false}));
    EXPECT_EQ(fOrders.Current(), nullptr);
    EXPECT_EQ(fOrders.CurrentCode(), tShipOrders::kNoCommand);
}

TEST_F(ShipOrdersTest, StopEndsTheCodeAndPriorityButKeepsTheCommand)
{
    Give(tCommandDestination(tVector3(1.0f, 2.0f, 3.0f), 0, 10));
    fOrders.Stop();
    EXPECT_NE(fOrders.Current(), nullptr);
    EXPECT_EQ(fOrders.CurrentCode(), tShipOrders::kNoCommand);
    EXPECT_EQ(fOrders.CurrentPriority(), 0);
    // Priority 1 would lose to the destination's 10, but Stop has set the bar to 0, so the halt is
    // taken and replaces the command that was kept.
    Give(tCommandHalt(1));
    EXPECT_EQ(fOrders.CurrentCode(), kCommandHalt);
}

// An order with a changed code, as a script-built one could come.
template <class tOrder>
std::unique_ptr<tShipCommand> WithCode(tOrder order, uint32_t code)
{
    // Only the code changes; the object's class stays, which is the mismatch OrderFault has to
    // catch.
    order.fCommand = code;
    return std::make_unique<tOrder>(order);
}

TEST_F(ShipOrdersTest, OrdersThatAreNotWellFormedAreDroppedAndTraced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The bad point sits at index 1, so a patrol with count 3 reaches it and one with count 1 does
    // not.
    std::array<tVector3, 3> points{tVector3(0, 0, 0), tVector3(1, nan, 0), tVector3(2, 0, 0)};
    struct tCase {
        const char* fName;
        std::function<std::unique_ptr<tShipCommand>()> fMake;
    };
    // The values sit close to the limits where that matters: 16384 is one past the highest id
    // taken, 16383, and -2 is just below the -1 that means none. In the last case the halt's flag
    // and class agree, so it is the cast to the kill style that refuses it.
    const tCase cases[] = {
        {"patrol point", [&] { return std::make_unique<tCommandHelmPatrol>(10, 20.0f, 3, points.data()); }},
        {"patrol range", [&] { return std::make_unique<tCommandHelmPatrol>(10, inf, 0, nullptr); }},
        {"destination", [&] { return std::make_unique<tCommandDestination>(tVector3(inf, 0, 0), 0, 10); }},
        {"defend alert", [&] { return std::make_unique<tCommandHelmDefendEntity>(3, 4, nan, 10.0f); }},
        {"defend leash", [&] { return std::make_unique<tCommandHelmDefendEntity>(3, 4, 10.0f, -inf); }},
        {"defend id", [] { return std::make_unique<tCommandHelmDefendEntity>(3, 16384, -1.0f, -1.0f); }},
        {"move point", [&] { return std::make_unique<tCommandHelmMoveObject>(3, 4, tVector3(0, 0, nan)); }},
        {"move id", [] { return std::make_unique<tCommandHelmMoveObject>(3, -2, tVector3(0, 0, 0)); }},
        {"follow id", [] { return std::make_unique<tCommandHelmFollowEntity>(20000, 3); }},
        {"probe id", [] { return std::make_unique<tCommandHelmFireProbe>(3, -7); }},
        {"overrun id", [] { return std::make_unique<tCommandTacticOverrun>(16384, 3); }},
        {"snipe id", [] { return std::make_unique<tCommandTacticSnipe>(1 << 30, 3); }},
        {"till dead id", [] { return std::make_unique<tCommandAttackTillDead>(-100, 3); }},
        {"fire at id", [] { return std::make_unique<tCommandWeaponsFireAtTarget>(99999, 3); }},
        {"unknown code", [] { return WithCode(tCommandHalt(3), 99); }},
        {"code of another class", [] { return WithCode(tCommandHalt(3), kCommandHelmPatrol); }},
        {"action code on a command", [] { return WithCode(tCommandHalt(3), kCommandCombatStyleKill); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        const std::size_t traces = fHandler.fTraces.size();
        EXPECT_FALSE(fOrders.Add(*c.fMake()));
        EXPECT_EQ(fOrders.QueuedCount(), 0u);
        // Asserted, not just expected, because back() below needs at least one line to be there.
        ASSERT_EQ(fHandler.fTraces.size(), traces + 1);
        EXPECT_NE(fHandler.fTraces.back().find("dropped"), std::string::npos);
    }
    fOrders.Process();
    EXPECT_EQ(fOrders.Current(), nullptr);
    EXPECT_TRUE(fHandler.fStarted.empty());

    // Points past the count are never read, and -1 or any id of the table is taken.
    EXPECT_TRUE(fOrders.Add(tCommandHelmPatrol(10, 20.0f, 1, points.data())));
    EXPECT_TRUE(fOrders.Add(tCommandTacticOverrun(-1, 3)));
    EXPECT_TRUE(fOrders.Add(tCommandAttackTillDead(16383, 3)));
    EXPECT_TRUE(fOrders.Add(tCommandHelmDefendEntity(3, 0, -1.0f, -1.0f)));
    EXPECT_EQ(fOrders.QueuedCount(), 4u);
    // Still one line per refused case: the four orders taken above added no trace.
    EXPECT_EQ(fHandler.fTraces.size(), std::size(cases));
}

}  // namespace
