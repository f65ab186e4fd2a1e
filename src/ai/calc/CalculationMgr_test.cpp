#include "ai/calc/CalculationMgr.h"

#include "ai/calc/CalcTestSupport.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <cmath>
#include <exception>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nAI::tAICalculation;
using nAI::tCalculationData;
using nAI::tCalculationMgr;
using nAITest::CalcFixture;
using nAITest::tScriptCalc;
using nAITest::tScriptData;

struct tDelivery {
    int8_t fSlot;
    int32_t fFinal, fSuccess;
    const tCalculationData* fResult;
};

void Record(void* context, int8_t slot, int32_t final, int32_t success, tCalculationData* result)
{
    static_cast<std::vector<tDelivery>*>(context)->push_back({slot, final, success, result});
}

// Counts its destruction, and whether an exception unwound it.
struct tGuard {
    int* fDestroyed;
    int* fUnwound;
    ~tGuard()
    {
        ++*fDestroyed;
        if (std::uncaught_exceptions() > 0)
            ++*fUnwound;
    }
};

class tResultData : public tCalculationData {
public:
    explicit tResultData(int value) : tCalculationData(9), fValue(value) {}
    int fValue;
};

// A body that yields for ever.
void YieldForever(tScriptCalc& calc)
{
    for (;;)
        calc.Yield();
}

TEST(AICalculation, PriorityGivesTheTimeFactor)
{
    struct tCase {
        uint32_t fPriority;
        float fFactor;
    };
    const tCase cases[] = {{0, 2.0f}, {1, 1.0f}, {2, 0.5f}, {3, 0.1f}};
    for (const tCase& c : cases) {
        tScriptCalc calc(0, {}, {});
        EXPECT_FLOAT_EQ(calc.GetTimeFactor(), 0.5f);
        EXPECT_EQ(calc.GetPriority(), 2u);
        calc.SetPriority(c.fPriority);
        EXPECT_FLOAT_EQ(calc.GetTimeFactor(), c.fFactor) << c.fPriority;
        // Any other priority is stored and keeps the factor.
        calc.SetPriority(7);
        EXPECT_EQ(calc.GetPriority(), 7u);
        EXPECT_FLOAT_EQ(calc.GetTimeFactor(), c.fFactor) << c.fPriority;
    }
}

// What the calculations' bodies touch lives in the fixture: the bodies run once more
// when TearDown stops them, after the test's locals are gone.
class CalcStateFixture : public CalcFixture {
protected:
    std::vector<double> checkpoints, nextYields;
    int destroyed = 0, unwound = 0, steps = 0, turns = 0;
    bool posted = false;
    // A body that spends 0.1 ms between its checkpoints, for ever.
    tScriptCalc::tBody Spinner()
    {
        return [this](tScriptCalc& calc) {
            for (;;) {
                calc.Yield();
                fClock.fTime += 100.0;
            }
        };
    }
};

struct tSliceCase {
    uint32_t fPriority;
    double fAllowance;  // microseconds after 10 ms away
};

class CalculationSlices : public CalcStateFixture, public ::testing::WithParamInterface<tSliceCase> {};

// Each step of the calculation takes 1 ms of the clock. After 10 ms away it keeps
// control at every checkpoint up to its allowance, and rests at the first beyond.
TEST_P(CalculationSlices, AwayTimesTheFactor)
{
    const double allowance = GetParam().fAllowance;
    tScriptData data([&](tScriptCalc& calc) {
        for (;;) {
            checkpoints.push_back(fClock.fTime);
            calc.Yield();
            nextYields.push_back(calc.GetNextYieldTime());
            fClock.fTime += 1000.0;
        }
    });
    std::vector<tDelivery> delivered;
    const int8_t slot = fCalcs.StartCalculation(GetParam().fPriority, data, &delivered, &Record);
    ASSERT_EQ(slot, 0);
    // The coroutine's first turn only launches it; the next one reaches the first
    // checkpoint, which always rests.
    for (int turn = 0; turn < 10 && checkpoints.empty(); ++turn)
        Away(10000.0);
    ASSERT_EQ(checkpoints.size(), 1u);
    ASSERT_TRUE(nextYields.empty());
    const double resumed = fClock.fTime + 10000.0;
    Away(10000.0);
    ASSERT_GE(nextYields.size(), 2u);
    // The first rest after coming back: the first checkpoint that set a new yield time,
    // or the one it still rests at (the coroutine may be due again at once).
    // (The factor is a float: 0.1 of 10 ms is not exactly 1 ms.)
    auto unchanged = [&](double next) { return std::fabs(next - (resumed + allowance)) < 0.01; };
    EXPECT_TRUE(unchanged(nextYields[0])) << nextYields[0] - resumed;
    size_t rest = 1;
    while (rest < nextYields.size() && unchanged(nextYields[rest]))
        ++rest;
    ASSERT_LT(rest, checkpoints.size());
    EXPECT_EQ(checkpoints[rest] - resumed, allowance + 1000.0);
    EXPECT_EQ(checkpoints[rest - 1] - resumed, allowance);
}

