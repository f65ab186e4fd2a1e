/*
 * Drives heartbeat timers with a clock set by hand and, in the last two tests, with the real one.
 * The fixture swaps a tManualClock over fNow into the shared table and puts the real clock back
 * afterwards; PumpAt sets the time, runs one pump and counts the target's calls.
 * tRecordingCallback can run an action in the middle of a pump, which is how restarting, stopping,
 * destroying and making timers from a callback are covered. The table belongs to the process, so
 * slot numbers are compared relative to its current size.
 */
#include "common/Timer/HeartbeatTimer.h"

#include "common/Debug/Exception.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Refers to the fixture's time instead of copying it, so a change to fNow shows at the next
// reading. It is atomic because the Autorun test lets a second thread read it.
class tManualClock : public tClock {
public:
    explicit tManualClock(std::atomic<uint32_t>& now) : fNow(now) {}
    uint32_t GetTime() override { return fNow.load(); }
    double GetSeconds() override { return fNow.load() / 1000.0; }

private:
    std::atomic<uint32_t>& fNow;
};

// A timer target that records each call and may act on it.
class tRecordingCallback : public tTimer::tTimerCallback {
public:
    void Call(uint32_t userValue) override
    {
        // Recorded before the action runs, so an action can tell from fCalls.size() which call it
        // is in.
        fCalls.push_back(userValue);
        if (fAction)
            fAction();
    }

    std::vector<uint32_t> fCalls;
    std::function<void()> fAction;
};

// Timers driven by a clock the test sets.
class HeartbeatTimerTest : public testing::Test {
protected:
    void SetUp() override
    {
        nCommon::ResetProcessSwitches();
        // The times in the fixture's tests build on this start: a delay of 10 is first due at
        // 1011.
        fNow = 1000;
        fRealClock = tHeartbeatData::Instance()->ReplaceClock(std::make_unique<tManualClock>(fNow));
    }
    // The manual clock refers to fNow, so it has to leave the table before the fixture is
    // destroyed.
    void TearDown() override { tHeartbeatData::Instance()->ReplaceClock(std::move(fRealClock)); }

    // One pump at the given time; returns how many calls it made to the target.
    std::size_t PumpAt(uint32_t time, const tRecordingCallback& target)
    {
        // The pump fires every due timer, but only calls to this target are counted, and earlier
        // ones are subtracted.
        const std::size_t before = target.fCalls.size();
        fNow = time;
        tHeartbeatTimer::Heartbeat();
        return target.fCalls.size() - before;
    }

    std::atomic<uint32_t> fNow{0};
    std::unique_ptr<tClock> fRealClock;
};

TEST_F(HeartbeatTimerTest, OneShotFiresOnceStrictlyAfterItsDelay)
{
    tRecordingCallback target;
    tHeartbeatTimer timer;
    timer.StartCallback(100, 0, &target, 7);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(PumpAt(1000, target), 0u);
    EXPECT_EQ(PumpAt(1100, target), 0u);  // exactly the delay: not yet
    EXPECT_EQ(PumpAt(1101, target), 1u);
    EXPECT_FALSE(timer.IsRunning());
    // The pump emptied the one-shot's slot after firing, so no later time can bring it back.
    EXPECT_EQ(PumpAt(1500, target), 0u);
    EXPECT_EQ(PumpAt(90000, target), 0u);
    EXPECT_EQ(target.fCalls, std::vector<uint32_t>{7});
}

TEST_F(HeartbeatTimerTest, DelayZeroFiresOnceTheClockMoved)
{
    tRecordingCallback target;
    tHeartbeatTimer timer;
    timer.StartCallback(0, 0, &target, 1);
    // No time has passed, and 0 is not more than a delay of 0; one millisecond later it is.
    EXPECT_EQ(PumpAt(1000, target), 0u);
    EXPECT_EQ(PumpAt(1001, target), 1u);
}

