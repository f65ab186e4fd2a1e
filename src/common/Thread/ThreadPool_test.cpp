#include "common/Thread/ThreadPool.h"

#include "common/Debug/Exception.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "common/Thread/Optex.h"
#include "common/Thread/ThreadId.h"
#include "common/Thread/ThreadTestSupport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nTestWork;

// The pool's clock in the tests that set it: microseconds the test (or an item) adds.
std::atomic<int64_t> gMicros{0};
int64_t TestMicros()
{
    return gMicros.load();
}

class ThreadPoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        nCommon::ResetProcessSwitches();
        gMicros = 0;
    }
    void TearDown() override
    {
        // The test's items are gone by now: what is left queued is dropped.
        fPool.RunQueued(false);
        fPool.Start();
        fPool.Shutdown(5000);
        nCommon::ResetProcessSwitches();
    }

    // A single-threaded pool on the test clock.
    void SingleThreaded()
    {
        fPool.SetMaxThreadCount(1);
        fPool.SetClockSource(&TestMicros);
    }

    tThreadPool fPool;
};

TEST_F(ThreadPoolTest, SingleThreadedRunsItemsOnlyInPumpRunQueuedOrShutdownInOrder)
{
    SingleThreaded();
    tItem item;
    for (int32_t i = 1; i <= 3; ++i)
        fPool.Queue(&item, i);
    EXPECT_EQ(fPool.ThreadCount(), 0u);
    EXPECT_EQ(fPool.QueuedCount(), 3u);
    EXPECT_EQ(item.Count(), 0u);

    fPool.Pump();
    EXPECT_EQ(item.fArguments, (std::vector<int32_t>{1, 2, 3}));

    fPool.Queue(&item, 4);
    fPool.Queue(&item, 5);
    fPool.RunQueued(true);
    fPool.Queue(&item, 6);
    fPool.RunQueued(false);  // discarded
    EXPECT_EQ(fPool.QueuedCount(), 0u);
    fPool.Queue(&item, 7);
    fPool.Shutdown(1);
    EXPECT_EQ(item.fArguments, (std::vector<int32_t>{1, 2, 3, 4, 5, 7}));
    for (uint32_t id : item.fThreadIds)
        EXPECT_EQ(id, nThreadId::Current());
    EXPECT_EQ(fPool.ThreadCount(), 0u);
}

TEST_F(ThreadPoolTest, ItemsMayQueueMoreWorkFromInsideThePump)
{
    SingleThreaded();
    tItem second;
    tItem first([&](int32_t) { fPool.Queue(&second, 2); });
    fPool.Queue(&first, 1);
    fPool.Pump();
    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(second.Count(), 1u);
}

TEST_F(ThreadPoolTest, QueueOverTheLimitIsDrainedAtOnceAndTheNextPumpIsDue)
{
    SingleThreaded();
    // Each item takes 1 ms of the clock: far beyond the 10 ms block.
    tItem item([](int32_t) { gMicros += 1000; });
    for (int32_t i = 0; i < 76; ++i)
        fPool.Queue(&item, i);
    fPool.Pump();
    EXPECT_EQ(item.Count(), 76u);
    fPool.Queue(&item, 76);
    fPool.Pump();  // the clock has not moved since: no rest after a drain
    EXPECT_EQ(item.Count(), 77u);
}

TEST_F(ThreadPoolTest, AtTheLimitTheBlockBudgetApplies)
{
    SingleThreaded();
    tItem item([](int32_t) { gMicros += 1000; });
    for (int32_t i = 0; i < 75; ++i)
        fPool.Queue(&item, i);
    fPool.Pump();
    EXPECT_EQ(item.Count(), 10u);  // 10 ms of a 10000 µs block
    EXPECT_EQ(fPool.QueuedCount(), 65u);
}

struct tRestCase {
    uint32_t fUsed;  // microseconds the pump's item takes
    float fMultiple;
    uint32_t fRest;  // microseconds until the next pump runs
};

