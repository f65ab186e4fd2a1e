// Operations, their pump, and the timer and socket threads.
#include "common/Log/LogTestSupport.h"
#include "online/WONAPI/AsyncOpContainer.h"
#include "online/WONAPI/SocketThread.h"
#include "online/WONAPI/Tick.h"
#include "online/WONAPI/TimerThread.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/testing/OnlineTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace WONAPI {
namespace {

using nOnlineTest::AsCompletion;
using nOnlineTest::MakeCounting;

// Stays pending after its start; counts its starts.
class PendingOp : public AsyncOp {
public:
    // Atomic because the pump thread may count a start while the test's thread reads it.
    std::atomic<int> fStarts{0};

protected:
    void RunHook() override { ++fStarts; }
};

// Finishes inside its own start.
class SelfFinishingOp : public AsyncOp {
protected:
    void RunHook() override { Finish(WS_Success); }
};

class Parent : public AsyncOpWithTracker {
public:
    std::atomic<int> fChildEnds{0};

protected:
    bool ChildOpCompleted(const AsyncOpPtr&, uint32_t) override
    {
        ++fChildEnds;
        return true;
    }
};

// Every case runs against a core with its threads and against one the test pumps.
class Operations : public testing::TestWithParam<bool> {
protected:
    // One parameter sets both switches of the core: true gives it its threads, false leaves the
    // pumping to the helpers that are passed Core().
    void SetUp() override { fCore = std::make_unique<WONAPICore>(GetParam(), GetParam()); }
    void TearDown() override { fCore.reset(); }
    WONAPICore* Core() { return fCore.get(); }

    std::unique_ptr<WONAPICore> fCore;
};

TEST_P(Operations, ZeroTimeOutEndsAPendingStartOnThePump)
{
    SmartPtr<PendingOp> op(new PendingOp);
    auto counting = MakeCounting();
    op->SetCompletion(AsCompletion(counting));
    // The pump thread may have ended it by the time Run answers.
    const WONStatus ran = op->RunAsync(0);
    EXPECT_TRUE(ran == WS_Pending || ran == WS_TimedOut) << ran;
    ASSERT_TRUE(counting->WaitForCount(1, Core()));
    EXPECT_EQ(counting->Statuses()[0], WS_TimedOut);
    // The hook runs even with a time-out of zero, because StartAsync looks at the time-out only
    // after calling it.
    EXPECT_EQ(op->fStarts.load(), 1);
    // With threads the completion must come on some other thread, so this one is seen 0 times;
    // pumped by the test it must come on this one.
    EXPECT_EQ(counting->Threads().count(std::this_thread::get_id()), GetParam() ? 0u : 1u);
}

TEST_P(Operations, InfiniteTimeOutArmsNothing)
{
    SmartPtr<PendingOp> op(new PendingOp);
    auto counting = MakeCounting();
    op->SetCompletion(AsCompletion(counting));
    op->RunAsync(OP_TIMEOUT_INFINITE);
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] { return op->fStarts.load() == 1; }, Core()));
    // StartAsync makes no TimeoutOp for an infinite time-out, so neither timer queue may hold an
    // entry.
    EXPECT_EQ(Core()->GetTimerThread()->FirstQueueSize() + Core()->GetTimerThread()->SecondQueueSize(), 0u);
    EXPECT_TRUE(op->IsPending());
    op->Finish(WS_Success);
    ASSERT_TRUE(counting->WaitForCount(1, Core()));
    EXPECT_EQ(counting->Statuses()[0], WS_Success);
}

TEST_P(Operations, AFiniteTimeOutFinishesWithTimedOutAndLeavesTheTimer)
{
    SmartPtr<PendingOp> op(new PendingOp);
    auto counting = MakeCounting();
    op->SetCompletion(AsCompletion(counting));
    op->RunAsync(30);
    ASSERT_TRUE(counting->WaitForCount(1, Core()));
    EXPECT_EQ(counting->Statuses()[0], WS_TimedOut);
    EXPECT_EQ(Core()->GetTimerThread()->FirstQueueSize(), 0u);
}

TEST_P(Operations, FinishingInItsOwnStartIsDeliveredOnce)
{
    SmartPtr<SelfFinishingOp> op(new SelfFinishingOp);
    auto counting = MakeCounting();
    op->SetCompletion(AsCompletion(counting));
    op->RunAsync(1000);
    ASSERT_TRUE(counting->WaitForCount(1, Core()));
    ASSERT_TRUE(nOnlineTest::WaitUntil([] { return GetOpContainer()->QueuedCount() == 0; }, Core()));
    // One more stretch of pumping gives a wrongly queued second delivery the chance to show up in
    // the count.
    Pump(Core(), 20);
    EXPECT_EQ(counting->Count(), 1u);
    EXPECT_EQ(op->GetStatus(), WS_Success);
    EXPECT_FALSE(op->IsAwaitingCompletion());
}

