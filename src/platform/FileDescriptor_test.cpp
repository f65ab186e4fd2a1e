/*
 * Checks that a descriptor has one owner at a time and is closed once, by asking the system
 * whether its number is still open. The tests keep the plain number beside the owner, since the
 * owner forgets it after a move, a release or a close.
 */
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

namespace {

using nPlatform::tFileDescriptor;

// True while fd names an open descriptor of this process.
bool IsOpenDescriptor(int fd)
{
    // Reading the descriptor's flags changes nothing and fails with EBADF when the number is not
    // open.
    return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(FileDescriptorTest, TheOwnerClosesWhatItHoldsWhenItGoes)
{
    int fd = -1;
    {
        tFileDescriptor file(OpenNull());
        fd = file.Get();
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_TRUE(static_cast<bool>(file));
        EXPECT_TRUE(IsOpenDescriptor(fd));
    }
    // Asked before anything else is opened: a new descriptor takes the lowest free number and
    // could be this one again.
    EXPECT_FALSE(IsOpenDescriptor(fd));

    const tFileDescriptor none;
    EXPECT_EQ(none.Get(), -1);
    EXPECT_FALSE(none.IsOpen());
    EXPECT_FALSE(static_cast<bool>(tFileDescriptor(-1)));
}

TEST(FileDescriptorTest, MovingHandsTheDescriptorOnAndClosesItOnce)
{
    tFileDescriptor first(OpenNull());
    const int fd = first.Get();
    tFileDescriptor second(std::move(first));
    EXPECT_EQ(first.Get(), -1);
    EXPECT_EQ(second.Get(), fd);

    // Assigning closes what the target held before.
    tFileDescriptor third(OpenNull());
    const int replaced = third.Get();
    third = std::move(second);
    EXPECT_EQ(third.Get(), fd);
    EXPECT_EQ(second.Get(), -1);
    EXPECT_FALSE(IsOpenDescriptor(replaced));
    EXPECT_TRUE(IsOpenDescriptor(fd));

    // Goes through a reference because compilers warn about a plain self-move; the descriptor must
    // stay held and open.
    tFileDescriptor& self = third;
    third = std::move(self);
    EXPECT_EQ(third.Get(), fd);
    EXPECT_TRUE(IsOpenDescriptor(fd));

    third.Reset();
    EXPECT_FALSE(IsOpenDescriptor(fd));
    EXPECT_FALSE(third.IsOpen());
}

TEST(FileDescriptorTest, ReleaseGivesUpWithoutClosingAndCloseReportsFailure)
{
    tFileDescriptor file(OpenNull());
    const int fd = file.Release();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(IsOpenDescriptor(fd));
    EXPECT_TRUE(file.Close());  // holding none

    ASSERT_EQ(::close(fd), 0);
    // A descriptor that is no longer open: the close fails and says why.
    tFileDescriptor stale(fd);
    // Cleared so that EBADF below can only come from this Close.
    errno = 0;
    EXPECT_FALSE(stale.Close());
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(stale.IsOpen());
    // The failed close dropped the number all the same, so a second Close holds none and succeeds.
    EXPECT_TRUE(stale.Close());
}

}  // namespace
