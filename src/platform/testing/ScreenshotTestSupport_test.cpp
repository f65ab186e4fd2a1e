#include "platform/testing/ScreenshotTestSupport.h"

#include "platform/testing/PrivateDisplayTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace nScreenshotTestSupportTest {

constexpr const char* kChildVariable = "QV_DISPLAY_LOCK_CHILD";

// Puts the variables back as they were when it goes.
class tSavedVariables {
public:
    explicit tSavedVariables(std::vector<std::string> names) : fNames(std::move(names))
    {
        for (const std::string& name : fNames) {
            const char* value = std::getenv(name.c_str());
            fValues.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~tSavedVariables()
    {
        for (size_t i = 0; i < fNames.size(); ++i) {
            if (fValues[i])
                ::setenv(fNames[i].c_str(), fValues[i]->c_str(), 1);
            else
                ::unsetenv(fNames[i].c_str());
        }
    }

private:
    std::vector<std::string> fNames;
    std::vector<std::optional<std::string>> fValues;
};

// The child of the next test: a process asked for a display of its own takes its lock
// while the test holds the shared display's, and says where it draws. Skipped unless
// started by the test.
TEST(DisplayLockChild, TakesALockOfItsOwn)
{
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs as a child only";
    // Should the lock wait after all, the test reads the end of this process's output
    // in place of its answer.
    ::alarm(120);
    const std::string before = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const nTesting::tDisplayLock lock;
    std::printf("display %s %s\n", nTesting::OnPrivateDisplay() ? "own" : "shared",
                std::getenv("DISPLAY") && before != std::getenv("DISPLAY") ? "moved" : "same");
    std::fflush(stdout);
}

// Two test programs that read pixels back under CTest never wait for each other: the
// second takes its lock while the first holds the shared display's lock, on a display of
// its own. (Before, each waited for the display's file lock within its own time-out.)
TEST(DisplayLock, UnderCTestASecondProgramWaitsForNoOther)
{
    // The shared display is a name of this test's (its lock file is all the first program
    // takes): the child moves off it whether or not the run has a display.
    const tSavedVariables saved({"QV_TEST_OWN_DISPLAY", "DISPLAY", "QV_TEST_SHARED_DISPLAY"});
    const std::string shared = ":lock-test-" + std::to_string(::getpid());
    ::setenv("DISPLAY", shared.c_str(), 1);
    ::setenv("QV_TEST_SHARED_DISPLAY", shared.c_str(), 1);
    ::unsetenv("QV_TEST_OWN_DISPLAY");
    {
        const nTesting::tDisplayLock shared;
        ::setenv("QV_TEST_OWN_DISPLAY", "1", 1);
        ::setenv(kChildVariable, "1", 1);
        nPlatform::tSpawnedProgram child("/proc/self/exe",
                                         {"--gtest_filter=DisplayLockChild.TakesALockOfItsOwn", "--gtest_brief=1"});
        ::unsetenv(kChildVariable);
        ASSERT_TRUE(child.mStarted());
        std::string line, said;
        while (child.mReadLine(line))
            if (line.rfind("display ", 0) == 0)
                said = line;
        EXPECT_EQ(said, "display own moved");
        EXPECT_TRUE(child.mWait().mExitedWith(0));
    }
}

}  // namespace nScreenshotTestSupportTest