INSTANTIATE_TEST_SUITE_P(Priorities, CalculationSlices,
                         ::testing::Values(tSliceCase{0, 20000.0}, tSliceCase{1, 10000.0}, tSliceCase{2, 5000.0},
                                           tSliceCase{3, 1000.0}));

using CalculationMgrTest = CalcStateFixture;

TEST_F(CalculationMgrTest, ASixthStartIsRefused)
{
    tScriptData data(Spinner());
    std::vector<tDelivery> delivered;
    for (int8_t expected = 0; expected < tCalculationMgr::kSlots; ++expected)
        EXPECT_EQ(fCalcs.StartCalculation(1, data, &delivered, &Record), expected);
    EXPECT_EQ(fCalcs.StartCalculation(1, data, &delivered, &Record), -1);
    EXPECT_EQ(fCalcs.RunningCount(), 5);
    fCalcs.StopAll();
    EXPECT_EQ(fCalcs.RunningCount(), 0);
    for (int8_t slot = 0; slot < tCalculationMgr::kSlots; ++slot)
        EXPECT_EQ(fCalcs.GetCalculation(slot), nullptr);
    // The slots are free again.
    EXPECT_EQ(fCalcs.StartCalculation(1, data, &delivered, &Record), 0);
}

TEST_F(CalculationMgrTest, NineWaitingRefuseAPostUntilTheNextDispatch)
{
    tScriptData data(Spinner());
    std::vector<tDelivery> delivered;
    const int8_t slot = fCalcs.StartCalculation(1, data, &delivered, &Record);
    for (int i = 0; i < tCalculationMgr::kMaxPending; ++i)
        EXPECT_TRUE(fCalcs.PostResult(slot, 0, 1, nullptr)) << i;
    EXPECT_FALSE(fCalcs.PostResult(slot, 0, 1, nullptr));
    EXPECT_EQ(fCalcs.PendingCount(), 9);
    fCalcs.DispatchResults();
    EXPECT_EQ(delivered.size(), 9u);
    EXPECT_EQ(fCalcs.PendingCount(), 0);
    EXPECT_TRUE(fCalcs.PostResult(slot, 0, 1, nullptr));
}

// A calculation whose post is refused yields and posts after the next dispatch.
TEST_F(CalculationMgrTest, ARefusedFinalPostIsRetried)
{
    // The clock runs while the calculation waits.
    fClock.fStep = 1.0;
    tScriptData data({}, [&](tScriptCalc& calc) {
        calc.PostFinal(std::make_unique<tResultData>(42), 1);
        posted = true;
    });
    std::vector<tDelivery> delivered;
    const int8_t slot = fCalcs.StartCalculation(0, data, &delivered, &Record);
    for (int i = 0; i < tCalculationMgr::kMaxPending; ++i)
        ASSERT_TRUE(fCalcs.PostResult(slot, 0, 1, nullptr));
    for (int turn = 0; turn < 10; ++turn)
        Away(10000.0);
    EXPECT_FALSE(posted);
    fCalcs.DispatchResults();
    ASSERT_EQ(delivered.size(), 9u);
    for (int turn = 0; turn < 10 && !posted; ++turn)
        Away(10000.0);
    ASSERT_TRUE(posted);
    fCalcs.DispatchResults();
    ASSERT_EQ(delivered.size(), 10u);
    const tDelivery& last = delivered.back();
    EXPECT_EQ(last.fSlot, slot);
    EXPECT_EQ(last.fFinal, 1);
    EXPECT_EQ(last.fSuccess, 1);
    ASSERT_NE(last.fResult, nullptr);
    EXPECT_EQ(static_cast<const tResultData*>(last.fResult)->fValue, 42);
    // The final result ended the calculation; its result stays kept.
    EXPECT_EQ(fCalcs.GetCalculation(slot), nullptr);
    EXPECT_EQ(fCalcs.RunningCount(), 0);
    tCalculationData* kept = fCalcs.TakeResult(slot);
    EXPECT_EQ(kept, last.fResult);
    EXPECT_EQ(fCalcs.TakeResult(slot), nullptr);
    fCalcs.ReleaseResult(slot, kept);
    EXPECT_EQ(kept, nullptr);
    EXPECT_NE(fCalcs.TakeResult(slot), nullptr);
}