TEST_P(Operations, TheFirstFinishWinsAndRunWaitsForTheDelivery)
{
    SmartPtr<PendingOp> op(new PendingOp);
    auto counting = MakeCounting();
    op->SetCompletion(AsCompletion(counting));
    op->RunAsync();
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] { return op->fStarts.load() == 1; }, Core()));
    op->Finish(10054);
    // Finds the run already finished, or even delivered, and returns without touching the status.
    op->Finish(WS_Success);
    EXPECT_EQ(op->GetStatus(), 10054);
    // Only without threads is it certain that nobody has delivered yet; a pump thread might
    // already have done so, and Run would then start a new run.
    if (!GetParam()) {
        // Not pumped yet: the delivery is outstanding.
        EXPECT_EQ(op->Run(OP_MODE_ASYNC, 0), WS_AwaitingCompletion);
        EXPECT_EQ(op->GetStatus(), 10054);
    }
    ASSERT_TRUE(counting->WaitForCount(1, Core()));
    EXPECT_EQ(counting->Statuses()[0], 10054);
    // After delivery a fresh run starts.
    const WONStatus rerun = op->RunAsync(0);
    EXPECT_TRUE(rerun == WS_Pending || rerun == WS_TimedOut) << rerun;
    ASSERT_TRUE(counting->WaitForCount(2, Core()));
    EXPECT_EQ(counting->Statuses()[1], WS_TimedOut);
    // Two starts show that the refused Run above did not reach the hook.
    EXPECT_EQ(op->fStarts.load(), 2);
    // A kill after a delivered run changes nothing.
    op->Kill();
    // The run is delivered and its number is not 0, so Finish leaves the status as it was.
    EXPECT_EQ(op->GetStatus(), WS_TimedOut);
}

TEST_P(Operations, ATrackerParentKillsItsPendingChild)
{
    SmartPtr<Parent> parent(new Parent);
    SmartPtr<PendingOp> child(new PendingOp);
    auto parentEnd = MakeCounting();
    auto childEnd = MakeCounting();
    parent->SetCompletion(AsCompletion(parentEnd));
    parent->RunAsync();
    // Tracked while the parent is pending, so that the parent's delivery finds the child: Finish
    // leads to Deliver, CleanupHook and KillAllTracked, which kills it.
    parent->Track(AsyncOpPtr(child), 1);
    child->RunAsync();
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] { return child->fStarts.load() == 1; }, Core()));
    parent->Finish(WS_Success);
    ASSERT_TRUE(parentEnd->WaitForCount(1, Core()));
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] { return !child->IsPending(); }, Core()));
    EXPECT_EQ(child->GetStatus(), WS_Killed);
    // The child's own delivery must also have its turn before the zero below means anything. Its
    // callback finds the child no longer tracked, so ChildOpCompleted stays uncalled.
    Pump(Core(), 20);
    EXPECT_EQ(parent->fChildEnds.load(), 0);
    EXPECT_EQ(parent->TrackedCount(), 0u);
}

TEST_P(Operations, ShutdownKillsWhatIsQueuedOnTheShuttingThread)
{
    SmartPtr<PendingOp> op(new PendingOp);
    auto counting = MakeCounting();
    op->SetCompletion(AsCompletion(counting));
    // The time-out is far longer than the test, so only the end of the core can finish the
    // operation.
    op->RunAsync(60000);
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] { return op->fStarts.load() == 1; }, Core()));
    fCore.reset();
    // Checked without waiting: the core's destruction must have delivered the completion, and on
    // this thread, by the time it returns.
    ASSERT_EQ(counting->Count(), 1u);
    EXPECT_EQ(counting->Statuses()[0], WS_Killed);
    EXPECT_EQ(counting->Threads().count(std::this_thread::get_id()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Core, Operations, testing::Values(true, false), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "WithThreads" : "PumpedByTest";
});

TEST(OperationQueue, DestroyingItDeliversKilledToAPendingOperation)
{
    auto container = std::make_unique<AsyncOpContainer>();
    SetOpContainer(container.get());
    SmartPtr<PendingOp> op(new PendingOp);
    auto counting = MakeCounting();
    op->SetCompletion(AsCompletion(counting));
    op->RunAsync();
    // The single entry is the start, which nobody pumps.
    EXPECT_EQ(container->QueuedCount(), 1u);
    // The container is still registered here, so the kill queues a delivery into the queue being
    // emptied. The count of 1 below shows that this extra entry delivers nothing more.
    container.reset();
    SetOpContainer(nullptr);
    ASSERT_EQ(counting->Count(), 1u);
    EXPECT_EQ(counting->Statuses()[0], WS_Killed);
    // The kill came before the start, so the hook was not called.
    EXPECT_EQ(op->fStarts.load(), 0);
}

