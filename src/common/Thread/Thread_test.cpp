/*
 * Exercises tThread with real threads: handing over items, stopping, idling, priorities, call
 * stack records and the exception guard. A test gives a thread an item, holds it with a gate where
 * timing matters, then waits with a bound and checks what the item, the log or a recorder saw. The
 * options, hooks and ignored texts are process-wide, so the fixture puts them back around the
 * tests. An item must outlive the thread that runs it, which is why declaration order matters:
 * locals are destroyed in reverse, and a thread's destructor waits for its item.
 */
#include "common/Thread/Thread.h"

#include "common/Debug/CallStack.h"
#include "common/Debug/Exception.h"
#include "common/Log/Log.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "common/Thread/ThreadId.h"
#include "common/Thread/ThreadTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/VideoHandlers.h"
#include "platform/testing/ThreadPriorityTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nTestWork;

using namespace std::chrono_literals;

class ThreadTest : public testing::Test {
protected:
    void SetUp() override { nCommon::ResetProcessSwitches(); }
    void TearDown() override
    {
        // The hooks and ignored texts that a test installs would otherwise stay in force for later
        // tests in the same process.
        tThread::SetCallStackHooks(tThread::DefaultCallStackHooks());
        tCallStack::ResetIgnoredTexts();
        nCommon::ResetProcessSwitches();
    }
};

TEST_F(ThreadTest, RunsHandedOverItemsOnItsOwnThreadOneAtATime)
{
    // Declared before the thread, so that they outlast its last item.
    tGate gate;
    // Needs no lock of its own: the item writes it before taking its mutex to record the call, and
    // WaitFor takes that same mutex before the test reads it.
    tThread* seen = nullptr;
    tItem item([&](int32_t) {
        seen = tThread::Current();
        gate.Wait();
    });

    tThread thread;
    EXPECT_TRUE(thread.IsAlive());
    EXPECT_FALSE(thread.IsBusy());
    EXPECT_NE(thread.GetThreadId(), 0u);
    EXPECT_NE(thread.GetThreadId(), nThreadId::Current());
    EXPECT_EQ(tThread::Current(), nullptr);

    // The closed gate keeps the item running, so the busy state and the refusal of a second
    // hand-over do not depend on timing.
    ASSERT_TRUE(thread.Start(&item, 5));
    EXPECT_TRUE(thread.IsBusy());
    EXPECT_FALSE(thread.Start(&item, 6));  // busy
    gate.Open();
    ASSERT_TRUE(item.WaitFor(1));
    EXPECT_EQ(seen, &thread);
    EXPECT_EQ(item.fThreadIds[0], thread.GetThreadId());

    // Busy until the item has returned; then it takes the next one.
    ASSERT_TRUE(WaitUntil([&] { return !thread.IsBusy(); }));
    ASSERT_TRUE(thread.Start(&item, 7));
    ASSERT_TRUE(item.WaitFor(2));
    // The refused 6 is absent, so a hand-over to a busy thread is dropped and not queued for
    // later.
    EXPECT_EQ(item.fArguments, (std::vector<int32_t>{5, 7}));
}

TEST_F(ThreadTest, NullItemIsReportedAndRefused)
{
    tTestLogFile log;
    tThread thread;
    EXPECT_FALSE(thread.Start(nullptr, 1));
    EXPECT_FALSE(thread.IsBusy());
    EXPECT_NE(log.Messages().find("workItem failed the validate"), std::string::npos) << log.Messages();
}

TEST_F(ThreadTest, StoppedThreadTakesNoWork)
{
    tThread thread;
    thread.Stop(5000);
    EXPECT_FALSE(thread.IsAlive());
    // May be declared after the thread here, since a refused hand-over leaves the thread with no
    // item to run.
    tItem item;
    EXPECT_FALSE(thread.Start(&item, 1));
}