TEST_F(HeartbeatTimerTest, PeriodCountsFromTheEndOfTheLastCallback)
{
    tRecordingCallback target;
    // Each call takes 5 ms of the clock.
    target.fAction = [this] { fNow += 5; };
    tHeartbeatTimer timer;
    timer.StartCallback(50, 200, &target, 2);
    EXPECT_EQ(PumpAt(1050, target), 0u);
    EXPECT_EQ(PumpAt(1051, target), 1u);  // returns at 1056
    // The reference is 1056: 1256 is exactly 200 later and must wait, 1257 is 201 later and fires.
    EXPECT_EQ(PumpAt(1256, target), 0u);
    EXPECT_EQ(PumpAt(1257, target), 1u);  // returns at 1262
    // Counted from the return at 1262, the same limit falls at 1462.
    EXPECT_EQ(PumpAt(1462, target), 0u);
    EXPECT_EQ(PumpAt(1463, target), 1u);
    EXPECT_TRUE(timer.IsRunning());
    timer.Stop();
    EXPECT_EQ(PumpAt(5000, target), 0u);
}

TEST_F(HeartbeatTimerTest, FunctionAndListenerTargets)
{
    // Static so that the lambda can reach it without a capture, which it needs to convert to a
    // plain function pointer. Cleared because it outlives a repeated run of the test.
    static std::vector<std::pair<tTimer*, uint32_t>> calls;
    calls.clear();
    tHeartbeatTimer functionTimer;
    functionTimer.StartFunction(
        10, 0, [](tTimer* timer, uint32_t value) { calls.emplace_back(timer, value); }, 42);

    class tListener : public tTimerListener {
    public:
        void OnTimer(tTimer* timer) override { fTimers.push_back(timer); }
        std::vector<tTimer*> fTimers;
    } listener;
    tHeartbeatTimer listenerTimer;
    listenerTimer.StartListener(10, 0, &listener);

    // 11 ms after both starts, more than either delay of 10, so a single pump serves both timers.
    fNow = 1011;
    tHeartbeatTimer::Heartbeat();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, &functionTimer);
    EXPECT_EQ(calls[0].second, 42u);
    EXPECT_EQ(listener.fTimers, std::vector<tTimer*>{&listenerTimer});
}

TEST_F(HeartbeatTimerTest, RestartOnAStoppedTimerIsReportedAndStartsIt)
{
    tTestLogFile log;
    tRecordingCallback target;
    tHeartbeatTimer timer;
    timer.StartCallback(10, 0, &target, 3);
    timer.Stop();
    // Stopping reports nothing; the report expected below comes from Restart finding the slot
    // empty.
    EXPECT_EQ(log.Messages(), "");
    fNow = 2000;
    timer.Restart(30, 0);
    // The validate reports and lets Restart go on, so the timer runs with the callback and value
    // of its first start.
    EXPECT_NE(log.Messages().find("fHBData->fTimers[fTimerIndex] failed the validate"), std::string::npos)
        << log.Messages();
    EXPECT_TRUE(timer.IsRunning());
    // The delay of 30 counts from the restart at 2000, so 2030 is still too early.
    EXPECT_EQ(PumpAt(2030, target), 0u);
    EXPECT_EQ(PumpAt(2031, target), 1u);
    EXPECT_EQ(target.fCalls, std::vector<uint32_t>{3});
}

TEST_F(HeartbeatTimerTest, RestartOnARunningTimerCountsTheDelayFromNow)
{
    tTestLogFile log;
    tRecordingCallback target;
    tHeartbeatTimer timer;
    timer.StartCallback(100, 50, &target, 4);
    fNow = 1090;
    timer.Restart(100, 50);
    EXPECT_EQ(PumpAt(1150, target), 0u);  // the first delay would have passed
    // 1191 - 1090 is 101, just over the restarted delay.
    EXPECT_EQ(PumpAt(1191, target), 1u);
    // The last firing was at 1191, and 51 ms is more than the period of 50.
    EXPECT_EQ(PumpAt(1242, target), 1u);  // and it goes on firing
    EXPECT_EQ(log.Messages(), "");
    // Firing does not move the start that Elapsed measures from; only the restart at 1090 did.
    EXPECT_EQ(timer.Elapsed(), 1242u - 1090u);
}

