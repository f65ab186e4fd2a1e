/*
 * Steps a microsecond counter by hand and checks how the clock turns it into game time, which
 * speed entry it picks and what it publishes. Published pairs are collected in a list; tests that
 * look at later changes clear it first, as construction already fills it. The last test looks at
 * the program's shared instances instead.
 */
#include "network/GameClock.h"

#include "app/PauseClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/testing/NetControlTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using nNetControlTest::gMicros;

namespace {

// gMicros is shared by the tests, so the setup puts it back to 1. fTimer and fPublished stand
// before fClock because the clock is given the timer's address and publishes into the list while
// it is constructed.
struct tClockSetup {
    tClockSetup() { gMicros = 1; }
    tPauseClock fTimer{nNetControlTest::SteppedMicros};
    std::vector<std::pair<std::string, float>> fPublished;
    tGameClock fClock{&fTimer, [this](const char* name, float value) { fPublished.emplace_back(name, value); }};
};

TEST(GameClock, ConstructionPublishesSpeedSevenAndBothRates)
{
    tClockSetup s;
    using tList = std::vector<std::pair<std::string, float>>;
    EXPECT_EQ(s.fPublished, (tList{{"DesireGameSpeed", 7.0f}, {"DesireChargeRate", 1.0f}, {"DesireTurnRate", 1.0f}}));
    EXPECT_EQ(s.fClock.GetSpeedIndex(), 7);
    EXPECT_FLOAT_EQ(s.fClock.ReadRate(), 1.0f / 35.0f);
}

TEST(GameClock, SpeedsSelectTheirEntries)
{
    tClockSetup s;
    // 1000 stops at index 1 because 180 is not above it; 5 is below the whole table and gets the
    // last index, 11.
    for (auto [wanted, index] : {std::pair<float, int32_t>{35, 7}, {1000, 1}, {5, 11}, {34.9f, 8}}) {
        s.fClock.SetSpeed(wanted);
        EXPECT_EQ(s.fClock.GetSpeedIndex(), index) << wanted;
    }
    // -3 is clamped to 0, whose entry 300 then selects index 1, the lowest the search gives.
    for (auto [wanted, index] : {std::pair<int32_t, int32_t>{-3, 1}, {0, 1}, {99, 11}, {4, 4}}) {
        s.fClock.SetSpeedIndex(wanted);
        EXPECT_EQ(s.fClock.GetSpeedIndex(), index) << wanted;
    }
}

TEST(GameClock, MultiplierIsAtLeastAQuarter)
{
    tClockSetup s;
    for (auto [set, stored] : {std::pair<float, float>{0.1f, 0.25f}, {0.25f, 0.25f}, {2.0f, 2.0f}}) {
        s.fClock.SetMultiplier(set);
        EXPECT_EQ(s.fClock.GetMultiplier(), stored);
        EXPECT_FLOAT_EQ(s.fClock.ReadRate(), stored / 35.0f);
    }
    s.fPublished.clear();
    s.fClock.SetMultiplier(1.0f);
    EXPECT_TRUE(s.fPublished.empty());
}

TEST(GameClock, RatesNotAboveZeroStoreATenthAndPublishOnChangeOnly)
{
    tClockSetup s;
    s.fPublished.clear();
    s.fClock.SetTurnRate(0);
    EXPECT_FLOAT_EQ(s.fClock.GetTurnRate(), 0.1f);
    // Stores 0.1 again, so nothing is published: the two turn calls add one entry, and so do the
    // two charge calls below.
    s.fClock.SetTurnRate(-1);
    EXPECT_FLOAT_EQ(s.fClock.GetTurnRate(), 0.1f);
    EXPECT_EQ(s.fPublished.size(), 1u);
    s.fClock.SetChargeRate(2.0f);
    s.fClock.SetChargeRate(2.0f);
    EXPECT_EQ(s.fPublished.size(), 2u);
    EXPECT_EQ(s.fPublished.back().first, "DesireChargeRate");
}

TEST(GameClock, TicksAddScaledRealTimeAndNothingWhilePaused)
{
    tClockSetup s;
    // The first tick sets the time the next one measures from; 35 s at a scale of 1/35 then add 1.
    s.fClock.Tick();
    gMicros += 35000000;  // 35 s
    s.fClock.Tick();
    EXPECT_NEAR(s.fClock.GetGameTime(), 1.0, 1e-6);
    s.fClock.Pause();
    // If the second pause saved the 0 in force, Resume would bring that back instead of 1.
    s.fClock.Pause();
    gMicros += 35000000;
    s.fClock.Tick();
    EXPECT_EQ(s.fClock.GetScaledDelta(), 0.0f);
    EXPECT_NEAR(s.fClock.GetGameTime(), 1.0, 1e-6);
    s.fClock.Resume();
    EXPECT_EQ(s.fClock.GetMultiplier(), 1.0f);
    s.fClock.MarkStart();
    gMicros += 2000000;
    EXPECT_NEAR(s.fClock.SecondsSinceStart(), 2.0, 1e-9);
}

TEST(GameClock, ThePlaybackRateOfAPausedClockIsTheOneItResumesWith)
{
    tClockSetup s;
    s.fClock.SetPlaybackRate(2.0f);
    EXPECT_EQ(s.fClock.GetMultiplier(), 2.0f);
    s.fClock.Pause();
    EXPECT_EQ(s.fClock.GetPlaybackRate(), 2.0f);
    // rate set while paused, rate read
    for (auto [set, stored] : {std::pair<float, float>{1.5f, 1.5f}, {0.1f, 0.25f}, {-1.0f, 0.25f}, {1.2f, 1.2f}}) {
        s.fClock.SetPlaybackRate(set);
        EXPECT_EQ(s.fClock.GetPlaybackRate(), stored) << set;
        EXPECT_TRUE(s.fClock.IsPaused());
        EXPECT_EQ(s.fClock.ReadRate(), 0.0f);
    }
    s.fClock.Resume();
    EXPECT_EQ(s.fClock.GetMultiplier(), 1.2f);
    EXPECT_FLOAT_EQ(s.fClock.ReadRate(), 1.2f / 35.0f);
}

}  // namespace

TEST(NetworkInstances, TheProgramHasOneControlAndOneClock)
{
    EXPECT_EQ(&NetControl(), &NetControl());
    EXPECT_EQ(&GameClock(), &GameClock());
    // These values hold only while nothing in the same run has changed the shared objects.
    EXPECT_EQ(GameClock().GetSpeedIndex(), 7);
    EXPECT_EQ(NetControl().GetNetTime(), 0u);
}