// An item accepted just before Stop still runs.
TEST_F(ThreadTest, ItemHandedOverBeforeStopStillRuns)
{
    // Repeats the race between hand-over and stop, since a single round could pass by lucky
    // timing.
    for (int round = 0; round < 50; ++round) {
        tItem item;
        {
            tThread thread;
            ASSERT_TRUE(thread.Start(&item, round));
            thread.Stop(0);
        }
        // Read without waiting: the thread's destructor at the end of the inner scope has already
        // waited for the item.
        EXPECT_EQ(item.fArguments, std::vector<int32_t>{round});
    }
}

TEST_F(ThreadTest, StopThatTimesOutIsReportedAndTheDestructorWaitsForTheItem)
{
    tTestLogFile log;
    tGate gate;
    tItem item([&](int32_t) { gate.Wait(); });
    {
        tThread thread;
        ASSERT_TRUE(thread.Start(&item, 1));
        // The gate is still closed, so this short wait must run out. The thread then counts as not
        // alive although it is still busy with its item.
        thread.Stop(1);
        EXPECT_NE(log.Messages().find("result.Ready() failed the validate"), std::string::npos) << log.Messages();
        EXPECT_FALSE(thread.IsAlive());
        EXPECT_TRUE(thread.IsBusy());
        // Has to come before the scope ends: the destructor waits for the item, which would
        // otherwise sit at the gate until its 30 s bound.
        gate.Open();
    }
    EXPECT_EQ(item.fArguments.size(), 1u);
}

TEST_F(ThreadTest, IdleThreadEndsItself)
{
    // Set before the thread is built. WaitUntil gives up after 30 s, so a thread that used the
    // default of 60000 ms would fail the test.
    nCommon::ProcessSwitches().fThreadIdleTimeoutMs = 20;
    tThread thread;
    EXPECT_TRUE(WaitUntil([&] { return !thread.IsAlive(); }));
    tItem item;
    EXPECT_FALSE(thread.Start(&item, 1));
}

TEST_F(ThreadTest, LivingThreadsOrderBeforeStoppedOnesThenById)
{
    tThread a;
    tThread b;
    // Either thread may have got the smaller id, so the roles are picked at run time.
    tThread& lower = a.GetThreadId() < b.GetThreadId() ? a : b;
    tThread& higher = &lower == &a ? b : a;
    EXPECT_TRUE(lower < higher);
    EXPECT_FALSE(higher < lower);
    // Stopping the thread with the smaller id shows that being alive outweighs the id: with ids 10
    // and 11, 10 comes first until it stops, then 11 does.
    lower.Stop(5000);
    EXPECT_TRUE(higher < lower);
    EXPECT_FALSE(lower < higher);
}

TEST_F(ThreadTest, PriorityLevelsMapToThePlatformTable)
{
    // Indexed by level: level 0 gives -15, level 3 gives 0 and level 6 gives 15.
    const int32_t expected[] = {-15, -2, -1, 0, 1, 2, 15};
    tThread thread;
    for (uint32_t level = 0; level < 7; ++level) {
        thread.SetPriority(level);
        EXPECT_EQ(thread.GetPriority(), expected[level]) << level;
    }
    tTestLogFile log;
    thread.SetPriority(7);
    // Still the value of level 6, set by the last round of the loop; level 7 is out of range and
    // is only reported.
    EXPECT_EQ(thread.GetPriority(), 15);
    EXPECT_NE(log.Messages().find("level < kPriorityLevels failed the validate"), std::string::npos);
}

