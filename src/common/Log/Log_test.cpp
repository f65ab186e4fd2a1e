#include "common/Log/Log.h"

#include "common/Debug/Exception.h"
#include "common/Log/LogStream.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

TEST(LogTest, TextWithoutEndTokenIsNotSentUntilTheNextOne)
{
    tTestLogFile log;
    nLog::InfoStream << "first part ";
    EXPECT_EQ(log.Messages(), "");
    nLog::InfoStream << "second part" << nLog::EndMessage;
    EXPECT_EQ(log.Messages(), "Info: first part second part\n");
}

TEST(LogTest, LevelTokensOnFixedAndFreeStreams)
{
    tTestLogFile log;
    nLog::ErrorStream << "still an error " << nLog::Warning << "here" << nLog::EndMessage;
    nLog::GeneralStream << nLog::Warning << "a warning" << nLog::EndMessage;
    nLog::GeneralStream << nLog::AuditFail << "failed audit" << nLog::EndMessage;
    nLog::GeneralStream << "%unknown%" << "kept level" << nLog::EndMessage;
    nLog::DebugStream << "debug " << 42 << nLog::EndMessage;
    EXPECT_EQ(log.Messages(),
              "Error!: still an error here\n"
              "Warning: a warning\n"
              "Audit Failed: failed audit\n"
              "Audit Failed: kept level\n"
              "Debug: debug 42\n");
}

TEST(LogTest, FileLinesCarryTheTimeAndTheFileStartsWithTheStartLine)
{
    tTestLogFile log;
    nLog::ErrorStream << "text" << nLog::EndMessage;
    const std::string contents = log.Contents();
    const std::string dashes(40, '-');
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(contents.c_str() + 41, "Start Log %d/%d/%d - %d:%d:%d %n", &month, &day, &year, &hour,
                          &minute, &second, &consumed),
              6)
        << contents;
    EXPECT_EQ(contents.substr(0, 41), dashes + " ");
    const std::string rest = contents.substr(41 + static_cast<std::size_t>(consumed));
    EXPECT_EQ(rest.substr(0, 42), dashes + "\n\n");
    EXPECT_GE(year, 2020);
    // "hh:mm:ss Error!: text"
    const std::string line = rest.substr(42);
    ASSERT_EQ(line.size(), 22u) << line;
    EXPECT_TRUE(line[2] == ':' && line[5] == ':' && line[8] == ' ') << line;
    EXPECT_EQ(line.substr(9), "Error!: text\n");
}

TEST(LogTest, ErrorsOnlySinkWritesLevelOneAndSkipsOthers)
{
    tTestLogFile log(tTestLogFile::kErrorsOnly);
    nLog::InfoStream << "info" << nLog::EndMessage;
    nLog::ErrorStream << "error" << nLog::EndMessage;
    nLog::GeneralStream << nLog::Warning << "warning" << nLog::EndMessage;
    EXPECT_EQ(log.Messages(), "Error!: error\n");
}

TEST(LogTest, WithEverySinkOffMessagesHaveNoEffect)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    nLog::ErrorStream << "dropped" << nLog::EndMessage;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LogTest, ConsoleAndDebuggerSinks)
{
    nLog::tLog* logger = nLog::tLog::Instance();
    logger->SetConsole(true);
    logger->SetDebugger(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    nLog::InfoStream << "hello" << nLog::EndMessage;
    logger->SetConsole(false);
    logger->SetDebugger(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Info: hello\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Info: hello\n");
}

TEST(LogTest, EventLogSinkSwitchesOnAndOff)
{
    nLog::tLog* logger = nLog::tLog::Instance();
    logger->InstallEventSource("QuorvaneTest", "");
    logger->SetEventLog(true, "", "QuorvaneTest");
    nLog::InfoStream << "to the system log" << nLog::EndMessage;
    logger->SetEventLog(false, "", "");
}

TEST(LogTest, CopyingTheLogIsRefused)
{
    nLog::tLog* logger = nLog::tLog::Instance();
    try {
        nLog::tLog copy(*logger);
        FAIL() << "copied";
    } catch (const nException::tInvalidAccess& e) {
        EXPECT_STREQ(e.GetFunction(), "tLog::tLog");
    }
    nLog::tLog other;
    EXPECT_THROW(other = *logger, nException::tInvalidAccess);
}

TEST(LogTest, MessagesOfEightThreadsNeverInterleave)
{
    tTestLogFile log;
    constexpr int kThreads = 8;
    constexpr int kMessages = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int m = 0; m < kMessages; ++m)
                nLog::InfoStream << "thread " << t << " message " << m << " end" << nLog::EndMessage;
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::istringstream lines(log.Messages());
    std::string line;
    std::set<std::string> seen;
    while (std::getline(lines, line)) {
        int thread = -1, message = -1;
        char end[4] = {};
        EXPECT_EQ(std::sscanf(line.c_str(), "Info: thread %d message %d %3s", &thread, &message, end), 3) << line;
        EXPECT_EQ(line, "Info: thread " + std::to_string(thread) + " message " + std::to_string(message) + " end");
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kMessages));
}

}  // namespace
