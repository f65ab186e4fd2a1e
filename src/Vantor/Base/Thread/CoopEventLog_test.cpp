#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Vantor/Base/Thread/CoopEventLog.h"

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CoopEventLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tCoopEventLog::Reset();
        fFolder = std::filesystem::temp_directory_path() /
                  ("coop_eventlog_" + std::to_string(::getpid()));
        std::filesystem::create_directories(fFolder);
    }
    void TearDown() override
    {
        tCoopEventLog::Reset();
        std::filesystem::remove_all(fFolder);
    }
    std::filesystem::path fFolder;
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
    EXPECT_EQ(ReadFile(file), "");  // replaced, and empty without events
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
    EXPECT_EQ(ReadFile(file),
              "\n {0/       0} Resting \n {1/       0} DoSleep: deleting [param = 7]");
}

TEST_F(CoopEventLogTest, DropsEventsPastItsCapacity)
{
    tCoopEventLog::SetRecording(true);
    for (int i = 0; i < tCoopEventLog::kCapacity + 10; ++i)
        tCoopEventLog::Hook("Resting", i);
    EXPECT_EQ(tCoopEventLog::Count(), tCoopEventLog::kCapacity);
    EXPECT_EQ(tCoopEventLog::Event(tCoopEventLog::kCapacity - 1).fParam,
              tCoopEventLog::kCapacity - 1);
}

TEST_F(CoopEventLogTest, UnwritableFileIsReported)
{
    EXPECT_FALSE(tCoopEventLog::Write((fFolder / "missing" / "eventlog.txt").c_str()));
}

}  // namespace
