/*
 * Reads a lowered thread's nice value back by its system id, and checks that an unused id gives
 * nothing.
 */
#include "platform/testing/ThreadPriorityTestSupport.h"

#include "platform/ThreadPriority.h"
#include "platform/testing/ProcessTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(ThreadPriorityTestSupport, TheNiceValueOfAThreadIsReadByItsSystemId)
{
    // A separate thread takes the change, so the test runner's own thread keeps its priority.
    std::thread([] {
        const uint32_t self = nPlatform::CurrentSystemThreadId();
        EXPECT_NE(self, nPlatform::ThisProcessId());
        ASSERT_TRUE(nPlatform::SetThreadPriority(self, nPlatform::tThreadPriority::kLowest));
        EXPECT_EQ(nPlatform::NiceOfThread(self), 10);
    }).join();
    // Above the largest id the system hands out.
    EXPECT_FALSE(nPlatform::NiceOfThread(0x7FFFFFFFu).has_value());
}

}  // namespace