void PrintTo(const tRestCase& c, std::ostream* out)
{
    *out << c.fUsed << " us used x " << c.fMultiple << " -> rest " << c.fRest << " us";
}

// "Used3000usTimes2_0": stable and unique for the table below.
std::string RestCaseName(const testing::TestParamInfo<tRestCase>& info)
{
    std::string multiple = std::to_string(info.param.fMultiple);
    multiple.erase(multiple.find_last_not_of('0') + 1);
    if (multiple.back() == '.')
        multiple += '0';
    for (char& c : multiple)
        c = c == '.' ? '_' : c;
    return "Used" + std::to_string(info.param.fUsed) + "usTimes" + multiple;
}

class ThreadPoolRestTest : public ThreadPoolTest, public testing::WithParamInterface<tRestCase> {};

TEST_P(ThreadPoolRestTest, NextPumpWaitsTheTimeUsedTimesTheMultiple)
{
    const tRestCase c = GetParam();
    SingleThreaded();
    fPool.SetBlockSize(2000000);
    fPool.SetDelayMultiple(c.fMultiple);
    EXPECT_FLOAT_EQ(fPool.GetDelayMultiple(), c.fMultiple);
    tItem item([&](int32_t) { gMicros += c.fUsed; });
    fPool.Queue(&item, 0);
    fPool.Pump();
    ASSERT_EQ(item.Count(), 1u);
    const int64_t end = gMicros.load();
    fPool.Queue(&item, 1);
    gMicros = end + c.fRest - 1;
    fPool.Pump();
    EXPECT_EQ(item.Count(), 1u) << "ran before its rest was over";
    gMicros = end + c.fRest;
    fPool.Pump();
    EXPECT_EQ(item.Count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Pool, ThreadPoolRestTest,
                         testing::Values(tRestCase{3000, 2.0f, 6000}, tRestCase{800000, 2.0f, 1000000},
                                         tRestCase{3000, 1.0f, 3000}, tRestCase{1000, 0.5f, 500}),
                         RestCaseName);

TEST_F(ThreadPoolTest, BlockSizeZeroRunsNothingButStillRests)
{
    SingleThreaded();
    fPool.SetBlockSize(0);
    EXPECT_EQ(fPool.GetBlockSize(), 0u);
    tItem item;
    fPool.Queue(&item, 0);
    fPool.Pump();
    gMicros += 5000;
    fPool.Pump();
    EXPECT_EQ(item.Count(), 0u);
    fPool.SetBlockSize(10000);
    fPool.Pump();
    EXPECT_EQ(item.Count(), 1u);
}

TEST_F(ThreadPoolTest, PausedPoolDoesNotPump)
{
    SingleThreaded();
    tItem item;
    fPool.Queue(&item, 0);
    fPool.Pause();
    fPool.Pump();
    EXPECT_EQ(item.Count(), 0u);
    fPool.Resume();
    fPool.Pump();
    EXPECT_EQ(item.Count(), 1u);
}

// The refusal of an item queued after a shutdown, as both modes give it.
void ExpectQueueRefused(tThreadPool& pool, tItem& item)
{
    try {
        pool.Queue(&item, 0);
        FAIL() << "no throw";
    } catch (const nException::tBaseException& error) {
        EXPECT_STREQ(error.what(), "Someone tried to Que a thread, after the ThreadPool had shutdown");
        EXPECT_STREQ(error.GetFile(), "Thread/ThreadPool");
        EXPECT_EQ(error.GetLine(), 314u);
    }
}

TEST_F(ThreadPoolTest, QueueAfterShutdownThrowsAndStartAllowsItAgain)
{
    SingleThreaded();
    fPool.Shutdown(1);
    tItem item;
    ExpectQueueRefused(fPool, item);
    EXPECT_EQ(fPool.QueuedCount(), 0u);
    fPool.Start();
    fPool.Queue(&item, 0);
    EXPECT_EQ(fPool.QueuedCount(), 1u);
}

TEST_F(ThreadPoolTest, UnlimitedQueueAfterShutdownThrowsAndStartAllowsItAgain)
{
    tItem item;
    fPool.Queue(&item, 0);
    ASSERT_TRUE(item.WaitFor(1));
    fPool.Shutdown(5000);
    ExpectQueueRefused(fPool, item);
    EXPECT_TRUE(fPool.AllThreadsStopped());
    EXPECT_EQ(item.Count(), 1u);
    fPool.Start();
    fPool.Queue(&item, 1);
    ASSERT_TRUE(item.WaitFor(2));
}

// A thread queues while the pool shuts down, into a pool with no worker yet and into one
// whose workers are asleep: every item that was not refused has run when the shutdown
// returns, whichever came first.
TEST_F(ThreadPoolTest, AnItemQueuedWhileThePoolShutsDownIsRefusedOrRunFirst)
{
    constexpr int kRounds = 200;
    constexpr int32_t kItems = 3;
    tItem item;
    std::size_t accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
        fPool.Start();
        if (round % 2 == 1) {
            // Workers there, asleep once they are back at the queue.
            fPool.Queue(&item, -1);
            ++accepted;
            ASSERT_TRUE(item.WaitFor(accepted));
            ASSERT_TRUE(WaitUntil([&] { return fPool.AllThreadsStopped(); }));
        }
        tGate go;
        std::size_t acceptedHere = 0;
        std::thread queuer([&] {
            go.Wait();
            for (int32_t i = 0; i < kItems; ++i) {
                try {
                    fPool.Queue(&item, i);
                    ++acceptedHere;
                } catch (const nException::tBaseException&) {
                }
            }
        });
        go.Open();
        fPool.Shutdown(30000);
        const std::size_t ranAtShutdown = item.Count();
        queuer.join();
        accepted += acceptedHere;
        ASSERT_EQ(ranAtShutdown, accepted) << "round " << round;
    }
}