TEST_F(ThreadTest, PriorityIsAppliedToTheRunningThread)
{
    tThread thread;
    // Lowering is always permitted.
    EXPECT_TRUE(thread.SetPriority(1));
    const std::optional<int> lowered = nPlatform::NiceOfThread(thread.GetThreadId());
    EXPECT_EQ(lowered, 10);
    EXPECT_TRUE(lowered.has_value());
    // Goes from nice 10 to 19, which lowers the priority further. Raising it again may need rights
    // that the test process lacks.
    EXPECT_TRUE(thread.SetPriority(0));
    EXPECT_EQ(nPlatform::NiceOfThread(thread.GetThreadId()), 19);

    // An ended thread's id may name another thread by now: nothing is applied.
    thread.Stop(60000);
    EXPECT_FALSE(thread.SetPriority(2));
    // Level 2 maps to -1 and is remembered even though the call returned false because there was
    // no thread to apply it to.
    EXPECT_EQ(thread.GetPriority(), -1);
    {
        tTestLogFile log;
        EXPECT_FALSE(thread.SetPriority(7));
    }
}

TEST_F(ThreadTest, SwitchesAreProcessWideAndReset)
{
    tThread::SetCallStackOptions(1, 1);
    tThread::SetExceptionOptions(1, 1);
    // Held by reference across the reset below, so the same object must show first the set values
    // and then the defaults.
    auto& switches = nCommon::ProcessSwitches();
    EXPECT_EQ(switches.fThreadCallStackTracking, 1);
    EXPECT_EQ(switches.fThreadCompactCallStack, 1);
    EXPECT_EQ(switches.fThreadExceptionGuard, 1);
    EXPECT_EQ(switches.fThreadMessageBox, 1);
    nCommon::ResetProcessSwitches();
    EXPECT_EQ(switches.fThreadCallStackTracking, 0);
    EXPECT_EQ(switches.fThreadExceptionGuard, 0);
    EXPECT_EQ(switches.fThreadIdleTimeoutMs, 60000u);
}

// With tracking on, a hand-over records the queuing thread's stack; from a library
// thread, that thread's own record follows.
std::string CaptureForTest()
{
    // Names the thread it runs on, so a record tells which thread did the hand-over.
    return "stack of " + std::to_string(nThreadId::Current()) + "\n";
}
std::string ChainForTest(const std::string& fresh, const std::string& callers)
{
    return fresh + "------ NEXT STACK ------\n" + callers;
}
// A plain int is enough because the hand-overs in the test that counts them follow one another.
int gCompactions = 0;
void CompactForTest(std::string&)
{
    ++gCompactions;
}

// Two library threads: an item on the first records its record and queues an item
// on the second, which records its own. A test may end while the outer item is still
// returning from its hand-over: the threads are declared last so that they are
// destroyed first (a thread's destructor waits for its item), the first before the
// second, whose Start the outer item calls.
struct tQueuingPair {
    std::string firstRecord;
    std::string secondRecord;
    // The items capture this and name threads declared further down. That works because they run
    // only after the pair is complete, and the pair must stay where it was built.
    tItem inner{[this](int32_t) { secondRecord = second.GetCallStack(); }};
    tItem outer{[this](int32_t) {
        firstRecord = first.GetCallStack();
        second.Start(&inner, 0);
    }};
    tThread second;
    tThread first;
};

