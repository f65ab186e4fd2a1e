// The source names and lines that located errors report are fixed values, the same
// whatever the layout of this tree; each case makes one of them happen for real.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/StreamBuffer.h"
#include "common/Debug/CallStack.h"
#include "common/Debug/Exception.h"
#include "common/Log/Log.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "common/Thread/JobManager.h"
#include "common/Thread/Thread.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "common/Timer/PerformanceCounter.h"
#include "common/Timer/WinTimer.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>

namespace {

// One way to make an error happen, with the file and line that the exception must then report.
struct tLocatedCase {
    const char* fCase;
    std::function<void()> fFail;
    const char* fFile;
    uint32_t fLine;
};

// GoogleTest finds this overload by the type of its argument and shows the case name instead of
// the raw bytes of the struct.
void PrintTo(const tLocatedCase& c, std::ostream* out)
{
    *out << c.fCase;
}

class LocatedErrorTest : public testing::TestWithParam<tLocatedCase> {
protected:
    // The switches belong to the process, so they are reset on both sides: a case neither inherits
    // a setting nor leaves one behind.
    void SetUp() override { nCommon::ResetProcessSwitches(); }
    void TearDown() override { nCommon::ResetProcessSwitches(); }
};

TEST_P(LocatedErrorTest, ReportsTheFixedSourceAndLine)
{
    const tLocatedCase& c = GetParam();
    try {
        c.fFail();
        // Reached when the function returns normally; the failure is recorded and the test ends
        // without comparing a location.
        ADD_FAILURE() << "nothing thrown";
    } catch (const nException::tBaseException& error) {
        // Compares characters, since equal literals may have different addresses.
        EXPECT_STREQ(error.GetFile(), c.fFile);
        EXPECT_EQ(error.GetLine(), c.fLine);
    }
}

void GetByteOutside()
{
    nDataStore::tBuffer buffer;
    buffer.PushByte(1);
    // The buffer holds one byte, so index 1 is the first outside it.
    buffer.GetByte(1);
}

void ReadOutside()
{
    nDataStore::tBuffer buffer;
    buffer.PushByte(1);
    char bytes[2];
    // Asks for two bytes where there is one.
    buffer.Read(bytes, 2, 0);
}

void InputPastTheEnd()
{
    nDataStore::tBuffer buffer;
    buffer.PushByte(1);
    nDataStore::tInput input(&buffer);
    uint32_t value = 0;
    // A 32-bit value needs four bytes and the buffer has one. The expected location is the same as
    // for the direct read above.
    input.BufferTransfer32(value);
}

void StreamBufferCutShort()
{
    // The first four bytes give 8 in little-endian order, but just three bytes follow. The length
    // 7 is passed because the text would otherwise end at its first zero byte. The literal is
    // split because a, b and c are hex digits and would be taken into the last escape.
    std::istringstream stream(std::string("\x08\x00\x00\x00"
                                          "abc",
                                          7));
    nDataStore::tBuffer buffer;
    nDataStore::ReadStreamBuffer(stream, buffer);
}

void ClassCheckFails()
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        // These values stand where the stream of a tCallStack would begin, and the class check
        // must refuse them.
        output.WriteU8(0).WriteU32(0x12345678u).WriteU32(0u);
    }
    nDataStore::tInput input(&buffer);
    tCallStack stack;
    nDataStore::ReadStreamable(input, stack);
}

void CopyTheLog()
{
    // The copy constructor itself must throw, so copy never comes into being.
    nLog::tLog copy(*nLog::tLog::Instance());
}

void AssignTheLog()
{
    // Making a second log has to succeed here, as the error under test belongs to the assignment.
    nLog::tLog other;
    other = *nLog::tLog::Instance();
}

