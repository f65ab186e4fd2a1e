/*
 * Checks when the event log records, what text it writes, where it stops and how it reports a file
 * it cannot open. The tests feed it through Hook and read it back through Count, Event or a file
 * in a test folder.
 */
#include "Vantor/Base/Thread/CoopEventLog.h"

#include "platform/testing/FolderTestSupport.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using nPlatform::ReadFileText;

// The log is static state shared by the whole process, so it is reset before and after each test.
class CoopEventLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tCoopEventLog::Reset();
        ASSERT_FALSE(fFolder.Path().empty());
    }
    void TearDown() override { tCoopEventLog::Reset(); }
    nPlatform::tTestFolder fFolder;
};

TEST_F(CoopEventLogTest, RecordsNothingUnlessSwitchedOn)
{
    tCoopEventLog::Hook("Resting");
    EXPECT_EQ(tCoopEventLog::Count(), 0);
    const auto file = fFolder / "eventlog.txt";
    {
        std::ofstream old(file);
        old << "old contents";
    }
    ASSERT_TRUE(tCoopEventLog::Write(file.c_str()));
    EXPECT_EQ(ReadFileText(file), "");  // replaced, and empty without events
}

TEST_F(CoopEventLogTest, WritesOneLinePerEventWithTheParameterWhenNotZero)
{
    tCoopEventLog::SetRecording(true);
    tCoopEventLog::Hook("Resting");
    tCoopEventLog::Hook("DoSleep: deleting", 7);
    EXPECT_EQ(tCoopEventLog::Count(), 2);
    const auto file = fFolder / "eventlog.txt";
    ASSERT_TRUE(tCoopEventLog::Write(file.c_str()));
    // No coroutine runs here: the thread id is 0.
    EXPECT_EQ(ReadFileText(file), "\n {0/       0} Resting \n {1/       0} DoSleep: deleting [param = 7]");
}

TEST_F(CoopEventLogTest, DropsEventsPastItsCapacity)
{
    tCoopEventLog::SetRecording(true);
    // 1034 calls meet 1024 slots. The parameter is the call's index, so 1023 in the last slot
    // shows that the later ten were dropped and overwrote nothing.
    for (int i = 0; i < tCoopEventLog::kCapacity + 10; ++i)
        tCoopEventLog::Hook("Resting", i);
    EXPECT_EQ(tCoopEventLog::Count(), tCoopEventLog::kCapacity);
    EXPECT_EQ(tCoopEventLog::Event(tCoopEventLog::kCapacity - 1).fParam, tCoopEventLog::kCapacity - 1);
}

TEST_F(CoopEventLogTest, UnwritableFileIsReported)
{
    // Opening a file for writing does not create the folder it is in.
    EXPECT_FALSE(tCoopEventLog::Write((fFolder / "missing/eventlog.txt").c_str()));
}

}  // namespace