TEST_F(ThreadTest, CallStackOfTheQueuerIsKeptForTheItemAndChainedAcrossThreads)
{
    gCompactions = 0;
    tThread::SetCallStackHooks(tCallStackHooks{&CaptureForTest, &ChainForTest, &CompactForTest});
    tQueuingPair pair;
    // The names bind by position, so they must follow the order of the fields in tQueuingPair.
    auto& [firstRecord, secondRecord, inner, outer, second, first] = pair;

    // Off: nothing is recorded.
    ASSERT_TRUE(first.Start(&outer, 0));
    ASSERT_TRUE(inner.WaitFor(1));
    EXPECT_EQ(firstRecord, "");
    EXPECT_EQ(secondRecord, "");

    tThread::SetCallStackOptions(1, 0);
    // The inner item can finish while the outer one is still returning from its hand-over, and a
    // busy thread would refuse the next Start.
    ASSERT_TRUE(WaitUntil([&] { return !first.IsBusy() && !second.IsBusy(); }));
    ASSERT_TRUE(first.Start(&outer, 0));
    // The count adds up over the whole test, so the second run waits for 2 and the third for 3.
    ASSERT_TRUE(inner.WaitFor(2));
    const std::string mine = "stack of " + std::to_string(nThreadId::Current()) + "\n";
    EXPECT_EQ(firstRecord, mine);
    // Newest hand-over first: if the test runs on thread 100 and first is 101, the record is
    // "stack of 101", the separator line, then "stack of 100".
    EXPECT_EQ(secondRecord, "stack of " + std::to_string(first.GetThreadId()) + "\n------ NEXT STACK ------\n" + mine);
    EXPECT_EQ(gCompactions, 0);
    ASSERT_TRUE(WaitUntil([&] { return !first.IsBusy() && !second.IsBusy(); }));
    EXPECT_EQ(first.GetCallStack(), "");  // cleared once the item ran

    tThread::SetCallStackOptions(1, 1);
    ASSERT_TRUE(first.Start(&outer, 0));
    ASSERT_TRUE(inner.WaitFor(3));
    // One compaction for the test's hand-over to first and one for first's hand-over to second.
    EXPECT_EQ(gCompactions, 2);
}

TEST_F(ThreadTest, DefaultRecordsAreRealCallStacksChainedAndFiltered)
{
    tQueuingPair pair;
    auto& [firstRecord, secondRecord, inner, outer, second, first] = pair;
    tThread::SetCallStackOptions(1, 0);
    ASSERT_TRUE(first.Start(&outer, 0));
    ASSERT_TRUE(inner.WaitFor(1));
    ASSERT_NE(firstRecord, "");
    EXPECT_EQ(firstRecord.rfind("0x", 0), 0u);  // frames start with their address
    const std::string separator = std::string(tCallStack::kNextStack) + "\n";
    const auto at = secondRecord.find(separator);
    ASSERT_NE(at, std::string::npos);
    // What follows the separator is the whole record that first held while it queued the inner
    // item.
    EXPECT_EQ(secondRecord.substr(at + separator.size()), firstRecord);

    // Compaction drops the ignored lines: here every frame.
    ASSERT_TRUE(WaitUntil([&] { return !first.IsBusy() && !second.IsBusy(); }));
    tCallStack::AddIgnoredText("0x");
    tThread::SetCallStackOptions(1, 1);
    ASSERT_TRUE(first.Start(&outer, 0));
    ASSERT_TRUE(inner.WaitFor(2));
    EXPECT_EQ(firstRecord, "");
    // Both stacks are empty once their frames are dropped, but the separator has no "0x" in it and
    // stays.
    EXPECT_EQ(secondRecord, separator);
}

TEST_F(ThreadTest, GuardReportsALibraryExceptionAndTheThreadGoesOn)
{
    tTestLogFile log;
    tThread::SetExceptionOptions(1, 0);
    tItem throws([](int32_t) { throw nException::tBaseException("broken item", "Here/There", 12); });
    tItem fine;
    tThread thread;
    ASSERT_TRUE(thread.Start(&throws, 0));
    // WaitFor would not do here: the action throws before tItem records the call, so the count
    // stays at 0. Becoming idle is the sign that the throw was handled.
    ASSERT_TRUE(WaitUntil([&] { return !thread.IsBusy(); }));
    ASSERT_TRUE(thread.Start(&fine, 1));
    ASSERT_TRUE(fine.WaitFor(1));
    const std::string expected = "Exception caught in tThread::Work() [Thread ID " +
                                 std::to_string(thread.GetThreadId()) + "], and was thrown out.";
    EXPECT_NE(log.Messages().find(expected), std::string::npos) << log.Messages();
    EXPECT_NE(log.Messages().find("broken item"), std::string::npos) << log.Messages();
}