TEST_F(CalculationMgrTest, StoppingFreeSlotsFinalZeroAndDroppedResults)
{
    tScriptData data(Spinner());
    std::vector<tDelivery> delivered;
    const int8_t first = fCalcs.StartCalculation(1, data, &delivered, &Record);
    const int8_t second = fCalcs.StartCalculation(1, data, &delivered, &Record);
    tAICalculation* firstCalc = fCalcs.GetCalculation(first);
    // A free slot, and slots outside the table.
    for (int8_t slot : {int8_t{3}, int8_t{-1}, int8_t{5}})
        fCalcs.StopCalculation(slot);
    EXPECT_EQ(fCalcs.RunningCount(), 2);
    EXPECT_EQ(fCalcs.GetCalculation(first), firstCalc);
    // Final 0: delivered, the calculation stays.
    EXPECT_TRUE(fCalcs.PostResult(first, 0, 1, new tResultData(1)));
    // A result of a slot stopped before the dispatch is dropped.
    EXPECT_TRUE(fCalcs.PostResult(second, 1, 1, new tResultData(2)));
    fCalcs.StopCalculation(second);
    EXPECT_EQ(fCalcs.RunningCount(), 1);
    fCalcs.DispatchResults();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].fSlot, first);
    EXPECT_EQ(delivered[0].fFinal, 0);
    EXPECT_EQ(fCalcs.GetCalculation(first), firstCalc);
    EXPECT_EQ(fCalcs.RunningCount(), 1);
}

// A second result of a slot while the first still waits is refused, so the waiting one
// is not deleted under its entry; it posts after the dispatch.
TEST_F(CalculationMgrTest, AWaitingResultIsNotReplaced)
{
    tScriptData data(Spinner());
    std::vector<tDelivery> delivered;
    const int8_t slot = fCalcs.StartCalculation(1, data, &delivered, &Record);
    auto* firstResult = new tResultData(1);
    EXPECT_TRUE(fCalcs.PostResult(slot, 0, 1, firstResult));
    auto second = std::make_unique<tResultData>(2);
    EXPECT_FALSE(fCalcs.PostResult(slot, 0, 1, second.get()));
    fCalcs.DispatchResults();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(static_cast<const tResultData*>(delivered[0].fResult)->fValue, 1);
    EXPECT_TRUE(fCalcs.PostResult(slot, 0, 1, second.release()));
    fCalcs.DispatchResults();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(static_cast<const tResultData*>(delivered[1].fResult)->fValue, 2);
}