// Each row gives the case name, the function to run and the expected location. The locations are
// fixed texts, not paths in this tree, so moving a source file must not change them. The case name
// becomes part of the test name, so it has to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sites, LocatedErrorTest,
    testing::Values(tLocatedCase{"BufferGetByte", GetByteOutside, "common/datastore/DataStoreBuffer", 117},
                    tLocatedCase{"BufferRead", ReadOutside, "common/datastore/DataStoreBuffer", 129},
                    tLocatedCase{"InputPastTheEnd", InputPastTheEnd, "common/datastore/DataStoreBuffer", 129},
                    tLocatedCase{"StreamBufferCutShort", StreamBufferCutShort, "common/datastore/DataStoreBuffer", 31},
                    tLocatedCase{"StreamableClassCheck", ClassCheckFails, "DataStore/Streamable", 147},
                    tLocatedCase{"LogCopy", CopyTheLog, "Log/Log", 213},
                    tLocatedCase{"LogAssignment", AssignTheLog, "Log/Log", 220}),
    [](const testing::TestParamInfo<tLocatedCase>& info) { return std::string(info.param.fCase); });

// A failed validation names its fixed location in the report it writes.
struct tValidationCase {
    const char* fCase;
    std::function<void()> fFail;
    // The condition as it is written in the source, compared as text: renaming a member inside a
    // validated condition also changes the report.
    const char* fCondition;
    const char* fFile;
    uint32_t fLine;
};

void PrintTo(const tValidationCase& c, std::ostream* out)
{
    *out << c.fCase;
}

class LocatedValidationTest : public testing::TestWithParam<tValidationCase> {
protected:
    void SetUp() override { nCommon::ResetProcessSwitches(); }
    void TearDown() override { nCommon::ResetProcessSwitches(); }
};

TEST_P(LocatedValidationTest, ReportsTheFixedSourceAndLine)
{
    const tValidationCase& c = GetParam();
    // Must exist before the failing call. A failed validation is not thrown, so its log message is
    // what the test has to go by.
    tTestLogFile log;
    // Execution goes on after the failed validation, so each of these functions runs to its end.
    c.fFail();
    const std::string expected =
        std::string(c.fCondition) + " failed the validate in " + c.fFile + "(" + std::to_string(c.fLine) + ")\n";
    // A search rather than a comparison, because the heading and the exception block come before
    // this line in the same message.
    EXPECT_NE(log.Messages().find(expected), std::string::npos) << log.Messages();
}

void OutputOverNoBuffer()
{
    // The cast picks the constructor that takes a buffer pointer.
    nDataStore::tOutput output(static_cast<nDataStore::tBuffer*>(nullptr));
}

void InputOverNoBuffer()
{
    nDataStore::tInput input(nullptr);
}

void ThreadGivenNoItem()
{
    tThread thread;
    thread.Start(nullptr, 1);
}

void PoolOfTwoThreads()
{
    tThreadPool pool;
    // The condition accepts 1 or kUnlimitedThreads, and 2 is neither.
    pool.SetMaxThreadCount(2);
}

void JobManagerOtherMode()
{
    tJobManager manager(10, 0.5f, 3);
    // The validated condition compares the mode with kOptimizeToNoOpPercent, so 0.25 has to differ
    // from that constant.
    manager.SetMode(0.25f, 7);
}

void CounterTooSlow()
{
    // The function passed in returns 0 at each call, so the case does not depend on a real clock.
    // The arguments have to lead to a frequency of 0.
    tPerformanceCounter counter(
        1000, [] { return int64_t{0}; }, 10);
}

void HeartbeatRestartOutOfSlot()
{
    tHeartbeatTimer timer;
    // Stopping first empties the timer's slot, which Restart expects to be filled. Restart carries
    // on after its report, so the last Stop ends whatever it may have started.
    timer.Stop();
    timer.Restart(100000, 0);
    timer.Stop();
}

void WinTimerRestartStopped()
{
    tWinTimer timer;
    // This timer was never started, so Restart finds no handle. The Stop after it cleans up as in
    // the heartbeat case.
    timer.Restart(100000, 0);
    timer.Stop();
}

