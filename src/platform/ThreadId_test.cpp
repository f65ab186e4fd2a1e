/*
 * Compares the cached thread id with the kernel's own answer, in two threads of one process and
 * across a fork.
 */
#include "platform/ThreadId.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using nPlatform::CurrentThreadId;

TEST(ThreadId, IsTheKernelThreadIdAndDiffersBetweenThreads)
{
    const uint32_t mine = CurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(mine, static_cast<uint32_t>(gettid()));
    EXPECT_EQ(CurrentThreadId(), mine);
    uint32_t other = 0;
    uint32_t otherKernel = 0;
    std::thread([&] {
        other = CurrentThreadId();
        otherKernel = static_cast<uint32_t>(gettid());
    }).join();
    EXPECT_EQ(other, otherKernel);
    EXPECT_NE(other, mine);
}

TEST(ThreadId, AForkedChildAnswersWithItsOwnId)
{
    // Asking before the fork fills the cache that the child inherits; without this the child would
    // start with an empty one and prove nothing.
    const uint32_t parent = CurrentThreadId();
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uint32_t ids[2] = {CurrentThreadId(), static_cast<uint32_t>(gettid())};
        (void)!write(toParent[1], ids, sizeof ids);
        // _exit ends the child at once, without running the exit handlers copied from the test
        // process.
        _exit(0);
    }
    uint32_t ids[2] = {};
    ASSERT_EQ(read(toParent[0], ids, sizeof ids), static_cast<ssize_t>(sizeof ids));
    int status = 0;
    waitpid(child, &status, 0);
    close(toParent[0]);
    close(toParent[1]);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[0], static_cast<uint32_t>(child));
    EXPECT_NE(ids[0], parent);
    // The child cleared only its own copy of the cache.
    EXPECT_EQ(CurrentThreadId(), parent);
}

}  // namespace
