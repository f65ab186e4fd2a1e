/*
 * Checks twClock against the real platform timer service: how periods are rounded, how firings are
 * counted, the limit on timers, removal from several situations, and the lookup of the clock as a
 * part. Responses are called on the timer thread, so the tests poll with WaitFor for a state and
 * then sleep briefly to catch a stray firing. The timer table behind mTimerCount is shared by all
 * clock objects, so the fixture starts and stops its clock around each test.
 */
#include "Vantor/Base/Clock/Clock.h"

#include "platform/TimerService.h"
#include "platform/testing/TimingTestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The count is atomic because the timer thread raises it while the test thread reads it.
class tCountingResponse : public tTimerResponse {
public:
    void mRespond() override { ++fCount; }
    std::atomic<int> fCount{0};
};

using nPlatform::WaitFor;

class ClockTest : public ::testing::Test {
protected:
    // mStart empties the shared table and zeroes the count but kills no system timer; that is left
    // to mStop in TearDown.
    void SetUp() override { fClock.mStart(); }
    void TearDown() override { fClock.mStop(); }

    // Declared before fClock, so it is constructed first and destroyed last, and the clock's whole
    // life lies within it.
    tPart::tRegistrySandbox fSandbox;
    twClock fClock;
};

TEST_F(ClockTest, PeriodBecomesWholeMillisecondsOfAtLeastOne)
{
    struct tCase {
        int32_t fMicros;
        uint32_t fMillis;
    };
    // Division by 1000 truncates, so 1999 gives 1 and 2500 gives 2; results below 1, such as -2
    // from -2500, are raised to 1.
    for (tCase c : {tCase{999, 1}, tCase{1, 1}, tCase{0, 1}, tCase{-2500, 1}, tCase{1000, 1}, tCase{1999, 1},
                    tCase{2500, 2}, tCase{150000, 150}}) {
        EXPECT_EQ(twClock::mDelayMillis(c.fMicros), c.fMillis) << c.fMicros;
    }
}

TEST_F(ClockTest, TimerRunsAtTruncatedMilliseconds)
{
    tCountingResponse fast, slow;
    fClock.mAddTimer(999, 0, &fast);
    fClock.mAddTimerWithResolution(2500, 0, &slow, 1);
    auto& service = nPlatform::tTimerService::Instance();
    EXPECT_NE(fast.mGetTimerId(), 0u);
    EXPECT_EQ(service.PeriodOf(fast.mGetTimerId()), 1u);
    EXPECT_EQ(service.PeriodOf(slow.mGetTimerId()), 2u);
    EXPECT_TRUE(WaitFor([&] { return fast.fCount >= 5 && slow.fCount >= 2; }));
    fClock.mRemoveTimer(&fast);
    fClock.mRemoveTimer(&slow);
    // Removal leaves the id in the response, so the service can still be asked about it.
    EXPECT_EQ(service.PeriodOf(fast.mGetTimerId()), 0u);
    EXPECT_EQ(twClock::mTimerCount(), 0);
}

TEST_F(ClockTest, TimerWithThreeFiringsFiresExactlyThreeTimes)
{
    tCountingResponse response;
    fClock.mAddTimer(1000, 3, &response);
    uint32_t id = response.mGetTimerId();
    auto& service = nPlatform::tTimerService::Instance();
    // The third firing takes the count of firings left from 1 to 0; OnTimer then clears the entry
    // before killing the system timer, so mTimerCount is already 0 once the period reads 0.
    ASSERT_TRUE(WaitFor([&] { return service.PeriodOf(id) == 0; }));
    EXPECT_EQ(twClock::mTimerCount(), 0);
    // The system timer is gone, so nothing can fire any more.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(response.fCount, 3);
    fClock.mRemoveTimer(&response);  // already ended: nothing happens
}

TEST_F(ClockTest, HundredTimersRunAndTheNextThrows)
{
    std::vector<std::unique_ptr<tCountingResponse>> responses;
    for (int i = 0; i < tClockPart::kMaxTimers; ++i) {
        responses.push_back(std::make_unique<tCountingResponse>());
        // A period of 60 seconds keeps these timers from firing during the test.
        fClock.mAddTimer(60'000'000, 0, responses.back().get());
    }
    EXPECT_EQ(twClock::mTimerCount(), 100);
    tCountingResponse extra;
    EXPECT_THROW(fClock.mAddTimer(1000, 0, &extra), tClockPart::TimerException);
    // The full table is noticed before a system timer is started or an id set.
    EXPECT_EQ(extra.mGetTimerId(), 0u);
    // A freed place takes a new timer.
    fClock.mRemoveTimer(responses[50].get());
    EXPECT_NO_THROW(fClock.mAddTimer(60'000'000, 0, &extra));
    fClock.mStop();
    EXPECT_EQ(twClock::mTimerCount(), 0);
    EXPECT_EQ(nPlatform::tTimerService::Instance().PeriodOf(extra.mGetTimerId()), 0u);
}

