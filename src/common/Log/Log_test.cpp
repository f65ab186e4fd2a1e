/*
 * Tests the log through its public calls and level streams, reading results back from a temporary
 * file, captured standard streams or intercepted event records. Apart from one extra object in the
 * copy test, the tests share the process-wide log, so each must switch off what it switched on:
 * tTestLogFile does this in its destructor, the others by explicit calls. The streams are shared
 * too, and the level of GeneralStream outlives a message, so a test that depends on it sets it
 * first.
 */
#include "common/Log/Log.h"

#include "common/Debug/Exception.h"
#include "common/Log/LogStream.h"
#include "common/Log/LogTestSupport.h"
#include "platform/EventLog.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Takes what the event-log sink reports in place of the system log, while it lives.
class tCapturedEvents {
public:
    tCapturedEvents()
    {
        // The sink holds this object's address, hence the deleted copies and the reset in the
        // destructor.
        nPlatform::SetEventSink([this](const nPlatform::tEventRecord& record) {
            std::lock_guard<std::mutex> guard(fLock);
            fRecords.push_back(record);
        });
    }
    ~tCapturedEvents() { nPlatform::SetEventSink({}); }

    std::vector<nPlatform::tEventRecord> Records() const
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fRecords;
    }

    tCapturedEvents(const tCapturedEvents&) = delete;
    tCapturedEvents& operator=(const tCapturedEvents&) = delete;

private:
    mutable std::mutex fLock;
    std::vector<nPlatform::tEventRecord> fRecords;
};

TEST(LogTest, TextWithoutEndTokenIsNotSentUntilTheNextOne)
{
    tTestLogFile log;
    nLog::InfoStream << "first part ";
    // The text is only buffered, and this thread still holds InfoStream; the next EndMessage sends
    // both parts as one message.
    EXPECT_EQ(log.Messages(), "");
    nLog::InfoStream << "second part" << nLog::EndMessage;
    EXPECT_EQ(log.Messages(), "Info: first part second part\n");
}

TEST(LogTest, LevelTokensOnFixedAndFreeStreams)
{
    tTestLogFile log;
    // ErrorStream has a fixed level, so the Warning token is dropped from the text and changes
    // nothing.
    nLog::ErrorStream << "still an error " << nLog::Warning << "here" << nLog::EndMessage;
    nLog::GeneralStream << nLog::Warning << "a warning" << nLog::EndMessage;
    nLog::GeneralStream << nLog::AuditFail << "failed audit" << nLog::EndMessage;
    // An unknown token is swallowed as well, and the level left by AuditFail in the previous
    // message still applies.
    nLog::GeneralStream << "%unknown%"
                        << "kept level" << nLog::EndMessage;
    nLog::DebugStream << "debug " << 42 << nLog::EndMessage;
    EXPECT_EQ(log.Messages(), "Error!: still an error here\n"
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
    // Offset 41 skips the 40 dashes and a space. %n stores the number of characters consumed
    // without counting as a converted field, so the expected result is 6.
    ASSERT_EQ(std::sscanf(contents.c_str() + 41, "Start Log %d/%d/%d - %d:%d:%d %n", &month, &day, &year, &hour,
                          &minute, &second, &consumed),
              6)
        << contents;
    EXPECT_EQ(contents.substr(0, 41), dashes + " ");
    const std::string rest = contents.substr(41 + static_cast<std::size_t>(consumed));
    // 40 closing dashes and two newlines make 42 characters.
    EXPECT_EQ(rest.substr(0, 42), dashes + "\n\n");
    EXPECT_GE(year, 2020);
    // "hh:mm:ss Error!: text"
    const std::string line = rest.substr(42);
    // 9 characters of stamp, 8 of "Error!: ", 4 of text and the newline make 22.
    ASSERT_EQ(line.size(), 22u) << line;
    EXPECT_TRUE(line[2] == ':' && line[5] == ':' && line[8] == ' ') << line;
    EXPECT_EQ(line.substr(9), "Error!: text\n");
}

TEST(LogTest, ErrorsOnlySinkWritesLevelOneAndSkipsOthers)
{
    tTestLogFile log(tTestLogFile::kErrorsOnly);
    // Only level 1 passes the filter; the info and warning messages still reach Write, which
    // leaves them out of the file.
    nLog::InfoStream << "info" << nLog::EndMessage;
    nLog::ErrorStream << "error" << nLog::EndMessage;
    nLog::GeneralStream << nLog::Warning << "warning" << nLog::EndMessage;
    EXPECT_EQ(log.Messages(), "Error!: error\n");
}

TEST(LogTest, WithEverySinkOffMessagesHaveNoEffect)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // A console or debugger sink left on by an earlier test would show up in the captured output.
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
    // Both are switched off again because the log outlives this test.
    logger->SetConsole(false);
    logger->SetDebugger(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Info: hello\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Info: hello\n");
}

TEST(LogTest, EventLogSinkSwitchesOnAndOff)
{
    tCapturedEvents events;
    nLog::tLog* logger = nLog::tLog::Instance();
    logger->InstallEventSource("QuorvaneTest", "");
    logger->SetEventLog(true, "", "QuorvaneTest");
    nLog::InfoStream << "to the system log" << nLog::EndMessage;
    logger->SetEventLog(false, "", "");
    nLog::InfoStream << "after the sink is off" << nLog::EndMessage;

    const std::vector<nPlatform::tEventRecord> records = events.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fSource, "QuorvaneTest");
    EXPECT_EQ(records[0].fType, nPlatform::tEventType::kInformation);
    // Send passes category 0 and the default event id, whatever the stream.
    EXPECT_EQ(records[0].fCategory, 0u);
    EXPECT_EQ(records[0].fEventId, nLog::tLog::kDefaultEventId);
    EXPECT_EQ(records[0].fText, "to the system log");
}

