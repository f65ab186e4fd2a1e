/*
 * Exercises the timer on the real service thread and clock, so times are checked only against
 * lower bounds and waits have generous limits. Most tests share a counting target that records its
 * calls under a mutex: they start a timer on it, wait for calls, then stop or destroy the timer
 * and sleep to see that no more arrive. The self-stopping test uses a plain function instead, and
 * the restart test also reads the log.
 */
#include "common/Timer/WinTimer.h"

#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadTestSupport.h"
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Counts calls from the service thread and lets the test wait for a number of them.
class tCountingCallback : public tTimer::tTimerCallback {
public:
    void Call(uint32_t userValue) override
    {
        std::lock_guard<std::mutex> guard(fMutex);
        // Only the first call's time is kept, because the delay is measured against it.
        if (fCount == 0)
            fFirstAt = nPlatform::MonotonicMicros();
        ++fCount;
        fUserValue = userValue;
        // The mark is set after Stop has returned, so a call that sees it came too late.
        if (fStopped)
            fCalledAfterStop = true;
        fChanged.notify_all();
    }

    bool WaitFor(int count)
    {
        std::unique_lock<std::mutex> lock(fMutex);
        // Calls made before the wait began count as well; after 30 seconds the result is false
        // instead of a hang.
        return fChanged.wait_for(lock, 30s, [&] { return fCount >= count; });
    }

    int Count()
    {
        std::lock_guard<std::mutex> guard(fMutex);
        return fCount;
    }

    void MarkStopped()
    {
        std::lock_guard<std::mutex> guard(fMutex);
        fStopped = true;
    }

    std::mutex fMutex;
    std::condition_variable fChanged;
    int fCount = 0;
    uint32_t fUserValue = 0;
    int64_t fFirstAt = 0;
    bool fStopped = false;
    bool fCalledAfterStop = false;
};

TEST(WinTimerTest, DelayZeroFiresOnceAfterAtLeastOneMs)
{
    tCountingCallback target;
    // Read before the timer exists, so the measured span covers the whole delay.
    const int64_t started = nPlatform::MonotonicMicros();
    tWinTimer timer(0, 0, &target, 11);
    ASSERT_TRUE(target.WaitFor(1));
    // The timer raises a delay of 0 to 1 ms, which is 1000 microseconds here.
    EXPECT_GE(target.fFirstAt - started, 1000);
    EXPECT_EQ(target.fUserValue, 11u);
    // A period of 0: one call, then the timer is no longer set.
    nTestWork::WaitUntil([&] { return !timer.IsRunning(); });
    EXPECT_FALSE(timer.IsRunning());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(target.Count(), 1);
}

TEST(WinTimerTest, PeriodicCallsUntilStopped)
{
    tCountingCallback target;
    tWinTimer timer;
    const int64_t started = nPlatform::MonotonicMicros();
    timer.StartCallback(20, 5, &target, 3);
    // The fourth call is a periodic one, and OnEvent sets the fired flag before it starts the
    // periodic timer, so HasFired must be true by then.
    ASSERT_TRUE(target.WaitFor(4));
    EXPECT_GE(target.fFirstAt - started, 20000);
    EXPECT_TRUE(timer.HasFired());
    timer.Stop();
    target.MarkStopped();
    EXPECT_FALSE(timer.IsRunning());
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(target.fCalledAfterStop);
}

TEST(WinTimerTest, RestartOfAStoppedTimerIsReportedAndSetsItAgain)
{
    tTestLogFile log;
    tCountingCallback target;
    tWinTimer timer;
    // A delay of 100 seconds cannot run out during the test, so the call awaited below can only
    // come from Restart.
    timer.StartCallback(100000, 0, &target, 1);
    timer.Stop();
    timer.Restart(1, 0);
    EXPECT_NE(log.Messages().find("fTimerHandle failed the validate"), std::string::npos) << log.Messages();
    ASSERT_TRUE(target.WaitFor(1));
}

TEST(WinTimerTest, TargetMayStopItsOwnTimer)
{
    // A lambda converts to a plain function pointer only without captures, so it reaches the timer
    // and the count through statics.
    static tWinTimer* self = nullptr;
    static std::atomic<int> calls{0};
    calls = 0;
    tWinTimer timer;
    self = &timer;
    timer.StartFunction(
        1, 1,
        [](tTimer*, uint32_t) {
            ++calls;
            // Stopping inside the callback clears the handle; OnEvent then sees a different id and
            // sets no periodic timer.
            self->Stop();
        },
        0);
    nTestWork::WaitUntil([] { return calls != 0; });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(timer.IsRunning());
}

// Destroying a timer while its service timer fires often leaves no call behind
// (AddressSanitizer reports a call on a destroyed timer): each timer's target, once the
// timer is gone, is called no more.
TEST(WinTimerTest, DestroyedWhileFiringLeavesNoCall)
{
    constexpr int kTimers = 20;
    std::vector<std::unique_ptr<tCountingCallback>> targets;
    std::vector<int> countsAtDestruction;
    for (int i = 0; i < kTimers; ++i) {
        // The targets outlive their timers, so a late call would raise a count that the final loop
        // compares.
        targets.push_back(std::make_unique<tCountingCallback>());
        auto timer = std::make_unique<tWinTimer>(1, 1, targets.back().get(), 0);
        // Pauses of 0, 500, 1000, 1500 and 2000 microseconds place the destruction before, around
        // and after the first call at 1 ms.
        std::this_thread::sleep_for(std::chrono::microseconds(500 * (i % 5)));
        timer.reset();
        countsAtDestruction.push_back(targets.back()->Count());
    }
    // Many periods of the last timer.
    std::this_thread::sleep_for(30ms);
    for (int i = 0; i < kTimers; ++i)
        EXPECT_EQ(targets[i]->Count(), countsAtDestruction[i]) << "timer " << i;
}

}  // namespace