void RemoveAbsentReference()
{
    tTestRecord record("a");
    // The new record has no references, so there is none to take away.
    record.RemoveReference();
}

void WriteUpdateWithoutID()
{
    // Made without a record, so it has no valid ID when the body is written.
    const nDatabase::tDatabaseObjectUpdate update;
    nDataStore::tOutput output(16);
    update.WriteBody(output);
}

// Builds records that differ just in the ID and the lock ID, the two values that ApplyTo compares.
tTestRecord RecordWith(uint32_t id, uint32_t lockID)
{
    tTestRecord record("a");
    record.Attach(nDatabase::tID(id));
    record.SetLockID(lockID);
    return record;
}

void ApplyToOtherRecord()
{
    tTestRecord changed = RecordWith(3, 4);
    const nDatabase::tDatabaseObjectUpdate update(&changed);
    // The lock IDs agree at 4 and the IDs are 3 and 8, so the ID check is the one that fails.
    tTestRecord stored = RecordWith(8, 4);
    update.ApplyTo(&stored);
}

void ApplyUnderOtherLock()
{
    tTestRecord changed = RecordWith(3, 4);
    const nDatabase::tDatabaseObjectUpdate update(&changed);
    // Here the IDs agree at 3, and the lock IDs 4 and 5 make the second check fail.
    tTestRecord stored = RecordWith(3, 5);
    update.ApplyTo(&stored);
}

// Each row adds the text of the condition to the expected location. The same condition can occur
// in two places, as "fBuffer" does for output and input, and then the file and line tell the
// reports apart. The last two rows cover neighbouring checks, so their order in ApplyTo matters as
// well.
INSTANTIATE_TEST_SUITE_P(
    Sites, LocatedValidationTest,
    testing::Values(
        tValidationCase{"OutputOverNoBuffer", OutputOverNoBuffer, "fBuffer", "common/datastore/DataStoreOutput", 41},
        tValidationCase{"InputOverNoBuffer", InputOverNoBuffer, "fBuffer", "common/datastore/DataStoreInput", 43},
        tValidationCase{"ThreadGivenNoItem", ThreadGivenNoItem, "workItem", "Thread/Thread", 61},
        tValidationCase{"PoolOfTwoThreads", PoolOfTwoThreads,
                        "fMaxThreadCount == 1 || fMaxThreadCount == kUnlimitedThreads", "Thread/ThreadPool", 140},
        tValidationCase{"JobManagerOtherMode", JobManagerOtherMode, "mode == kOptimizeToNoOpPercent",
                        "Thread/JobManager", 168},
        tValidationCase{"CounterTooSlow", CounterTooSlow, "fCounterFrequency != 0", "common/timer/PerformanceCounter",
                        44},
        tValidationCase{"HeartbeatRestartOutOfSlot", HeartbeatRestartOutOfSlot, "fHBData->fTimers[fTimerIndex]",
                        "Timer/HeartbeatTimer", 124},
        tValidationCase{"WinTimerRestartStopped", WinTimerRestartStopped, "fTimerHandle", "Timer/WinTimer", 148},
        tValidationCase{"RemoveAbsentReference", RemoveAbsentReference, "fReferenceCount > 0",
                        "Database/DatabaseObject", 305},
        tValidationCase{"WriteUpdateWithoutID", WriteUpdateWithoutID, "fDatabaseID.IsValid()",
                        "Database/DatabaseObjectUpdate", 46},
        tValidationCase{"ApplyToOtherRecord", ApplyToOtherRecord, "fDatabaseID == objectToBeUpdated->GetID()",
                        "Database/DatabaseObjectUpdate", 72},
        tValidationCase{"ApplyUnderOtherLock", ApplyUnderOtherLock, "fDatabaseLockID == objectToBeUpdated->GetLockID()",
                        "Database/DatabaseObjectUpdate", 73}),
    [](const testing::TestParamInfo<tValidationCase>& info) { return std::string(info.param.fCase); });

}  // namespace
