/*
 * Checks the process clock against real time and its 32-bit tick against computed values. The
 * tests on the live clock only set bounds, because a sleep may last longer than asked and time
 * passes between two reads. Exact results are asked only of the pure conversion TickFromMicros.
 */
#include "platform/Clock.h"

#include "platform/testing/TimingTestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(PlatformClock, MicrosecondsStartNearZeroAndNeverGoBack)
{
    int64_t first = nPlatform::MonotonicMicros();
    EXPECT_GE(first, 0);
    // The origin is the process start: a fresh test process is not hours old.
    EXPECT_LT(first, int64_t{3600} * 1'000'000);
    EXPECT_TRUE(nPlatform::ReadsNeverGoBack(nPlatform::MonotonicMicros));
}

TEST(PlatformClock, MicrosecondsAdvanceWithRealTime)
{
    int64_t before = nPlatform::MonotonicMicros();
    std::this_thread::sleep_for(20ms);
    EXPECT_GE(nPlatform::MonotonicMicros() - before, 19'000);
}

TEST(PlatformClock, TickIsMillisecondsOfTheSameClock)
{
    // The tick is read between two microsecond readings, so it must lie between their
    // milliseconds. This holds until the tick first wraps, about 49.7 days after the start.
    int64_t micros = nPlatform::MonotonicMicros();
    uint32_t tick = nPlatform::TickMillis();
    int64_t after = nPlatform::MonotonicMicros();
    EXPECT_GE(static_cast<int64_t>(tick), micros / 1000);
    EXPECT_LE(static_cast<int64_t>(tick), after / 1000);
}

TEST(PlatformClock, TickWrapsAtThirtyTwoBits)
{
    constexpr int64_t kWrapMillis = int64_t{1} << 32;
    struct tCase {
        int64_t fMicros;
        uint32_t fTick;
    };
    // The division drops the rest, so 999 gives 0, and the last case is 2^32 + 5 milliseconds,
    // whose low 32 bits are 5.
    for (tCase c : {tCase{0, 0}, tCase{999, 0}, tCase{1000, 1}, tCase{(kWrapMillis - 1) * 1000, 0xFFFFFFFFu},
                    tCase{kWrapMillis * 1000, 0}, tCase{(kWrapMillis + 5) * 1000 + 999, 5}}) {
        EXPECT_EQ(nPlatform::TickFromMicros(c.fMicros), c.fTick) << c.fMicros;
    }
    // Differences in unsigned 32-bit arithmetic stay right across the wrap.
    uint32_t before = nPlatform::TickFromMicros((kWrapMillis - 10) * 1000);
    uint32_t after = nPlatform::TickFromMicros((kWrapMillis + 5) * 1000);
    // Here before is 0xFFFFFFF6 and after is 5; their difference modulo 2^32 is 15.
    EXPECT_EQ(static_cast<uint32_t>(after - before), 15u);
    uint32_t a = nPlatform::TickMillis();
    std::this_thread::sleep_for(5ms);
    EXPECT_GE(static_cast<uint32_t>(nPlatform::TickMillis() - a), 4u);
}

}  // namespace
