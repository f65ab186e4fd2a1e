/*
 * Checks pinning in a child process, so that the test program keeps its own processors, and checks
 * range handling in place. The child reports through its exit code: 0 is success, 2 a refused pin,
 * 3 a wrong result after pinning, and 4 a count that changed where it had to stay.
 */
#include "platform/CpuAffinity.h"

#include "platform/testing/ProcessTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Pinning changes the whole process: it runs in a child.
TEST(CpuAffinity, PinningLeavesOnlyTheFirstProcessorWhenThereAreSeveral)
{
    const int32_t before = nPlatform::AllowedCpuCount();
    ASSERT_GT(before, 0) << nPlatform::CpuAffinityErrorText();
    const int32_t first = nPlatform::FirstAllowedCpu();
    nPlatform::tChildProcess child([before, first](nPlatform::tChildLink&) {
        // A second thread exists before the pin and must be pinned too.
        int32_t workerCount = -1;
        std::atomic<bool> go{false};
        std::thread worker([&] {
            // The worker counts its processors only after the pin, so its count shows whether the
            // pin reached an already running thread.
            while (!go.load())
                std::this_thread::yield();
            workerCount = nPlatform::AllowedCpuCount();
        });
        if (!nPlatform::PinProcessToFirstCpu())
            return 2;
        go = true;
        worker.join();
        const int32_t after = nPlatform::AllowedCpuCount();
        if (std::thread::hardware_concurrency() > 1 && before > 1)
            return after == 1 && workerCount == 1 && nPlatform::IsCpuAllowed(first) ? 0 : 3;
        return after == before ? 0 : 4;
    });
    EXPECT_TRUE(child.mWait().mExitedWith(0));
}

TEST(CpuAffinity, AQuestionOutsideTheProcessorsIsFalse)
{
    EXPECT_FALSE(nPlatform::IsCpuAllowed(-1));
    // An index past CPU_SETSIZE is refused before the mask is looked at.
    EXPECT_FALSE(nPlatform::IsCpuAllowed(1 << 20));
}

}  // namespace
