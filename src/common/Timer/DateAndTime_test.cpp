/*
 * Checks the calendar conversions under time zones chosen by the tests. UseZone changes TZ for the
 * whole process, so the fixture saves the old value before each test and restores it afterwards.
 * Zones are given as POSIX rules, which keeps the expected hours independent of the machine's own
 * zone.
 */
#include "common/Timer/DateAndTime.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <sstream>

namespace {

class DateAndTimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        fHadZone = zone != nullptr;
        // The text is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (fHadZone)
            fZone = zone;
    }
    void TearDown() override
    {
        // An unset TZ is not the same as an empty one, so the flag decides between restoring and
        // removing it.
        if (fHadZone)
            setenv("TZ", fZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        // localtime_r need not look at TZ again by itself; tzset makes the new zone take effect.
        tzset();
    }
    bool fHadZone = false;
    std::string fZone;
};

std::string Text(const tDateAndTime& date)
{
    std::ostringstream text;
    text << date;
    return text.str();
}

TEST_F(DateAndTimeTest, PrintsLocalTimeWithoutLeadingZeros)
{
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
        UseZone(zone);
        // The -1 lets mktime pick the offset for July, so 9:05:03 goes in and comes out in each
        // zone, with or without daylight saving.
        const tDateAndTime date(2026, 7, 4, 9, 5, 3, -1);
        EXPECT_EQ(Text(date), "7/4/2026 9:5:3") << zone;
        EXPECT_EQ(date.Year(), 2026);
        EXPECT_EQ(date.Month(), 7);
        EXPECT_EQ(date.Day(), 4);
        EXPECT_EQ(date.Hour(), 9);
        EXPECT_EQ(date.Minute(), 5);
        EXPECT_EQ(date.Second(), 3);
        EXPECT_EQ(date.DayOfWeek(), 7);  // a Saturday
    }
}

TEST_F(DateAndTimeTest, UTCConversionsAndTheEpoch)
{
    UseZone("UTC0");
    const tDateAndTime epoch(0);
    // 1 January 1970 was a Thursday, the fifth day counted from Sunday as 1.
    EXPECT_EQ(epoch.DayOfWeek(), 5);
    EXPECT_EQ(Text(epoch), "1/1/1970 0:0:0");
    // Five hours behind UTC with no daylight saving: the epoch is 19:00 on 31 December 1969 there.
    UseZone("EST5");
    std::tm record{};
    EXPECT_EQ(epoch.GetUTC(&record), &record);
    EXPECT_EQ(record.tm_year, 70);
    ASSERT_NE(epoch.GetLocal(), nullptr);
    EXPECT_EQ(epoch.GetLocal()->tm_hour, 19);
    EXPECT_EQ(epoch.GetLocal()->tm_year, 69);
    EXPECT_EQ(tDateAndTime(1700000000).GetTime(), 1700000000);
    EXPECT_TRUE(tDateAndTime(1) < tDateAndTime(2));
    EXPECT_TRUE(tDateAndTime(-1) < tDateAndTime(0));
    EXPECT_FALSE(tDateAndTime(3) == tDateAndTime(4));
}

TEST_F(DateAndTimeTest, FailedLocalConversionFallsBackToUTC)
{
    UseZone("EST5");
    auto failing = [](const std::time_t*, std::tm*) -> std::tm* { return nullptr; };
    const std::tm fields = tDateAndTime::LocalOrUTC(3600, failing);
    EXPECT_EQ(fields.tm_hour, 1);
    EXPECT_EQ(fields.tm_year, 70);
    // The same 3600 seconds, 01:00 UTC, is 20:00 of the day before once the local conversion
    // works.
    EXPECT_EQ(tDateAndTime::LocalOrUTC(3600).tm_hour, 20);
}

TEST_F(DateAndTimeTest, NowAndDaylightSavingFlag)
{
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    tDateAndTime now;
    EXPECT_GE(now.GetTime(), before);
    now.SetTime(5);
    now.SetToNow();
    EXPECT_GE(now.GetTime(), before);

    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // A summer date given as standard time lies one hour later than as summer time.
    const tDateAndTime standard(2026, 7, 4, 9, 0, 0, 0);
    // 9:00 at the standard offset of one hour is 08:00 UTC; at the summer offset of two hours it
    // is 07:00 UTC.
    const tDateAndTime summer(2026, 7, 4, 9, 0, 0, 1);
    EXPECT_EQ(standard.GetTime() - summer.GetTime(), 3600);
}

}  // namespace
