/*
 * Drives the timers with a game clock whose real time the tests move by hand, and records the keys
 * of each fired timer in order. Each test builds its own rig, arms timers, advances the time and
 * updates. Advancing alone fires nothing, so the position of the updates, above all the first,
 * decides the results.
 */
#include "missions/ScriptTimers.h"

#include "app/PauseClock.h"
#include "network/GameClock.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Global because the clock reads it through a plain function; the rig's constructor resets it so
// that tests do not affect one another.
int64_t gTimerMicros = 1;
int64_t TimerMicros()
{
    return gTimerMicros;
}

using tKeys = std::array<int32_t, 3>;

// A game clock over a hand-moved timer: at the default speed 35 real seconds are one
// game second.
struct tTimerRig {
    tTimerRig()
    {
        gTimerMicros = 1;
        fClock.Tick();
        fClock.MarkStart();
    }
    // Moves real time on by the game seconds and ticks the clock.
    void AdvanceGame(double gameSeconds)
    {
        // 0.6 game seconds are 21 real seconds, or 21,000,000 microseconds.
        gTimerMicros += int64_t(gameSeconds * 35.0 * 1e6);
        fClock.Tick();
    }
    void Update()
    {
        fTimers.UpdateTimers([this](int32_t a, int32_t b, int32_t c) { fFired.push_back({a, b, c}); });
    }
    // Each of these three members refers to the one before it, so their order must stay.
    tPauseClock fTimer{TimerMicros};
    tGameClock fClock{&fTimer, [](const char*, float) {}};
    tScriptTimers fTimers{fClock};
    std::vector<tKeys> fFired;
};

TEST(ScriptTimers, GameClockTimerArmedBeforeTheFirstUpdateCountsFromIt)
{
    tTimerRig rig;
    rig.fTimers.AddTimer(1, 2, 3, tScriptTimers::kGameClock, 10.0f);
    // The first update, at about 50, makes the due time 60. The reading is then 59.5, which is too
    // early, and 60.1, which fires.
    rig.AdvanceGame(50.0);  // before the battle's first update: not counted
    rig.Update();
    EXPECT_TRUE(rig.fTimers.Started());
    EXPECT_TRUE(rig.fFired.empty());
    rig.AdvanceGame(9.5);
    rig.Update();
    EXPECT_TRUE(rig.fFired.empty());
    rig.AdvanceGame(0.6);
    rig.Update();
    EXPECT_EQ(rig.fFired, (std::vector<tKeys>{{1, 2, 3}}));
    rig.AdvanceGame(20.0);
    rig.Update();
    EXPECT_EQ(rig.fFired.size(), 1u) << "a spent timer fires once";
}

TEST(ScriptTimers, TimerArmedAfterTheFirstUpdateCountsFromArming)
{
    tTimerRig rig;
    rig.Update();
    rig.AdvanceGame(30.0);
    rig.fTimers.AddTimer(4, 5, 6, tScriptTimers::kGameClock, 10.0f);
    rig.AdvanceGame(9.5);
    rig.Update();
    EXPECT_TRUE(rig.fFired.empty());
    rig.AdvanceGame(0.6);
    rig.Update();
    EXPECT_EQ(rig.fFired, (std::vector<tKeys>{{4, 5, 6}}));
}

TEST(ScriptTimers, RealClockTimerCountsRealSecondsAndOtherClocksNeverFire)
{
    tTimerRig rig;
    rig.Update();
    rig.fTimers.AddTimer(7, 0, 0, tScriptTimers::kRealClock, 35.0f);
    // With zero seconds this timer would fire at once if clock 2 were compared at all.
    rig.fTimers.AddTimer(8, 0, 0, 2, 0.0f);
    rig.AdvanceGame(0.9);  // 31.5 real seconds
    rig.Update();
    EXPECT_TRUE(rig.fFired.empty());
    // 1.1 game seconds are now 38.5 real seconds, past the 35 asked for.
    rig.AdvanceGame(0.2);
    rig.Update();
    rig.AdvanceGame(1000.0);
    rig.Update();
    EXPECT_EQ(rig.fFired, (std::vector<tKeys>{{7, 0, 0}}));
}

TEST(ScriptTimers, CancelClearsEveryTimerWithTheKeysAndSlotsAreReused)
{
    tTimerRig rig;
    rig.fTimers.AddTimer(1, 1, 1, tScriptTimers::kGameClock, 5.0f);
    rig.fTimers.AddTimer(2, 2, 2, tScriptTimers::kGameClock, 5.0f);
    rig.fTimers.AddTimer(1, 1, 1, tScriptTimers::kGameClock, 6.0f);
    rig.fTimers.CancelTimer(1, 1, 1);
    ASSERT_EQ(rig.fTimers.Timers().size(), 3u);
    EXPECT_FALSE(rig.fTimers.Timers()[0].fActive);
    EXPECT_TRUE(rig.fTimers.Timers()[1].fActive);
    EXPECT_FALSE(rig.fTimers.Timers()[2].fActive);
    // Takes slot 0, the first free one, and so is reported before the older timer in slot 1.
    rig.fTimers.AddTimer(3, 3, 3, tScriptTimers::kGameClock, 1.0f);
    EXPECT_EQ(rig.fTimers.Timers().size(), 3u);
    EXPECT_EQ(rig.fTimers.Timers()[0].fKey1, 3);
    rig.Update();
    rig.AdvanceGame(10.0);
    rig.Update();
    EXPECT_EQ(rig.fFired, (std::vector<tKeys>{{3, 3, 3}, {2, 2, 2}}));
}

TEST(ScriptTimers, ClearEmptiesAndRestartsTheCount)
{
    tTimerRig rig;
    rig.fTimers.AddTimer(1, 1, 1, tScriptTimers::kGameClock, 5.0f);
    rig.Update();
    rig.fTimers.Clear();
    EXPECT_TRUE(rig.fTimers.Timers().empty());
    EXPECT_FALSE(rig.fTimers.Started());
}

TEST(ScriptTimers, AHandlerMayArmTimersWhileTheUpdateRuns)
{
    tTimerRig rig;
    rig.fTimers.AddTimer(1, 0, 0, tScriptTimers::kGameClock, 0.0f);
    int32_t calls = 0;
    rig.fTimers.UpdateTimers([&](int32_t, int32_t, int32_t) {
        ++calls;
        // The fired timer's slot is already free and takes the first new timer; the other 39 are
        // appended, which gives 40 slots. Their growth moves the vector while the update is
        // walking it.
        for (int32_t i = 0; i < 40; ++i)
            rig.fTimers.AddTimer(9, i, 0, tScriptTimers::kGameClock, 100.0f);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rig.fTimers.Timers().size(), 40u);
}

}  // namespace