TEST_F(ClockTest, RemovingUnknownTimerDoesNothing)
{
    tCountingResponse running, stranger;
    fClock.mAddTimer(60'000'000, 0, &running);
    // An id no entry has: the remove returns before it lowers the count.
    stranger.mSetTimerId(running.mGetTimerId() + 1000);
    EXPECT_NO_THROW(fClock.mRemoveTimer(&stranger));
    tCountingResponse never;
    EXPECT_NO_THROW(fClock.mRemoveTimer(&never));  // id 0 matches no timer
    EXPECT_EQ(twClock::mTimerCount(), 1);
}

// Removes its own timer from inside its firing.
class tSelfRemovingResponse : public tTimerResponse {
public:
    explicit tSelfRemovingResponse(tClockPart& clock) : fClock(clock) {}
    void mRespond() override
    {
        // This works because OnTimer releases the table lock before calling the response;
        // afterwards it finds no entry for the id and skips its countdown.
        if (++fCount == 2)
            fClock.mRemoveTimer(this);
    }
    tClockPart& fClock;
    std::atomic<int> fCount{0};
};

TEST_F(ClockTest, ResponseMayRemoveItsOwnTimer)
{
    tSelfRemovingResponse response(fClock);
    fClock.mAddTimer(1000, 0, &response);
    ASSERT_TRUE(WaitFor([&] { return twClock::mTimerCount() == 0; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(response.fCount, 2);
}

// Stays in its firing until the remove below has taken its timer away, so that the
// remove meets a running firing.
class tSlowResponse : public tTimerResponse {
public:
    void mRespond() override
    {
        fInside = true;
        const uint32_t id = mGetTimerId();
        // Removal waits for the running firing, so fInside is false again by the time mRemoveTimer
        // returns.
        WaitFor([id] { return nPlatform::tTimerService::Instance().PeriodOf(id) == 0; });
        fInside = false;
        ++fCount;
    }
    std::atomic<bool> fInside{false};
    std::atomic<int> fCount{0};
};

TEST_F(ClockTest, NoFiringRunsAfterRemoveReturns)
{
    auto response = std::make_unique<tSlowResponse>();
    fClock.mAddTimer(1000, 0, response.get());
    ASSERT_TRUE(WaitFor([&] { return response->fInside.load(); }));
    fClock.mRemoveTimer(response.get());
    EXPECT_FALSE(response->fInside);
    int count = response->fCount;
    response.reset();  // the timer thread must not touch it again (ASan would tell)
    std::this_thread::sleep_for(20ms);
    EXPECT_GE(count, 1);
}

TEST_F(ClockTest, TimeNeverGoesBackwards)
{
    EXPECT_TRUE(nPlatform::ReadsNeverGoBack([this] { return fClock.mGetTime(); }));
    double before = fClock.mGetTime();
    std::this_thread::sleep_for(5ms);
    // 5 ms are 5000 microseconds; the bound leaves 1000 to spare.
    EXPECT_GE(fClock.mGetTime() - before, 4000.0);  // microseconds
}

class tOtherClock : public twClock {};

class tNotAClock : public tPart {
public:
    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override {}
    void mStop() override {}
};

TEST_F(ClockTest, EveryClockPartIsTheSameService)
{
    tOtherClock other;
    tNotAClock stranger;
    EXPECT_TRUE(fClock.mIsSameService(&other));
    EXPECT_TRUE(other.mIsSameService(&fClock));
    EXPECT_FALSE(fClock.mIsSameService(&stranger));
    tPart::mSelectAll();
    EXPECT_EQ(fClock.mGetServiceGroup(), other.mGetServiceGroup());
    EXPECT_NE(fClock.mGetServiceGroup(), stranger.mGetServiceGroup());
}

TEST_F(ClockTest, FoundThroughItsAccessorOnceStarted)
{
    // The fixture's direct mStart does not make the clock available; the registry has to select
    // and start it.
    EXPECT_FALSE(tClockPart::IsAvailable());
    EXPECT_THROW(tClockPart::Instance(), tPart::tPartBindingException);
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_TRUE(tClockPart::IsAvailable());
    EXPECT_EQ(tClockPart::Instance(), &fClock);
    tPart::mStopAll();
}

}  // namespace