TEST_F(HeartbeatTimerTest, CallbacksMayRestartStopOrDestroyTimers)
{
    tRecordingCallback restartsItself;
    tHeartbeatTimer oneShot;
    // Only the first call restarts; without the condition the one-shot would set itself going
    // again at each firing.
    restartsItself.fAction = [&] {
        if (restartsItself.fCalls.size() == 1)
            oneShot.Restart(20, 0);
    };
    oneShot.StartCallback(10, 0, &restartsItself, 1);

    tRecordingCallback destroysItself;
    auto* doomed = new tHeartbeatTimer;
    // The destructor runs while the pump is still handling this timer. It can take the table's
    // lock because that lock is recursive, and the target lives on, since it is a separate object.
    destroysItself.fAction = [&] { delete doomed; };
    doomed->StartCallback(10, 100, &destroysItself, 2);

    tRecordingCallback stopsItself;
    tHeartbeatTimer periodic;
    // Stopping inside the callback must win over the period of 10, which would otherwise make the
    // timer due again.
    stopsItself.fAction = [&] { periodic.Stop(); };
    periodic.StartCallback(10, 10, &stopsItself, 3);

    // All three timers were started at 1000 with delay 10, so this one pump runs all three
    // actions.
    EXPECT_EQ(PumpAt(1011, restartsItself), 1u);
    EXPECT_EQ(destroysItself.fCalls.size(), 1u);
    EXPECT_EQ(stopsItself.fCalls.size(), 1u);
    // The one-shot that restarted itself in its callback stays running.
    EXPECT_TRUE(oneShot.IsRunning());
    EXPECT_FALSE(periodic.IsRunning());
    // Restarted at 1011 with a delay of 20: 1031 is exactly the delay, 1032 is past it.
    EXPECT_EQ(PumpAt(1031, restartsItself), 0u);
    EXPECT_EQ(PumpAt(1032, restartsItself), 1u);
    EXPECT_FALSE(oneShot.IsRunning());
    // The second call did not restart the timer, so it stays out of its slot.
    EXPECT_EQ(PumpAt(3000, restartsItself), 0u);
    EXPECT_EQ(destroysItself.fCalls.size(), 1u);
    EXPECT_EQ(stopsItself.fCalls.size(), 1u);
}

TEST_F(HeartbeatTimerTest, TimerMadeByACallbackTakesANewSlotThatTheSamePumpVisits)
{
    tRecordingCallback inner;
    std::unique_ptr<tHeartbeatTimer> made;
    tRecordingCallback outer;
    outer.fAction = [&] {
        made = std::make_unique<tHeartbeatTimer>();
        // Its reference time is the clock's reading, before this pump's time.
        fNow = 990;
        // With delay 0 and a start at 990, the new timer is 21 ms old for a pump at 1011 and so
        // already due. Its slot is the last one, which the walk has yet to reach.
        made->StartCallback(0, 0, &inner, 5);
        fNow = 1011;
    };
    tHeartbeatTimer timer;
    timer.StartCallback(10, 0, &outer, 1);
    // Taken after the outer timer got its slot, so this count is also the index that the next
    // timer receives.
    const std::size_t slots = tHeartbeatData::Instance()->SlotCount();
    fNow = 1011;
    tHeartbeatTimer::Heartbeat();
    EXPECT_EQ(tHeartbeatData::Instance()->SlotCount(), slots + 1);
    EXPECT_EQ(made->GetTimerIndex(), slots);
    EXPECT_EQ(inner.fCalls, std::vector<uint32_t>{5});
}

