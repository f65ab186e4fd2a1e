/*
 * Tests the display manager over a fake back end whose mode list and refusals a test sets and
 * whose counters it reads afterwards. Managers are built inside the tests, in an inner block where
 * the effect of destruction is checked. The fault test runs in a child process and reports through
 * a pipe. The last test uses the process's own manager, so it needs a system that lists at least
 * one mode.
 */
#include "CORE/vxr3d/glsurface/DisplayMgr.h"

#include "CORE/vxr3d/glsurface/testing/FakeDisplayModes.h"
#include "platform/FaultHandler.h"
#include "platform/testing/ProcessTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

class DisplayMgrTest : public testing::Test {
protected:
    // 800x600 is listed at two depths, so a match on size alone can be told from an exact one.
    void SetUp() override { fModes.fModes = {{640, 480, 16}, {800, 600, 16}, {800, 600, 32}, {1280, 1024, 24}}; }
    tFakeDisplayModes fModes;
};

TEST_F(DisplayMgrTest, SetModeBeforeEnumerateFails)
{
    twDisplayMgr manager(&fModes);
    EXPECT_FALSE(manager.mSetMode(800, 600, 16));
    EXPECT_TRUE(fModes.fApplied.empty());
}

TEST_F(DisplayMgrTest, ASecondEnumerateKeepsTheFirstListUntilReset)
{
    twDisplayMgr manager(&fModes);
    ASSERT_TRUE(manager.mEnumerate());
    // The back end's list changes behind the manager: the four modes already read must stay until
    // mReset, and only then is the single new one read.
    fModes.fModes = {{320, 200, 8}};
    EXPECT_TRUE(manager.mEnumerate());
    EXPECT_EQ(manager.mModeCount(), 4u);
    EXPECT_EQ(fModes.fListCalls, 1);
    manager.mReset();
    EXPECT_TRUE(manager.mEnumerate());
    EXPECT_EQ(manager.mModeCount(), 1u);
}

TEST_F(DisplayMgrTest, EnumerateOfNoModesIsFalse)
{
    fModes.fModes.clear();
    twDisplayMgr manager(&fModes);
    EXPECT_FALSE(manager.mEnumerate());
    EXPECT_FALSE(manager.mForEachMode([](int, int, int, void*) { return true; }, nullptr));
}

TEST_F(DisplayMgrTest, SetModeTakesAnExactlyListedModeAndDestructionRestoresTheDesktop)
{
    {
        twDisplayMgr manager(&fModes);
        ASSERT_TRUE(manager.mEnumerate());
        // The size is listed at 16 and 32 bits but not at 24, so this must fail rather than settle
        // for a near depth.
        EXPECT_FALSE(manager.mSetMode(800, 600, 24));
        ASSERT_TRUE(manager.mSetMode(800, 600, 32));
        EXPECT_TRUE(manager.mModeChanged());
        EXPECT_EQ(fModes.fCurrent.fBitsPerPixel, 32);
        EXPECT_EQ(fModes.fRestores, 0);
    }
    // The manager's destructor ran at the closing brace, and its mReset made the one restore.
    EXPECT_EQ(fModes.fRestores, 1);
    EXPECT_EQ(fModes.fCurrent.fWidth, 1280);
}

TEST_F(DisplayMgrTest, ARefusedModeIsFalseAndRestoresNothing)
{
    fModes.fAccept = false;
    {
        twDisplayMgr manager(&fModes);
        ASSERT_TRUE(manager.mEnumerate());
        EXPECT_FALSE(manager.mSetMode(640, 480, 16));
        EXPECT_FALSE(manager.mModeChanged());
    }
    // The refused mode left fModeChanged false, so the destructor had nothing to put back.
    EXPECT_EQ(fModes.fRestores, 0);
}

TEST_F(DisplayMgrTest, ForEachModeWalksTheAcceptedModesUntilTheCallbackStops)
{
    fModes.fRefusedDepth = 32;
    twDisplayMgr manager(&fModes);
    ASSERT_TRUE(manager.mEnumerate());
    std::vector<tDisplayModeEntry> seen;
    EXPECT_TRUE(manager.mForEachMode(
        [](int w, int h, int bits, void* user) {
            static_cast<std::vector<tDisplayModeEntry>*>(user)->push_back({w, h, bits});
            return true;
        },
        &seen));
    // Only 800x600x32 is refused, which leaves 640x480x16, 800x600x16 and 1280x1024x24; index 2 is
    // therefore the 1280 mode.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].fWidth, 1280);
    int calls = 0;
    manager.mForEachMode(
        [](int, int, int, void* user) {
            ++*static_cast<int*>(user);
            return false;
        },
        &calls);
    EXPECT_EQ(calls, 1);
}

TEST_F(DisplayMgrTest, AFaultAfterAModeChangeRestoresTheModeAndEndsWithStatusOne)
{
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    fModes.fFaultFd = channel[1];
    // The fault ends the process that raises it, so the manager, the handler and the signal all
    // live in a child.
    nPlatform::tChildEnd end = nPlatform::RunInChild([&] {
        nPlatform::InstallFaultHandler();
        twDisplayMgr manager(&fModes);
        manager.mEnumerate();
        manager.mSetMode(640, 480, 16);
        ::raise(SIGSEGV);
        return 0;
    });
    ::close(channel[1]);
    char byte = 0;
    // The parent has closed its own write end, so if the child ends without writing, this read
    // returns 0 instead of waiting forever.
    EXPECT_EQ(::read(channel[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'R');
    ::close(channel[0]);
    EXPECT_TRUE(end.mExitedWith(1)) << end.fExitCode << " signal " << end.fSignal;
}

TEST(SystemDisplayModes, TheProcessManagerListsTheDesktopsModes)
{
    ASSERT_NE(gOSDisplayMgr, nullptr);
    EXPECT_TRUE(gOSDisplayMgr->mEnumerate());
    gOSDisplayMgr->mReset();
}

}  // namespace