TEST(LogTest, EventLogGetsTheTypeOfEachLevelWithCategoryAndId)
{
    struct tCase {
        uint32_t fLevel;
        nPlatform::tEventType fType;
    };
    const tCase kCases[] = {
        {nLog::kNone, nPlatform::tEventType::kInformation},
        {nLog::kError, nPlatform::tEventType::kError},
        {nLog::kWarning, nPlatform::tEventType::kWarning},
        {nLog::kInfo, nPlatform::tEventType::kInformation},
        {nLog::kDebug, nPlatform::tEventType::kInformation},
        {nLog::kAuditSuccess, nPlatform::tEventType::kAuditSuccess},
        {nLog::kAuditFailed, nPlatform::tEventType::kAuditFailure},
        {99, nPlatform::tEventType::kInformation},
    };
    tCapturedEvents events;
    nLog::tLog* logger = nLog::tLog::Instance();
    logger->SetEventLog(true, "", "QuorvaneLevels");
    // Write is called directly because the streams offer no way to choose category or id. Level 2
    // gives category 12 and id 0x1002, so swapped arguments would show.
    for (const tCase& c : kCases)
        logger->Write(c.fLevel, "level " + std::to_string(c.fLevel), static_cast<uint16_t>(c.fLevel + 10),
                      0x1000u + c.fLevel, 0);
    logger->SetEventLog(false, "", "");

    const std::vector<nPlatform::tEventRecord> records = events.Records();
    // Stops the test on a wrong count, since the loop below indexes the records by case.
    ASSERT_EQ(records.size(), std::size(kCases));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].fLevel);
        EXPECT_EQ(records[i].fSource, "QuorvaneLevels");
        EXPECT_EQ(records[i].fType, kCases[i].fType);
        EXPECT_EQ(records[i].fCategory, kCases[i].fLevel + 10);
        EXPECT_EQ(records[i].fEventId, 0x1000u + kCases[i].fLevel);
        EXPECT_EQ(records[i].fText, "level " + std::to_string(kCases[i].fLevel));
    }
}

TEST(LogTest, EventLogOfAnotherMachineIsNeverRegistered)
{
    tCapturedEvents events;
    nLog::tLog* logger = nLog::tLog::Instance();
    // The sink is now on without a source, so the message is not reported. The switch-off has to
    // come before the next switch-on, which would otherwise return early as already on.
    logger->SetEventLog(true, "elsewhere", "QuorvaneTest");
    nLog::ErrorStream << "not sent" << nLog::EndMessage;
    logger->SetEventLog(false, "", "");
    // Switched on again for this machine, it registers as usual.
    logger->SetEventLog(true, "", "QuorvaneAgain");
    nLog::ErrorStream << "sent" << nLog::EndMessage;
    logger->SetEventLog(false, "", "");

    const std::vector<nPlatform::tEventRecord> records = events.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fSource, "QuorvaneAgain");
    EXPECT_EQ(records[0].fType, nPlatform::tEventType::kError);
    EXPECT_EQ(records[0].fText, "sent");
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
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t] {
            // Six insertions make one message; the first takes InfoStream and EndMessage releases
            // it, so other threads wait in between.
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
        // Rebuilding the whole line from the parsed numbers also catches extra text that sscanf
        // would ignore.
        EXPECT_EQ(line, "Info: thread " + std::to_string(thread) + " message " + std::to_string(message) + " end");
        seen.insert(line);
    }
    // 8 threads times 50 messages give 400 distinct lines; a lost one leaves the set smaller.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kMessages));
}

}  // namespace
