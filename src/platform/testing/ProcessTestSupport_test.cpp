#include "platform/testing/ProcessTestSupport.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using nPlatform::tChildEnd;

constexpr const char* kVariable = "QV_PROCESS_SUPPORT_CHILD";

TEST(ProcessTestSupport, AChildEndsWithItsResultOrItsSignal)
{
    struct tCase {
        const char* fName;
        std::function<int()> fBody;
        bool fExited;
        int fExitCode;
        int fSignal;
    } cases[] = {
        {"returns 0", [] { return 0; }, true, 0, 0},
        {"returns 7", [] { return 7; }, true, 7, 0},
        {"throws", []() -> int { throw std::runtime_error("no"); }, true, nPlatform::kChildThrew, 0},
        // The child gets the parent's handlers: an earlier test may have taken SIGTERM.
        {"is terminated",
         [] {
             std::signal(SIGTERM, SIG_DFL);
             return std::raise(SIGTERM) == 0 ? 1 : 2;
         },
         false, -1, SIGTERM},
    };
    for (const tCase& c : cases) {
        const tChildEnd end = nPlatform::RunInChild(c.fBody);
        EXPECT_TRUE(end.fStarted) << c.fName;
        EXPECT_EQ(end.fExited, c.fExited) << c.fName;
        EXPECT_EQ(end.fExitCode, c.fExitCode) << c.fName;
        EXPECT_EQ(end.fSignal, c.fSignal) << c.fName;
        EXPECT_EQ(end.mExitedWith(c.fExitCode), c.fExited) << c.fName;
    }
}

TEST(ProcessTestSupport, AChildHasItsOwnMemoryAndId)
{
    int value = 1;
    const uint32_t parent = nPlatform::ThisProcessId();
    const tChildEnd end = nPlatform::RunInChild([&] {
        value = 2;
        return nPlatform::ThisProcessId() != parent && value == 2 ? 0 : 1;
    });
    EXPECT_TRUE(end.mExitedWith(0));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(nPlatform::ThisProcessId(), parent);
}

TEST(ProcessTestSupport, BytesGoBothWaysOverTheLink)
{
    nPlatform::tChildProcess child([](nPlatform::tChildLink& parent) {
        char byte = 0;
        while (parent.mReceive(byte) && byte != '.')
            if (!parent.mSend(static_cast<char>(byte + 1)))
                return 1;
        return byte == '.' ? 0 : 2;
    });
    ASSERT_TRUE(child.mStarted());
    for (char sent : {'a', 'x', '\0'}) {
        char back = 0;
        ASSERT_TRUE(child.mLink().mSend(sent));
        ASSERT_TRUE(child.mLink().mReceive(back));
        EXPECT_EQ(back, static_cast<char>(sent + 1));
    }
    ASSERT_TRUE(child.mLink().mSend('.'));
    EXPECT_TRUE(child.mWait().mExitedWith(0));
    // The end stays known; a child that ended cannot be killed.
    EXPECT_TRUE(child.mWait().mExitedWith(0));
    EXPECT_FALSE(child.mKill());
}

TEST(ProcessTestSupport, AKilledChildEndsBySignalAndItsLinkCloses)
{
    nPlatform::tChildProcess child([](nPlatform::tChildLink& parent) {
        parent.mSend('r');
        char never = 0;
        parent.mReceive(never);
        return 0;
    });
    char ready = 0;
    ASSERT_TRUE(child.mLink().mReceive(ready));
    EXPECT_TRUE(child.mKill());
    const tChildEnd end = child.mWait();
    EXPECT_TRUE(end.fStarted);
    EXPECT_FALSE(end.fExited);
    EXPECT_EQ(end.fSignal, SIGKILL);
    EXPECT_FALSE(child.mLink().mReceive(ready));
}

TEST(ProcessTestSupport, LeavingTheScopeEndsAChildThatStillRuns)
{
    {
        nPlatform::tChildProcess child([](nPlatform::tChildLink& parent) {
            char never = 0;
            parent.mReceive(never);
            return 0;
        });
        ASSERT_TRUE(child.mStarted());
    }
    SUCCEED();
}

// The other side of the next test; skipped when not started by it.
TEST(ProcessTestSupportChild, SeesTheVariable)
{
    const char* value = std::getenv(kVariable);
    if (value == nullptr)
        GTEST_SKIP() << "runs as a child only";
    EXPECT_STREQ(value, "expected");
}

TEST(ProcessTestSupport, ThisProgramRunsAgainWithItsArgumentsAndVariables)
{
    const std::vector<std::string> arguments = {"--gtest_filter=ProcessTestSupportChild.SeesTheVariable"};
    EXPECT_TRUE(nPlatform::RunThisProgramAgain(arguments, {{kVariable, "expected"}}).mExitedWith(0));
    EXPECT_TRUE(nPlatform::RunThisProgramAgain(arguments, {{kVariable, "other"}}).mExitedWith(1));
}

TEST(ProcessTestSupport, ACommandsOutputAndExitCodeComeBack)
{
    const nPlatform::tCommandRun run = nPlatform::RunCommand("printf 'one\\ntwo'; exit 3");
    EXPECT_TRUE(run.fEnd.mExitedWith(3));
    EXPECT_EQ(run.fOutput, "one\ntwo");
    EXPECT_TRUE(nPlatform::RunCommand("exit 0").fEnd.mExitedWith(0));
}

}  // namespace

// A program a test started ends with the test program: here the test program is a child
// killed hard (as CTest's time-out kills), and the grandchild it started, which waits for
// nothing but a signal, must be gone soon after. The grandchild holds the only write end
// of a pipe left open, whose end of file says that it has ended.
TEST(ProcessTestSupport, AProgramStartedEndsWhenItsStarterIsKilled)
{
    int gone[2];
    ASSERT_EQ(::pipe(gone), 0);
    nPlatform::tChildProcess starter([&](nPlatform::tChildLink& test) {
        nPlatform::tChildProcess grandchild([](nPlatform::tChildLink&) {
            for (;;)
                ::pause();
            return 0;
        });
        ::close(gone[1]);
        test.mSend(grandchild.mStarted() ? 'y' : 'n');
        char never = 0;
        test.mReceive(never);
        return 0;
    });
    ::close(gone[1]);
    char started = 0;
    ASSERT_TRUE(starter.mLink().mReceive(started));
    ASSERT_EQ(started, 'y');
    ASSERT_TRUE(starter.mKill());
    EXPECT_EQ(starter.mWait().fSignal, SIGKILL);
    // A minute only guards against a hang: the kernel ends the grandchild at once.
    pollfd end{gone[0], POLLIN, 0};
    ASSERT_EQ(::poll(&end, 1, 60000), 1) << "the grandchild outlived its starter";
    char byte;
    EXPECT_EQ(::read(gone[0], &byte, 1), 0);
    ::close(gone[0]);
}
