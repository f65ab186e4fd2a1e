/*
 * Steps a made-up clock through the timer table and reads the flags as a captain would, testing
 * and clearing them.
 */
#include "ai/manager/AITimers.h"

#include <gtest/gtest.h>
#include <vector>

namespace nAI {
namespace {

// How often each flag rose (test and clear) over frames of step from start to end.
std::vector<int32_t> Fires(tAITimers& timers, const std::vector<uint8_t*>& flags, double start, double step,
                           int32_t frames)
{
    std::vector<int32_t> count(flags.size(), 0);
    for (int32_t frame = 0; frame < frames; ++frame) {
        // The time is computed from the frame number and not summed, so rounding errors do not
        // build up.
        timers.Update(start + step * frame);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            if (*flags[i] != 0) {
                *flags[i] = 0;
                ++count[i];
            }
        }
    }
    return count;
}

TEST(AITimers, FourCaptainsAreSpreadAQuarterPeriodApartAndEachRisesOncePerPeriod)
{
    tAITimers timers;
    std::vector<uint8_t*> flags;
    for (int i = 0; i < 4; ++i)
        flags.push_back(timers.AddTimer(10.0));
    EXPECT_DOUBLE_EQ(timers.Spacing(), 0.0125);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(timers.DueTime(i), 10.0 + 0.0125 * i);
    // Timer 0 is already due at 10.0, but only Update raises a flag.
    EXPECT_EQ(*flags[0], 0);
    // 2 s of frames of 1/400 s: 40 periods.
    EXPECT_EQ(Fires(timers, flags, 10.0, 0.0025, 800), (std::vector<int32_t>{40, 40, 40, 40}));
}

TEST(AITimers, AfterAJumpATimerFiresEveryFrameUntilCaughtUp)
{
    tAITimers timers;
    uint8_t* flag = timers.AddTimer(0.0);
    timers.Update(0.0);
    *flag = 0;
    // A 0.2 s jump: the due times 0.05 to 0.20 have all passed; frames of 1 ms follow.
    std::vector<int32_t> fired;
    for (int32_t frame = 0; frame < 10; ++frame) {
        timers.Update(0.2 + 0.001 * frame);
        if (*flag != 0)
            fired.push_back(frame);
        *flag = 0;
    }
    // Each call works off one missed period. After frame 3 the timer is due at 0.25, beyond the
    // last frame at 0.209.
    EXPECT_EQ(fired, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_NEAR(timers.DueTime(0), 0.25, 1e-9);
}

TEST(AITimers, The33rdCaptainThinksAndRemovingKeepsTheOthersInOrder)
{
    tAITimers timers;
    std::vector<uint8_t*> flags;
    for (int i = 0; i < 33; ++i)
        flags.push_back(timers.AddTimer(0.0));
    ASSERT_EQ(timers.Count(), 33);
    const std::vector<int32_t> fires = Fires(timers, flags, 0.0, 0.001, 100);
    // Timer 32 is due at 32 x 0.05 / 33, about 0.0485, and again at 0.0985, so it rises at 0.049
    // and 0.099.
    EXPECT_EQ(fires[32], 2);
    timers.RemoveTimer(flags[0], 1.0);
    timers.RemoveTimer(nullptr, 1.0);
    uint8_t other = 0;
    timers.RemoveTimer(&other, 1.0);
    EXPECT_EQ(timers.Count(), 32);
    EXPECT_DOUBLE_EQ(timers.Spacing(), 0.05 / 32);
    EXPECT_DOUBLE_EQ(timers.DueTime(31), 1.0 + 31 * 0.05 / 32);
    // flags[1] leads now.
    *flags[1] = 0;
    *flags[2] = 0;
    timers.Update(1.0);
    EXPECT_EQ(*flags[1], 1);
    // This flag is now second in the table, due 0.05 / 32 s after 1.0.
    EXPECT_EQ(*flags[2], 0);
}

}  // namespace
}  // namespace nAI