TEST(OperationQueue, FourThreadsFinishingWhileThePumpRunsDeliverEachOnce)
{
    WONAPICore core(true, true);
    constexpr int kPerThread = 2500;
    constexpr int kThreads = 4;
    auto counting = MakeCounting();
    // Holding every operation to the end keeps their addresses distinct, which the set of seen
    // pointers below relies on.
    std::vector<SmartPtr<PendingOp>> ops;
    for (int i = 0; i < kPerThread * kThreads; ++i) {
        ops.emplace_back(new PendingOp);
        ops.back()->SetCompletion(AsCompletion(counting));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own stretch, thread 1 for example the indexes 2500 to 4999, so
            // no two threads touch the same operation.
            for (int i = t * kPerThread; i < (t + 1) * kPerThread; ++i) {
                ops[static_cast<size_t>(i)]->RunAsync();
                // Races with the pump on purpose. If the finish comes before the start, the start
                // entry delivers and the finish's own entry finds nothing left; if it comes later,
                // its own entry delivers.
                ops[static_cast<size_t>(i)]->Finish(WS_Success);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(counting->WaitForCount(ops.size()));
    // Reaching the count is not enough, as a surplus entry could still wait in the queue and
    // deliver a second time.
    ASSERT_TRUE(nOnlineTest::WaitUntil([] { return GetOpContainer()->QueuedCount() == 0; }));
    Pump(nullptr, 0);
    EXPECT_EQ(counting->Count(), ops.size());
    std::set<AsyncOp*> seen;
    for (AsyncOp* op : counting->Ops())
        seen.insert(op);
    // 10000 completions from 10000 different operations mean that none was missed and none came
    // twice.
    EXPECT_EQ(seen.size(), ops.size());
}

std::atomic<uint32_t> gTick{0};
uint32_t FakeTick()
{
    return gTick.load();
}

TEST(Timers, AnOperationDueAfterTheWrapWaitsForIt)
{
    gTick = 0xFFFFFFFFu - 100;
    SetTickSource(&FakeTick);
    auto container = std::make_unique<AsyncOpContainer>();
    SetOpContainer(container.get());
    TimerThread timers;
    timers.SetLastTick(gTick);
    SmartPtr<PendingOp> op(new PendingOp);
    // The tick stands 100 below its highest value, so a delay of 300 ends beyond the wrap and the
    // operation belongs in the second queue.
    timers.AddTimerOp(AsyncOpPtr(op), 300);
    EXPECT_EQ(timers.FirstQueueSize(), 0u);
    EXPECT_EQ(timers.SecondQueueSize(), 1u);
    timers.PumpTimers();
    gTick = 0xFFFFFFFFu - 5;
    timers.PumpTimers();
    // Only 95 ticks have passed. A plain comparison with the small wrapped due time would already
    // have let the operation go.
    EXPECT_EQ(container->QueuedCount(), 0u);
    gTick = 150;  // wrapped; due at 200
    timers.PumpTimers();
    EXPECT_EQ(container->QueuedCount(), 0u);
    // Once the tick has wrapped, the operation moves to the first queue but is not yet due.
    EXPECT_EQ(timers.FirstQueueSize(), 1u);
    gTick = 200;
    timers.PumpTimers();
    EXPECT_EQ(container->QueuedCount(), 1u);
    // The timer only queued the operation's start; its hook runs when the container is pumped.
    container->Pump(0);
    EXPECT_EQ(op->fStarts.load(), 1);
    container.reset();
    SetOpContainer(nullptr);
}

TEST(Timers, WithAnEmptyFirstQueueTheWaitRunsPastTheWrap)
{
    TimerThread timers;
    for (const uint32_t last : {1000u, 0xFFFFFF00u, 123456789u}) {
        timers.SetLastTick(last);
        // For a last tick of 0xFFFFFF00 that is 255 ticks to the highest value plus 10, so 265.
        EXPECT_EQ(timers.GetWaitTime(), (0xFFFFFFFFu - last) + 10);
    }
}

TEST(Timers, WithoutATimerThreadATimeOutIsKilled)
{
    auto container = std::make_unique<AsyncOpContainer>();
    SetOpContainer(container.get());
    SmartPtr<PendingOp> op(new PendingOp);
    AddTimerOp(AsyncOpPtr(op), 100);
    // The operation has never run, so Finish accepts the kill and queues the delivery. With nobody
    // pumping, it stays outstanding until the container is destroyed.
    EXPECT_TRUE(op->IsAwaitingCompletion());
    EXPECT_EQ(op->GetStatus(), WS_Killed);
    container.reset();
    SetOpContainer(nullptr);
}

TEST(Threads, AnEscapingExceptionEndsTheProcessAfterTheLogLine)
{
    tTestLogFile log;
    class Throwing : public Thread {
    protected:
        void ThreadRun() override { throw std::runtime_error("escapes"); }
    };
    // The exception ends the whole process, so it is thrown in a child. The sleep keeps the
    // child's own return of 0 from coming before the exit code of 1 that is expected.
    const nPlatform::tChildEnd end = nPlatform::RunInChild([] {
        Throwing thread;
        thread.Start();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    });
    EXPECT_TRUE(end.mExitedWith(1));
    EXPECT_NE(log.Contents().find("WONAPI::ThreadFunc unhandled exception, closing down"), std::string::npos);
}

}  // namespace
}  // namespace WONAPI
