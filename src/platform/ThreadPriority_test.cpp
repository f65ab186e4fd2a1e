/*
 * Checks the table of nice values and then sets priorities on real threads, reading each result
 * back from the system. Lowering a thread may be impossible to undo without special rights, so the
 * tests that change or try to change a priority do it on a short-lived thread or in a child
 * process.
 */
#include "platform/ThreadPriority.h"

#include "platform/testing/ProcessTestSupport.h"
#include "platform/testing/ThreadPriorityTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using nPlatform::tThreadPriority;

using nPlatform::CurrentSystemThreadId;

int NiceOf(uint32_t threadId)
{
    // 1000 lies outside the nice range of -20 to 19, so a thread that cannot be queried never
    // matches the value of a level.
    return nPlatform::NiceOfThread(threadId).value_or(1000);
}

// Runs body on a fresh thread, so that the test's own thread keeps its priority.
template <typename tBody>
void OnOwnThread(tBody body)
{
    std::thread(body).join();
}

TEST(ThreadPriorityTest, LevelsMapFromIdleToTimeCritical)
{
    const int expected[] = {19, 10, 5, 0, -5, -10, -20};
    for (uint32_t level = 0; level < nPlatform::kThreadPriorityLevels; ++level)
        EXPECT_EQ(nPlatform::NiceValue(static_cast<tThreadPriority>(level)), expected[level]) << level;
    // 7 is one past the last level, and the table answers such a value with the normal 0.
    EXPECT_EQ(nPlatform::NiceValue(static_cast<tThreadPriority>(7)), 0);
}

TEST(ThreadPriorityTest, LoweringAppliesToTheNamedThreadOnly)
{
    const int before = NiceOf(CurrentSystemThreadId());
    OnOwnThread([] {
        const uint32_t self = CurrentSystemThreadId();
        EXPECT_TRUE(nPlatform::SetThreadPriority(self, tThreadPriority::kBelowNormal));
        EXPECT_EQ(NiceOf(self), 5);
        EXPECT_TRUE(nPlatform::SetThreadPriority(self, tThreadPriority::kIdle));
        EXPECT_EQ(NiceOf(self), 19);
        // Back up needs the right to raise: either it is applied or it is refused.
        const bool raised = nPlatform::SetThreadPriority(self, tThreadPriority::kNormal);
        // The reported result and the real nice value have to agree, whichever way the system
        // decides.
        EXPECT_EQ(NiceOf(self), raised ? 0 : 19);
    });
    EXPECT_EQ(NiceOf(CurrentSystemThreadId()), before);
}

TEST(ThreadPriorityTest, BadLevelsAndUnknownThreadsAreRefused)
{
    OnOwnThread([] {
        const uint32_t self = CurrentSystemThreadId();
        EXPECT_FALSE(nPlatform::SetThreadPriority(self, static_cast<tThreadPriority>(7)));
        EXPECT_FALSE(nPlatform::SetThreadPriority(0, tThreadPriority::kLowest));
        // Above the largest id the system hands out.
        EXPECT_FALSE(nPlatform::SetThreadPriority(0x7FFFFFFFu, tThreadPriority::kLowest));
        // This id fails the range check before any system call, while the one above passes it and
        // is refused by the system.
        EXPECT_FALSE(nPlatform::SetThreadPriority(0xFFFFFFFFu, tThreadPriority::kLowest));
        // The process id is also the main thread's id on Linux. Had the call with id 0 gone
        // through, it would have lowered this thread and the two values would differ.
        EXPECT_EQ(NiceOf(self), NiceOf(nPlatform::ThisProcessId()));
    });
}

TEST(ThreadPriorityTest, RaisingWithoutTheRightIsAFalseResult)
{
    // Giving up the right happens in a child process, so the other tests keep whatever rights they
    // had.
    const nPlatform::tChildEnd end = nPlatform::RunInChild([] {
        // Exit codes: 0 refused as expected, 1 set-up failed, 2 raised anyway, 3 changed.
        if (!nPlatform::DropTheRightToRaisePriorities())
            return 1;
        const uint32_t self = CurrentSystemThreadId();
        const int before = NiceOf(self);
        if (nPlatform::SetThreadPriority(self, tThreadPriority::kTimeCritical))
            return 2;
        return NiceOf(self) == before ? 0 : 3;
    });
    ASSERT_TRUE(end.fStarted);
    ASSERT_TRUE(end.fExited);
    EXPECT_EQ(end.fExitCode, 0);
}

}  // namespace
