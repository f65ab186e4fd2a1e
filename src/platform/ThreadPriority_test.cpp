#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

using nPlatform::tThreadPriority;

int NiceOf(pid_t threadId)
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    return errno == 0 ? nice : 1000;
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
    EXPECT_EQ(nPlatform::NiceValue(static_cast<tThreadPriority>(7)), 0);
}

TEST(ThreadPriorityTest, LoweringAppliesToTheNamedThreadOnly)
{
    const int before = NiceOf(gettid());
    OnOwnThread([] {
        const pid_t self = gettid();
        EXPECT_TRUE(nPlatform::SetThreadPriority(static_cast<uint32_t>(self), tThreadPriority::kBelowNormal));
        EXPECT_EQ(NiceOf(self), 5);
        EXPECT_TRUE(nPlatform::SetThreadPriority(static_cast<uint32_t>(self), tThreadPriority::kIdle));
        EXPECT_EQ(NiceOf(self), 19);
        // Back up needs the right to raise: either it is applied or it is refused.
        const bool raised = nPlatform::SetThreadPriority(static_cast<uint32_t>(self), tThreadPriority::kNormal);
        EXPECT_EQ(NiceOf(self), raised ? 0 : 19);
    });
    EXPECT_EQ(NiceOf(gettid()), before);
}

TEST(ThreadPriorityTest, BadLevelsAndUnknownThreadsAreRefused)
{
    OnOwnThread([] {
        const pid_t self = gettid();
        EXPECT_FALSE(nPlatform::SetThreadPriority(static_cast<uint32_t>(self), static_cast<tThreadPriority>(7)));
        EXPECT_FALSE(nPlatform::SetThreadPriority(0, tThreadPriority::kLowest));
        // Above the largest id the system hands out.
        EXPECT_FALSE(nPlatform::SetThreadPriority(0x7FFFFFFFu, tThreadPriority::kLowest));
        EXPECT_FALSE(nPlatform::SetThreadPriority(0xFFFFFFFFu, tThreadPriority::kLowest));
        EXPECT_EQ(NiceOf(self), NiceOf(getpid()));
    });
}

// Takes the right to raise priorities from this process.
bool DropTheRightToRaise()
{
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NICE, &none) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST(ThreadPriorityTest, RaisingWithoutTheRightIsAFalseResult)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes: 0 refused as expected, 1 set-up failed, 2 raised anyway, 3 changed.
        if (!DropTheRightToRaise())
            ::_exit(1);
        const uint32_t self = static_cast<uint32_t>(gettid());
        const int before = NiceOf(static_cast<pid_t>(self));
        if (nPlatform::SetThreadPriority(self, tThreadPriority::kTimeCritical))
            ::_exit(2);
        ::_exit(NiceOf(static_cast<pid_t>(self)) == before ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
