#include "platform/ProcessThreads.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// The test program has started threads of its own (or will): once one has run, the
// answer is false for good.
TEST(ProcessThreads, FalseOnceASecondThreadHasRun)
{
    std::thread([] { EXPECT_FALSE(nPlatform::IsSingleThreadedProcess()); }).join();
    EXPECT_FALSE(nPlatform::IsSingleThreadedProcess());
}

}  // namespace