TEST_F(ThreadPoolTest, NullItemIsReportedAndNotQueued)
{
    tTestLogFile log;
    SingleThreaded();
    fPool.Queue(nullptr, 0);
    EXPECT_EQ(fPool.QueuedCount(), 0u);
    fPool.SetMaxThreadCount(tThreadPool::kUnlimitedThreads);
    fPool.Queue(nullptr, 0);
    EXPECT_EQ(fPool.ThreadCount(), 0u);
    EXPECT_NE(log.Messages().find("workItem failed the validate"), std::string::npos) << log.Messages();
}

TEST_F(ThreadPoolTest, UnlimitedPoolGivesConcurrentItemsTheirOwnThreads)
{
    EXPECT_EQ(fPool.GetMaxThreadCount(), tThreadPool::kUnlimitedThreads);
    tGate gate;
    tItem blocked([&](int32_t) { gate.Wait(); });
    tItem second;
    fPool.Queue(&blocked, 1);
    fPool.Queue(&second, 2);
    ASSERT_TRUE(second.WaitFor(1));
    EXPECT_EQ(fPool.ThreadCount(), 2u);
    EXPECT_FALSE(fPool.AllThreadsStopped());
    gate.Open();
    ASSERT_TRUE(blocked.WaitFor(1));
    EXPECT_NE(blocked.fThreadIds[0], second.fThreadIds[0]);
    EXPECT_NE(blocked.fThreadIds[0], nThreadId::Current());
    EXPECT_NE(second.fThreadIds[0], nThreadId::Current());
    fPool.Shutdown(5000);
    EXPECT_TRUE(fPool.AllThreadsStopped());
}

// Items that wait for work queued after them: each later item runs while every earlier
// one is still busy, so none waits for another to end.
TEST_F(ThreadPoolTest, ItemQueuedWhileEveryWorkerIsBusyRunsAtOnce)
{
    constexpr int32_t kChain = 6;
    tGate gates[kChain + 1];
    tItem item([&](int32_t argument) {
        if (argument < kChain) {
            fPool.Queue(&item, argument + 1);
            gates[argument + 1].Wait();
        }
        gates[argument].Open();
    });
    fPool.Queue(&item, 0);
    gates[0].Wait();
    ASSERT_TRUE(item.WaitFor(kChain + 1));
    EXPECT_LE(fPool.ThreadCount(), static_cast<uint32_t>(kChain + 1));
    fPool.Shutdown(5000);
    EXPECT_TRUE(fPool.AllThreadsStopped());
}

