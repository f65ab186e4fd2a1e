/*
 * Runs real timers on the one service object that all the tests share. Each test therefore has to
 * leave no timer behind: several expect ActiveCount to be exactly 0, and many callbacks refer to
 * local variables of their test. Counters are atomic because the service thread writes them while
 * the test thread reads. Waiting is done by condition, and short sleeps serve only to show that
 * nothing more fires.
 */
#include "platform/TimerService.h"

#include "platform/testing/TimingTestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nPlatform::tTimerService;

using nPlatform::WaitFor;

TEST(TimerService, PeriodicTimerFiresUntilKilled)
{
    auto& service = tTimerService::Instance();
    std::atomic<int> count{0};
    std::atomic<tTimerService::tTimerId> seen{0};
    auto id = service.Start(1, true, [&](tTimerService::tTimerId fired) {
        seen = fired;
        ++count;
    });
    ASSERT_NE(id, 0u);
    EXPECT_EQ(service.PeriodOf(id), 1u);
    EXPECT_TRUE(WaitFor([&] { return count >= 5; }));
    EXPECT_EQ(seen, id);
    EXPECT_TRUE(service.Kill(id));
    // Kill has waited for a running callback, so the count is final as soon as it returns.
    int after = count;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(count, after);
    EXPECT_FALSE(service.Kill(id));
    EXPECT_EQ(service.ActiveCount(), 0);
}

TEST(TimerService, OneShotFiresOnceAndEnds)
{
    auto& service = tTimerService::Instance();
    std::atomic<int> count{0};
    auto id = service.Start(2, false, [&](tTimerService::tTimerId) { ++count; });
    ASSERT_TRUE(WaitFor([&] { return count == 1; }));
    EXPECT_TRUE(WaitFor([&] { return service.ActiveCount() == 0; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(count, 1);
    // The timer removed itself from the table when it fired, so there is nothing left to kill.
    EXPECT_FALSE(service.Kill(id));
}

TEST(TimerService, ZeroPeriodBecomesOneMillisecond)
{
    auto& service = tTimerService::Instance();
    auto id = service.Start(0, true, [](tTimerService::tTimerId) {});
    EXPECT_EQ(service.PeriodOf(id), 1u);
    service.Kill(id);
    // A missing callback is refused with id 0 and takes no place in the table.
    EXPECT_EQ(service.Start(5, true, nullptr), 0u);
}

TEST(TimerService, CallbackMayKillItsOwnAndOtherTimers)
{
    auto& service = tTimerService::Instance();
    std::atomic<int> selfCount{0};
    std::atomic<tTimerService::tTimerId> victim{0};
    // With a period of a minute this timer does not fire during the test; it is there only to be
    // killed by the other one.
    victim = service.Start(60'000, true, [](tTimerService::tTimerId) {});
    auto id = service.Start(1, true, [&](tTimerService::tTimerId own) {
        // The third firing kills both timers from inside the callback. The callback goes on after
        // its own entry is erased, because the service runs a copy of it.
        if (++selfCount == 3) {
            tTimerService::Instance().Kill(victim);
            tTimerService::Instance().Kill(own);
        }
    });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitFor([&] { return service.ActiveCount() == 0; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(selfCount, 3);
}

TEST(TimerService, AtMostHundredTimers)
{
    auto& service = tTimerService::Instance();
    std::vector<tTimerService::tTimerId> ids;
    for (int i = 0; i < tTimerService::kMaxTimers; ++i) {
        // Periodic and one-shot timers alternate, since both kinds count toward the limit. The
        // long period keeps the one-shots from ending and freeing places.
        ids.push_back(service.Start(60'000, i % 2 == 0, [](tTimerService::tTimerId) {}));
        ASSERT_NE(ids.back(), 0u);
    }
    EXPECT_EQ(service.ActiveCount(), 100);
    EXPECT_EQ(service.Start(1, true, [](tTimerService::tTimerId) {}), 0u);
    // Killing one timer frees one place, which the next Start can take at once.
    EXPECT_TRUE(service.Kill(ids[7]));
    auto again = service.Start(60'000, true, [](tTimerService::tTimerId) {});
    EXPECT_NE(again, 0u);
    ids[7] = again;
    for (auto id : ids)
        EXPECT_TRUE(service.Kill(id));
    EXPECT_EQ(service.ActiveCount(), 0);
}

TEST(TimerService, KillFromAnotherThreadWaitsForRunningCallback)
{
    auto& service = tTimerService::Instance();
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    // The callback stays until the kill has taken its timer away.
    auto id = service.Start(1, true, [&](tTimerService::tTimerId self) {
        inside = true;
        // PeriodOf turns 0 once Kill has erased the entry, so the callback is still running at
        // that moment. If Kill returned without waiting, finished could still be false at the
        // check below.
        WaitFor([&] { return service.PeriodOf(self) == 0; });
        finished = true;
    });
    ASSERT_TRUE(WaitFor([&] { return inside.load(); }));
    EXPECT_TRUE(service.Kill(id));
    EXPECT_TRUE(finished);
}

TEST(TimerService, ThrowingCallbackDoesNotStopTheService)
{
    auto& service = tTimerService::Instance();
    std::atomic<int> count{0};
    auto id = service.Start(1, true, [&](tTimerService::tTimerId) {
        ++count;
        // An int is thrown, not a std::exception, so only a handler for everything catches it. Two
        // more firings after the first show that the thread lives on.
        throw 1;
    });
    EXPECT_TRUE(WaitFor([&] { return count >= 3; }));
    service.Kill(id);
}

TEST(TimerService, IdsAreNeverZeroAndNotReusedAtOnce)
{
    auto& service = tTimerService::Instance();
    auto a = service.Start(60'000, true, [](tTimerService::tTimerId) {});
    service.Kill(a);
    auto b = service.Start(60'000, true, [](tTimerService::tTimerId) {});
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    // Ids come from a counter that moves on with every Start, so the id just freed is not handed
    // out again.
    EXPECT_NE(a, b);
    service.Kill(b);
    EXPECT_FALSE(service.Kill(0));
}

}  // namespace