TEST_F(HeartbeatTimerTest, AutorunRefusesZeroAndASecondRun)
{
    try {
        tHeartbeatTimer::Autorun(0);
        FAIL() << "no throw";
    } catch (const nException::tBaseException& error) {
        EXPECT_STREQ(error.what(), "Autorun called twice, or passed a 0 frequency");
        EXPECT_STREQ(error.GetFile(), "Timer/HeartbeatTimer");
        EXPECT_EQ(error.GetLine(), 163u);
    }
    // A refused start leaves no pump behind, so the valid one below succeeds.
    EXPECT_FALSE(tHeartbeatTimer::IsAutorunning());
    tHeartbeatTimer::Autorun(5);
    EXPECT_TRUE(tHeartbeatTimer::IsAutorunning());
    // Refused because the first pump is busy, although the frequency is valid.
    EXPECT_THROW(tHeartbeatTimer::Autorun(5), nException::tBaseException);
    tHeartbeatTimer::StopAutorun();
    EXPECT_FALSE(tHeartbeatTimer::IsAutorunning());
}

// The real clock: a one-shot with delay 100 fires strictly after 100 ms.
TEST(HeartbeatTimerRealClockTest, DelayOfOneHundredFiresAfterMoreThanOneHundredMs)
{
    tRecordingCallback target;
    tHeartbeatTimer timer;
    // Read before the start, so the measured span cannot be shorter than the timer's own wait.
    const int64_t started = nPlatform::MonotonicMicros();
    timer.StartCallback(100, 0, &target, 9);
    int64_t firedAt = 0;
    // Bounds the loop, so a timer that never fires fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (target.fCalls.empty() && std::chrono::steady_clock::now() < deadline) {
        tHeartbeatTimer::Heartbeat();
        // Stamped before the sleep, so that the pause does not lengthen the measured time.
        if (!target.fCalls.empty())
            firedAt = nPlatform::MonotonicMicros();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(target.fCalls, std::vector<uint32_t>{9});
    EXPECT_GT(firedAt - started, 100000);
    // Further pumps must find the slot empty.
    for (int i = 0; i < 5; ++i)
        tHeartbeatTimer::Heartbeat();
    EXPECT_EQ(target.fCalls.size(), 1u);
}

// The background pump fires timers on its own thread, and can be started again after
// it was stopped.
TEST(HeartbeatTimerRealClockTest, AutorunPumpsOnItsThreadAndRunsAgainAfterStop)
{
    // The second round starts the pump after a stop, when StartPump can no longer use the stopped
    // thread and has to make a new one.
    for (int round = 0; round < 2; ++round) {
        std::mutex mutex;
        std::condition_variable fired;
        std::thread::id firedOn;
        class tSignal : public tTimer::tTimerCallback {
        public:
            tSignal(std::mutex& m, std::condition_variable& c, std::thread::id& on) : fM(m), fC(c), fOn(on) {}
            void Call(uint32_t) override
            {
                // The pump thread writes firedOn while the test thread may be reading it, so both
                // hold the mutex.
                std::lock_guard<std::mutex> guard(fM);
                fOn = std::this_thread::get_id();
                fC.notify_all();
            }
            std::mutex& fM;
            std::condition_variable& fC;
            std::thread::id& fOn;
        } signal(mutex, fired, firedOn);

        // Declared after the signal and therefore destroyed before it, so no pump can call a
        // signal that is gone.
        tHeartbeatTimer timer;
        timer.StartCallback(0, 0, &signal, 0);
        tHeartbeatTimer::Autorun(2);
        {
            std::unique_lock<std::mutex> lock(mutex);
            // A default thread id stands for no thread, so the condition holds once Call has run,
            // even if that was before the wait began.
            ASSERT_TRUE(fired.wait_for(lock, std::chrono::seconds(30), [&] { return firedOn != std::thread::id(); }))
                << "round " << round;
            EXPECT_NE(firedOn, std::this_thread::get_id());
        }
        tHeartbeatTimer::StopAutorun();
        EXPECT_FALSE(tHeartbeatTimer::IsAutorunning());
    }
}

}  // namespace