// Idle workers are used again: the pool has no more threads than ever ran items at once.
TEST_F(ThreadPoolTest, IdleWorkersTakeNewWorkInsteadOfNewThreads)
{
    constexpr int32_t kBusy = 3;
    tGate gate;
    tGate started[kBusy];
    tItem blocked([&](int32_t argument) {
        started[argument].Open();
        gate.Wait();
    });
    for (int32_t i = 0; i < kBusy; ++i) {
        fPool.Queue(&blocked, i);
        started[i].Wait();
    }
    EXPECT_EQ(fPool.ThreadCount(), static_cast<uint32_t>(kBusy));
    EXPECT_FALSE(fPool.AllThreadsStopped());
    gate.Open();
    ASSERT_TRUE(blocked.WaitFor(kBusy));
    ASSERT_TRUE(WaitUntil([&] { return fPool.AllThreadsStopped(); }));
    // A worker is free again once it is back at the queue: each item is queued then.
    tItem quick;
    for (int32_t i = 0; i < 50; ++i) {
        fPool.Queue(&quick, i);
        ASSERT_TRUE(quick.WaitFor(static_cast<std::size_t>(i) + 1));
        ASSERT_TRUE(WaitUntil([&] { return fPool.AllThreadsStopped(); }));
    }
    EXPECT_EQ(fPool.ThreadCount(), static_cast<uint32_t>(kBusy));
    EXPECT_EQ(fPool.QueuedCount(), 0u);
}

// Work handed over before a shutdown all runs before the shutdown returns, and what is
// queued afterwards is refused.
TEST_F(ThreadPoolTest, ShutdownRunsEveryItemHandedOverFirst)
{
    constexpr int32_t kItems = 300;
    tGate gate;
    tItem blocked([&](int32_t) { gate.Wait(); });
    std::atomic<int32_t> ran{0};
    tItem quick([&](int32_t) { ran.fetch_add(1); });
    fPool.Queue(&blocked, 0);
    for (int32_t i = 0; i < kItems; ++i)
        fPool.Queue(&quick, i);
    gate.Open();
    fPool.Shutdown(30000);
    EXPECT_EQ(ran.load(), kItems);
    EXPECT_EQ(blocked.Count(), 1u);
    EXPECT_TRUE(fPool.AllThreadsStopped());
    EXPECT_THROW(fPool.Queue(&quick, 0), nException::tBaseException);
}

// Producers that queue at once, with no pause: every item runs exactly once.
TEST_F(ThreadPoolTest, ManyProducersLoseAndRepeatNothing)
{
    constexpr int32_t kProducers = 6;
    constexpr int32_t kItemsEach = 2000;
    std::vector<std::atomic<int32_t>> runs(kProducers * kItemsEach);
    tItem item([&](int32_t argument) { runs[static_cast<std::size_t>(argument)].fetch_add(1); });
    std::vector<std::thread> producers;
    for (int32_t p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int32_t i = 0; i < kItemsEach; ++i)
                fPool.Queue(&item, p * kItemsEach + i);
        });
    for (std::thread& producer : producers)
        producer.join();
    ASSERT_TRUE(item.WaitFor(runs.size()));
    fPool.Shutdown(5000);
    for (std::size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << "item " << i;
    EXPECT_EQ(item.Count(), runs.size());
}