// Records the boxes shown, and whether the log entry was there when each came.
class tBoxRecorder : public nPlatform::tMessageBoxShower {
public:
    explicit tBoxRecorder(tTestLogFile& log) : fLog(log) {}
    int32_t Show(const nPlatform::tMessageBoxRequest& request) override
    {
        // Show may run on another thread than the one that reads the lists.
        std::lock_guard<std::mutex> guard(fLock);
        fBoxes.push_back(request);
        // Looked up at the moment the box comes; a check after the test could not tell which of
        // the two was first.
        fLoggedBefore.push_back(fLog.Messages().find("broken item") != std::string::npos);
        return nPlatform::kAnswerOk;
    }
    std::mutex fLock;
    tTestLogFile& fLog;
    std::vector<nPlatform::tMessageBoxRequest> fBoxes;
    std::vector<bool> fLoggedBefore;
};

TEST_F(ThreadTest, WithTheMessageBoxSwitchALibraryExceptionShowsOneErrorBoxAfterItsLogEntry)
{
    tTestLogFile log;
    tBoxRecorder boxes(log);
    // As a program with a window does at start: the thread's box reaches the window layer.
    nPlatform::RegisterVideoHandlers();
    nPlatform::SetMessageBoxShower(&boxes);
    tThread::SetExceptionOptions(1, 1);
    tItem throws([](int32_t) { throw nException::tBaseException("broken item", "Here/There", 12); });
    tThread thread;
    ASSERT_TRUE(thread.Start(&throws, 0));
    // The box is shown before the thread turns idle, so the recorder can be taken out afterwards.
    // It is a local object and must not stay installed beyond this test.
    ASSERT_TRUE(WaitUntil([&] { return !thread.IsBusy(); }));
    nPlatform::SetMessageBoxShower(nullptr);
    nPlatform::SetMessageBoxHandler(nullptr);
    std::lock_guard<std::mutex> guard(boxes.fLock);
    ASSERT_EQ(boxes.fBoxes.size(), 1u);
    EXPECT_EQ(boxes.fBoxes[0].fCaption, "Error");
    EXPECT_EQ(boxes.fBoxes[0].fText, "");
    EXPECT_EQ(boxes.fBoxes[0].fButtons, nPlatform::tMessageButtons::kOkCancel);
    EXPECT_TRUE(boxes.fLoggedBefore[0]);
}

TEST_F(ThreadTest, WithoutTheMessageBoxSwitchNoBoxIsShown)
{
    tTestLogFile log;
    tBoxRecorder boxes(log);
    // As a program with a window does at start: the thread's box reaches the window layer.
    nPlatform::RegisterVideoHandlers();
    nPlatform::SetMessageBoxShower(&boxes);
    tThread::SetExceptionOptions(1, 0);
    tItem throws([](int32_t) { throw nException::tBaseException("broken item", "Here/There", 12); });
    tThread thread;
    ASSERT_TRUE(thread.Start(&throws, 0));
    // Once the thread is idle its exception has been dealt with, so an empty list means that no
    // box was shown, not that it is still to come.
    ASSERT_TRUE(WaitUntil([&] { return !thread.IsBusy(); }));
    nPlatform::SetMessageBoxShower(nullptr);
    nPlatform::SetMessageBoxHandler(nullptr);
    EXPECT_TRUE(boxes.fBoxes.empty());
}

TEST_F(ThreadTest, GuardEndsTheProcessOnAnyOtherException)
{
    // Runs the child by starting the test program afresh instead of only forking, which suits a
    // process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An int is not a library exception, so the guard ends the process with code 1. The child's
    // main thread waits at a gate nobody opens; if the guard did nothing, the wait would give up
    // after 30 s and exit code 0 would fail the test.
    EXPECT_EXIT(
        {
            nLog::tLog::Instance()->SetDebugger(true);
            tThread::SetExceptionOptions(1, 0);
            tThread thread;
            tItem throws([](int32_t) { throw 42; });
            thread.Start(&throws, 0);
            tGate never;
            never.Wait();
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "tThread::Work\\(\\) \\[Thread ID [0-9]+\\] unhandled exception, closing down.");
}

}  // namespace