// Stopping a calculation that waits at a checkpoint ends it there: the abort throws out
// of the checkpoint and its stack unwinds.
TEST_F(CalculationMgrTest, StopEndsAtTheCheckpointWithTheStackUnwound)
{
    tScriptData data([&](tScriptCalc& calc) {
        tGuard guard{&destroyed, &unwound};
        for (;;) {
            calc.Yield();
            ++steps;
            fClock.fTime += 1000.0;
        }
    });
    std::vector<tDelivery> delivered;
    const int8_t slot = fCalcs.StartCalculation(0, data, &delivered, &Record);
    for (int turn = 0; turn < 10 && steps < 3; ++turn)
        Away(10000.0);
    ASSERT_GE(steps, 3);
    const int before = steps;
    fCalcs.StopCalculation(slot);
    // It came back from its rest and ended at its next checkpoint.
    EXPECT_EQ(steps, before + 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(unwound, 1);
    EXPECT_EQ(fCalcs.GetCalculation(slot), nullptr);
    EXPECT_EQ(fCalcs.RunningCount(), 0);
    // Nothing of it runs any more.
    for (int turn = 0; turn < 5; ++turn)
        Away(10000.0);
    EXPECT_EQ(steps, before + 1);
}

// One that never reaches a checkpoint has its coroutine ended and deleted: the stack
// unwinds where it waits.
TEST_F(CalculationMgrTest, StopKillsOneWithoutACheckpointAndUnwindsIt)
{
    tScriptData data([&](tScriptCalc&) {
        tGuard guard{&destroyed, &unwound};
        for (;;) {
            ++turns;
            fCoop.mRest();
        }
    });
    std::vector<tDelivery> delivered;
    const int8_t slot = fCalcs.StartCalculation(0, data, &delivered, &Record);
    for (int turn = 0; turn < 10 && turns == 0; ++turn)
        Away(10000.0);
    ASSERT_GT(turns, 0);
    fCalcs.StopCalculation(slot);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(unwound, 1);
    EXPECT_EQ(fCalcs.GetCalculation(slot), nullptr);
    EXPECT_EQ(fCoop.mFindByClient(nullptr), fCoop.mGetMainThread());
    EXPECT_EQ(fCoop.mRunningList().size(), 1u);
    EXPECT_TRUE(fCoop.mEndedList().empty());
}

TEST_F(CalculationMgrTest, StopAllEmptiesEverySlotAndItsResult)
{
    tScriptData data([&](tScriptCalc& calc) {
        tGuard guard{&destroyed, &unwound};
        Spinner()(calc);
    });
    std::vector<tDelivery> delivered;
    for (int i = 0; i < 3; ++i)
        fCalcs.StartCalculation(3, data, &delivered, &Record);
    EXPECT_TRUE(fCalcs.PostResult(1, 0, 1, new tResultData(5)));
    for (int turn = 0; turn < 10; ++turn)
        Away(10000.0);
    ASSERT_NE(fCalcs.GetCalculation(0)->GetNextYieldTime(), 0.0);
    fCalcs.StopAll();
    EXPECT_EQ(fCalcs.RunningCount(), 0);
    EXPECT_EQ(fCalcs.TakeResult(1), nullptr);
    for (int8_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(fCalcs.GetCalculation(slot), nullptr);
    // Every calculation that had entered its body unwound it.
    EXPECT_GE(destroyed, 1);
    EXPECT_EQ(destroyed, unwound);
    EXPECT_EQ(fCoop.mRunningList().size(), 1u);
    EXPECT_TRUE(fCoop.mEndedList().empty());
    fCalcs.DispatchResults();
    EXPECT_TRUE(delivered.empty());
}

// A calculation started for an entity tells its results as message 41, queued for the
// local player only.
TEST_F(CalculationMgrTest, EntityResultsAreQueuedLocallyAsMessage41)
{
    struct tListener : nEntityTest::tProbeEntity {
        using tProbeEntity::tProbeEntity;
        void HandleMessage(const tNetMsg_Header& header, std::span<const uint8_t> data) override
        {
            tNetMsg_kAICalculation message;
            if (header.mId() == tNetMsgId::kAICalculation &&
                tNetMsg::mStreamIn(message, data.data(), data.size()) != kNetStreamRefused)
                fHeard.push_back(message);
        }
        std::vector<tNetMsg_kAICalculation> fHeard;
    };
    nEntityTest::tWorld world;
    ASSERT_TRUE(world.fManager.SetPlayer(3));
    auto* listener = new tListener(5);
    ASSERT_TRUE(world.fManager.AddEntity(listener));
    tScriptData data(Spinner());
    fCalcs.StartCalculationForEntity(1, data, world.fManager, 5);
    const int8_t slot = fCalcs.StartCalculationForEntity(1, data, world.fManager, 5);
    ASSERT_EQ(slot, 1);
    EXPECT_TRUE(fCalcs.PostResult(slot, 0, 1, nullptr));
    EXPECT_TRUE(fCalcs.PostResult(slot, 1, 0, nullptr));
    fCalcs.DispatchResults();
    ASSERT_EQ(world.fNet.fQueuedToPlayer.size(), 2u);
    for (const auto& queued : world.fNet.fQueuedToPlayer) {
        EXPECT_EQ(queued.fPlayer, 3);
        EXPECT_EQ(queued.fId, tNetMsgId::kAICalculation);
        EXPECT_EQ(queued.fTarget, 5);
    }
    EXPECT_EQ(world.fNet.fQueued.size(), 2u);
    ASSERT_EQ(listener->fHeard.size(), 2u);
    EXPECT_EQ(listener->fHeard[0].fKind, 1);
    EXPECT_EQ(listener->fHeard[0].fWord1, 0);
    EXPECT_EQ(listener->fHeard[0].fWord2, 1);
    EXPECT_EQ(listener->fHeard[1].fWord1, 1);
    EXPECT_EQ(listener->fHeard[1].fWord2, 0);
    // The final one ended the calculation.
    EXPECT_EQ(fCalcs.GetCalculation(slot), nullptr);
    EXPECT_NE(fCalcs.GetCalculation(0), nullptr);
}

// Without a cooperative-thread part nothing can run: the start is refused.
TEST(CalculationMgrNoCoop, StartIsRefusedWithoutCoroutines)
{
    tPart::tRegistrySandbox sandbox;
    tCalculationMgr calcs;
    tScriptData data(&YieldForever);
    std::vector<tDelivery> delivered;
    EXPECT_EQ(calcs.StartCalculation(0, data, &delivered, &Record), -1);
    EXPECT_EQ(calcs.RunningCount(), 0);
}

}  // namespace
