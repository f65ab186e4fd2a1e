#include "platform/CloseRequests.h"

#include "platform/Window.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Taken, a close request waits for the window loop, also before any window exists, and
// is one quit event however often it came.
TEST(CloseRequests, ACloseSignalBecomesOneQuitEventOfTheWindowLoop)
{
    nPlatform::TakeCloseRequests();
    EXPECT_FALSE(nPlatform::ConsumeCloseRequest());
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    nPlatform::tWindowEvent event;
    ASSERT_TRUE(nPlatform::PollWindowEvent(event));
    EXPECT_EQ(event.fKind, nPlatform::tWindowEventKind::kQuit);
    EXPECT_FALSE(nPlatform::ConsumeCloseRequest());
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_TRUE(nPlatform::ConsumeCloseRequest());
}

// A close sent while the signal was blocked (as it may be from the process's start)
// arrives once the requests are taken.
TEST(CloseRequests, ABlockedCloseArrivesWhenTheRequestsAreTaken)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &signals, nullptr), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    nPlatform::TakeCloseRequests();
    EXPECT_TRUE(nPlatform::ConsumeCloseRequest());
}

}  // namespace