// Items that each wait for an item they queue, queued by four threads at once, while the
// workers keep falling asleep between rounds and being called again: a sleeper called
// for an item that a worker coming back took first goes back to sleep, and the pool must
// still send a worker to the item queued next. Each waiting item gives up after its
// bound, so a lost wake-up fails here instead of hanging.
TEST_F(ThreadPoolTest, AnItemWaitingForTheItemItQueuedIsNeverLeftToASleeper)
{
    constexpr int32_t kQueuers = 4;
    constexpr int32_t kRounds = 300;
    constexpr int32_t kItems = kQueuers * kRounds;
    std::vector<std::unique_ptr<tItem>> inner(kItems);
    std::vector<std::unique_ptr<tItem>> outer(kItems);
    std::atomic<int32_t> leftWaiting{0};
    for (int32_t i = 0; i < kItems; ++i) {
        inner[i] = std::make_unique<tItem>();
        outer[i] = std::make_unique<tItem>([&, i](int32_t) {
            try {
                fPool.Queue(inner[i].get(), i);
            } catch (const nException::tBaseException&) {
                // Refused by the shutdown after a failure: the queuers gave up.
                leftWaiting.fetch_add(1);
                return;
            }
            if (!inner[i]->WaitFor(1))
                leftWaiting.fetch_add(1);
        });
    }
    std::vector<std::thread> queuers;
    for (int32_t q = 0; q < kQueuers; ++q)
        queuers.emplace_back([&, q] {
            for (int32_t round = 0; round < kRounds; ++round) {
                const int32_t i = q * kRounds + round;
                fPool.Queue(outer[i].get(), i);
                if (!outer[i]->WaitFor(1) || leftWaiting.load() != 0)
                    return;
            }
        });
    for (std::thread& queuer : queuers)
        queuer.join();
    // Whatever is still handed over runs before the items go.
    fPool.Shutdown(30000);
    EXPECT_EQ(leftWaiting.load(), 0);
    std::size_t ran = 0;
    for (const std::unique_ptr<tItem>& item : inner)
        ran += item->Count();
    EXPECT_EQ(ran, static_cast<std::size_t>(kItems));
}

TEST_F(ThreadPoolTest, IdleThreadIsReplacedAndRemovedByTheNextQueue)
{
    nCommon::ProcessSwitches().fThreadIdleTimeoutMs = 20;
    // The second item holds its new thread busy until the count is checked: idle, that
    // thread could time out too before the Queue's removal pass on a loaded machine.
    tGate gate;
    tItem item([&](int32_t argument) {
        if (argument == 2)
            gate.Wait();
    });
    fPool.Queue(&item, 1);
    ASSERT_TRUE(item.WaitFor(1));
    ASSERT_TRUE(WaitUntil([&] { return fPool.LivingThreadCount() == 0; }));
    EXPECT_EQ(fPool.ThreadCount(), 1u);  // kept until a Queue notices it
    fPool.Queue(&item, 2);
    EXPECT_EQ(fPool.ThreadCount(), 1u);
    gate.Open();
    ASSERT_TRUE(item.WaitFor(2));
    EXPECT_NE(item.fThreadIds[0], item.fThreadIds[1]);
}

TEST_F(ThreadPoolTest, OtherThreadCountsAreReportedAndWorkAsUnlimited)
{
    tTestLogFile log;
    fPool.SetMaxThreadCount(2);
    EXPECT_EQ(fPool.GetMaxThreadCount(), 2u);
    EXPECT_NE(log.Messages().find("fMaxThreadCount == 1 || fMaxThreadCount == kUnlimitedThreads failed the validate"),
              std::string::npos)
        << log.Messages();
    tItem item;
    fPool.Queue(&item, 0);
    ASSERT_TRUE(item.WaitFor(1));
    EXPECT_EQ(fPool.ThreadCount(), 1u);
    EXPECT_EQ(fPool.QueuedCount(), 0u);
}

TEST_F(ThreadPoolTest, DestroyingARunningPoolIsReported)
{
    tTestLogFile log;
    {
        tThreadPool pool;
        tItem item;
        pool.Queue(&item, 0);
        ASSERT_TRUE(item.WaitFor(1));
    }
    EXPECT_NE(log.Messages().find("fRunning == false failed the validate"), std::string::npos) << log.Messages();
}

