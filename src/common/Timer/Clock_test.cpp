/*
 * Exercises the millisecond clock, the process-wide clock object and the performance counter. The
 * clock tests bracket a real reading between two platform ticks or override GetTime with a
 * constant. The counter tests feed counts through gCounts, which ManualCounts reads, or use the
 * platform's monotonic source. gCounts is shared, so a test that uses it sets it before building
 * its counter.
 */
#include "common/Timer/Clock.h"

#include "common/Log/LogTestSupport.h"
#include "common/Timer/PerformanceCounter.h"
#include "platform/Clock.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

std::atomic<int64_t> gCounts{0};
int64_t ManualCounts()
{
    return gCounts.load();
}

TEST(ClockTest, WinClockReadsThePlatformTick)
{
    tWinClock clock;
    const uint32_t before = nPlatform::TickMillis();
    const uint32_t now = clock.GetTime();
    const uint32_t after = nPlatform::TickMillis();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(ClockTest, SecondsAreTheTimeOverAThousand)
{
    class tFixedClock : public tWinClock {
    public:
        uint32_t GetTime() override { return 4321u; }
    };
    tFixedClock fixed;
    EXPECT_DOUBLE_EQ(fixed.GetSeconds(), 4.321);
    class tWrappedClock : public tWinClock {
    public:
        // The largest 32-bit value: read as signed it would be -1 and give -0.001 seconds.
        uint32_t GetTime() override { return 0xFFFFFFFFu; }
    };
    tWrappedClock wrapped;  // taken as unsigned
    EXPECT_DOUBLE_EQ(wrapped.GetSeconds(), 4294967.295);
}

TEST(ClockTest, GlobalClockIsOneObject)
{
    EXPECT_NE(tWinClockGlobal::Instance(), nullptr);
    EXPECT_EQ(tWinClockGlobal::Instance(), tWinClockGlobal::Instance());
}

TEST(PerformanceCounterTest, CountsPerUnitAndElapsedUnits)
{
    gCounts = 1000;
    // 3500000 / 1000000 is cut to 3 whole counts per unit.
    tPerformanceCounter counter(1000000, &ManualCounts, 3500000);
    EXPECT_EQ(counter.GetCountsPerUnit(), 3);
    EXPECT_EQ(counter.Elapsed(), 0);
    // 7 counts at 3 per unit make 2 units; the remainder is dropped.
    gCounts = 1000 + 7;
    EXPECT_EQ(counter.Elapsed(), 2);
    EXPECT_EQ(counter.GetCount(), 1007);
    counter.Start();
    EXPECT_EQ(counter.Elapsed(), 0);
}

TEST(PerformanceCounterTest, CounterSlowerThanTheUnitIsReportedAndGivesZero)
{
    tTestLogFile log;
    gCounts = 0;
    // 1000000 / 2000000 is 0 in whole numbers, so Elapsed has nothing to divide by and must return
    // 0.
    tPerformanceCounter counter(2000000, &ManualCounts, 1000000);
    gCounts = 5000;
    EXPECT_EQ(counter.GetCountsPerUnit(), 0);
    EXPECT_EQ(counter.Elapsed(), 0);
    EXPECT_NE(log.Messages().find("fCounterFrequency != 0 failed the validate"), std::string::npos) << log.Messages();
}

TEST(PerformanceCounterTest, PlatformCounterInMicroseconds)
{
    const int64_t before = nPlatform::MonotonicMicros();
    tPerformanceCounter counter(1000000);
    EXPECT_EQ(counter.GetCountsPerUnit(), 1);
    const int64_t elapsed = counter.Elapsed();
    EXPECT_GE(elapsed, 0);
    // This span encloses the counter's own: it began before the counter started and ends after
    // Elapsed read the source.
    EXPECT_LE(elapsed, nPlatform::MonotonicMicros() - before);
    tPerformanceCounter millis(1000);
    EXPECT_EQ(millis.GetCountsPerUnit(), 1000);
}

}  // namespace
