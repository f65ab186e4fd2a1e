/*
 * Faults child processes on purpose and checks two things from the parent: whether the restore
 * step's byte came over the link, and the exit status.
 */
#include "platform/FaultHandler.h"

#include "platform/testing/ProcessTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

void WriteRestored(void* context)
{
    auto* link = static_cast<nPlatform::tChildLink*>(context);
    link->mSend('R');
}

TEST(FaultHandler, AFaultRunsTheRestoreStepsAndEndsWithStatusOne)
{
    nPlatform::tChildProcess child([](nPlatform::tChildLink& parent) {
        nPlatform::InstallFaultHandler();
        // The link serves as the step's context, so an 'R' at the parent shows that the step ran
        // with the right pointer.
        nPlatform::AddFaultRestore(WriteRestored, &parent);
        ::raise(SIGSEGV);
        return 0;
    });
    ASSERT_TRUE(child.mStarted());
    char byte = 0;
    EXPECT_TRUE(child.mLink().mReceive(byte));
    EXPECT_EQ(byte, 'R');
    nPlatform::tChildEnd end = child.mWait();
    EXPECT_TRUE(end.mExitedWith(1)) << end.fExitCode << " signal " << end.fSignal;
}

TEST(FaultHandler, RemovedStepsDoNotRun)
{
    nPlatform::tChildProcess child([](nPlatform::tChildLink& parent) {
        nPlatform::InstallFaultHandler();
        int slot = nPlatform::AddFaultRestore(WriteRestored, &parent);
        nPlatform::RemoveFaultRestore(slot);
        ::raise(SIGFPE);
        return 0;
    });
    char byte = 0;
    // With its slot emptied the step sends nothing, so the receive must fail, while the status is
    // still 1.
    EXPECT_FALSE(child.mLink().mReceive(byte));
    EXPECT_TRUE(child.mWait().mExitedWith(1));
}

}  // namespace