TEST_F(ThreadPoolTest, InstanceIsOneProcessWidePool)
{
    tThreadPool* pool = tThreadPool::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool, tThreadPool::Instance());
    pool->Shutdown(1);
}

// Workers that time out after 0 or 1 ms, handed work by four threads at random
// moments around that time: every accepted item runs, none is lost at the hand-over.
class ThreadPoolIdleTimeOutTest : public ThreadPoolTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(ThreadPoolIdleTimeOutTest, NeverLosesAnItemHandedOverAtThatMoment)
{
    nCommon::ProcessSwitches().fThreadIdleTimeoutMs = GetParam();
    constexpr int32_t kQueuers = 4;
    // Without idle time every item starts a thread and the next hand-over joins the ended
    // one: each item waits for a few scheduler wake-ups, which a loaded machine makes long.
    const int32_t kItemsPerQueuer = GetParam() == 0 ? 100 : 400;
    tItem item;
    auto queueItems = [&](unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pause(0, 2 * static_cast<int>(GetParam()) * 1000 + 200);
        for (int32_t i = 0; i < kItemsPerQueuer; ++i) {
            fPool.Queue(&item, i);
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        }
    };
    std::vector<std::thread> queuers;
    for (int32_t q = 0; q < kQueuers; ++q)
        queuers.emplace_back(queueItems, 100u + static_cast<unsigned>(q));
    for (std::thread& queuer : queuers)
        queuer.join();
    const std::size_t expected = kQueuers * kItemsPerQueuer;
    EXPECT_TRUE(item.WaitFor(expected)) << item.Count() << " of " << expected << " items ran";
    fPool.Shutdown(5000);
    EXPECT_TRUE(WaitUntil([&] { return fPool.AllThreadsStopped(); }));
}

INSTANTIATE_TEST_SUITE_P(Pool, ThreadPoolIdleTimeOutTest, testing::Values(0u, 1u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "IdleTimeOut" + std::to_string(info.param) + "ms";
                         });

// The pumping thread's item wants a lock that another thread holds while it queues
// work, as a switch does when it publishes a name on two threads at once. The scene
// lives on the heap with a pool of its own: should the two threads deadlock, the test
// fails after its bound and leaves them behind, and nothing else uses what they hold.
TEST(ThreadPoolLockTest, AnItemWaitingForAThreadThatQueuesUnderItsLockGoesOn)
{
    struct tScene {
        tThreadPool fPool;
        tOptex fTable{0};
        tGate fTableHeld;
        tGate fItemStarted;
        tItem fQueuedMeanwhile;
        tItem fWanting{[this](int32_t) {
            fItemStarted.Open();
            fTableHeld.Wait();
            tOptexLock table(&fTable);
        }};
    };
    auto scene = std::make_shared<tScene>();
    scene->fPool.SetMaxThreadCount(1);
    scene->fPool.Queue(&scene->fWanting, 1);

    std::packaged_task<void()> pump([scene] { scene->fPool.RunQueued(true); });
    std::packaged_task<void()> publish([scene] {
        tOptexLock table(&scene->fTable);
        scene->fTableHeld.Open();
        scene->fItemStarted.Wait();
        scene->fPool.Queue(&scene->fQueuedMeanwhile, 2);
    });
    std::future<void> pumped = pump.get_future();
    std::future<void> published = publish.get_future();
    std::thread pumping(std::move(pump));
    std::thread publishing(std::move(publish));

    const auto bound = std::chrono::seconds(60);
    const bool finished =
        pumped.wait_for(bound) == std::future_status::ready && published.wait_for(bound) == std::future_status::ready;
    if (!finished) {
        pumping.detach();
        publishing.detach();
        FAIL() << "the pumping thread and the queueing thread deadlocked";
    }
    pumping.join();
    publishing.join();
    EXPECT_EQ(scene->fWanting.Count(), 1u);
    scene->fPool.RunQueued(true);
    EXPECT_EQ(scene->fQueuedMeanwhile.fArguments, std::vector<int32_t>{2});
    scene->fPool.Shutdown(1);
}

}  // namespace
