/*
 * Drives the clock from a hand-set tick, so elapsed time is exact and no test waits. The fixture
 * restores the platform tick because the clock's state outlives each test.
 */
#include "Vantor/UI/Core/UIClock.h"

#include <gtest/gtest.h>

namespace {

uint32_t gTick = 0;
uint32_t FakeTick()
{
    return gTick;
}

class UIClockTest : public testing::Test {
protected:
    void SetUp() override
    {
        gTick = 1000;
        SetUITickSource(FakeTick);
        // Must follow the source change, so that the base is the fake tick 1000.
        SetUITime(0);
    }
    void TearDown() override
    {
        ThawUITime();
        SetUITickSource(nullptr);
    }
};

}  // namespace

TEST_F(UIClockTest, CountsTickMillisecondsFromTheSetTime)
{
    EXPECT_EQ(GetUITime(), 0u);
    gTick += 250;
    EXPECT_EQ(GetUITime(), 250u);
    SetUITime(5000);
    gTick += 10;
    EXPECT_EQ(GetUITime(), 5010u);
}

TEST_F(UIClockTest, AFrozenClockReturnsTheFrozenValueAndContinuesFromItAfterThawing)
{
    gTick += 100;
    FreezeUITime();
    EXPECT_TRUE(IsUITimeFrozen());
    gTick += 5000;
    EXPECT_EQ(GetUITime(), 100u);
    EXPECT_EQ(GetUITime(), 100u);
    ThawUITime();
    EXPECT_EQ(GetUITime(), 100u);
    gTick += 7;
    EXPECT_EQ(GetUITime(), 107u);
}

TEST_F(UIClockTest, TheTickMayWrap)
{
    gTick = 0xFFFFFFF0u;
    SetUITime(0);
    gTick = 0x10;
    // Unsigned subtraction carries over the wrap: 0x10 - 0xFFFFFFF0 is 0x20.
    EXPECT_EQ(GetUITime(), 0x20u);
}

TEST(UIClock, RunsOnThePlatformTickByDefault)
{
    SetUITickSource(nullptr);
    const uint32_t a = GetUITime();
    const uint32_t b = GetUITime();
    // Both readings may fall in one millisecond.
    EXPECT_GE(b, a);
}
