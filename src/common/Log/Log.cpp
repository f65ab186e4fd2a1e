/*
 * Sends each message to the sinks that are switched on. Write and the sink setters each take
 * fLock, so a switch cannot change halfway through a message; OpenLogFile and WriteFileLine take
 * no lock themselves and rely on their callers holding it. Only the file's name is kept between
 * messages, and the file is opened and closed again for each line. The destructor goes through the
 * same setters, which closes a registered event source.
 */
#include "common/Log/Log.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "common/InitPriority.h"
#include "common/Thread/ThreadState.h"
#include "platform/DebugOutput.h"
#include "platform/EventLog.h"

#include <cstdio>
#include <ctime>
#include <iostream>

namespace nLog {

namespace {

constinit tGlobalPointer<tLog> gLog;
// Made before ordinary statics and destroyed after them, like the level streams.
tCleanupGlobalPointer<tLog> gLogCleanup __attribute__((init_priority(kInitPriorityLog))) (gLog);

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    // localtime_r fills the caller's own struct, not a shared one; when it fails, the time is
    // given in UTC.
    if (localtime_r(&now, &fields) == nullptr)
        gmtime_r(&now, &fields);
    return fields;
}

// Level 0 and unknown levels are reported as information.
nPlatform::tEventType EventType(uint32_t level)
{
    switch (level) {
    case kError:
        return nPlatform::tEventType::kError;
    case kWarning:
        return nPlatform::tEventType::kWarning;
    case kAuditSuccess:
        return nPlatform::tEventType::kAuditSuccess;
    case kAuditFailed:
        return nPlatform::tEventType::kAuditFailure;
    default:
        return nPlatform::tEventType::kInformation;
    }
}

}  // namespace

const char* LevelName(uint32_t level)
{
    // Indexed by tLevel, so the order must follow the enum; level 7 or above fails the size check
    // and gives an empty name.
    static const char* const kNames[] = {"", "Error!", "Warning", "Info", "Debug", "Audit Success", "Audit Failed"};
    return level < std::size(kNames) ? kNames[level] : "";
}

tLog* tLog::Instance()
{
    return gLog.Get();
}

tLog::tLog() : fLock(tThreadState::Instance()->GetValue()) {}

tLog::~tLog()
{
    SetEventLog(false, "", "");
    SetDebugger(false);
    SetConsole(false);
}

// The location that refused copies of the log report.
constexpr const char* kLogSource = "Log/Log";
constexpr int kLogCopyLine = 213;
constexpr int kLogAssignLine = 220;

tLog::tLog(const tLog&) : fLock(0)
{
    throw nException::tInvalidAccess("tLog::tLog", kLogSource, kLogCopyLine);
}

tLog& tLog::operator=(const tLog&)
{
    throw nException::tInvalidAccess("tLog::operator=", kLogSource, kLogAssignLine);
}

void tLog::Write(uint32_t level, std::string text, uint16_t category, uint32_t eventId, uint32_t reserved)
{
    (void)reserved;
    tOptexLock lock(&fLock);
    // Console and debugger get this form, such as "Warning: text" for level 2; the file line is
    // built apart because it carries a time stamp.
    const std::string line = std::string(LevelName(level)) + ": " + text + "\n";
    // Both file switches lead to the same file, so with both on an error is still written once.
    if (fFileOn != 0 || (fErrorsOnlyOn != 0 && level == kError))
        WriteFileLine(level, text);
    if (fEventLogOn != 0 && fEventSourceRegistered != 0)
        nPlatform::ReportEvent(fEventSource, EventType(level), category, eventId, text);
    if (fConsoleOn != 0) {
        std::cout << line;
        std::cout.flush();
    }
    if (fDebuggerOn != 0)
        nPlatform::DebuggerOutput(line);
}

void tLog::WriteFileLine(uint32_t level, const std::string& text)
{
    std::FILE* file = std::fopen(fLogFileName.c_str(), "a");
    if (file == nullptr)
        return;
    const std::tm now = LocalNow();
    std::fprintf(file, "%02d:%02d:%02d %s: %s\n", now.tm_hour, now.tm_min, now.tm_sec, LevelName(level), text.c_str());
    std::fclose(file);
}

bool tLog::OpenLogFile(const std::string& fileName)
{
    fLogFileName = fileName;
    std::FILE* file = std::fopen(fLogFileName.c_str(), "a");
    if (file == nullptr)
        return false;
    const std::tm now = LocalNow();
    const std::string dashes(40, '-');
    // tm_mon counts from 0 and tm_year from 1900, so March 2024 is held as 2 and 124 and printed
    // as 3 and 2024.
    std::fprintf(file, "%s Start Log %d/%d/%d - %d:%d:%d %s\n\n", dashes.c_str(), now.tm_mon + 1, now.tm_mday,
                 now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec, dashes.c_str());
    std::fclose(file);
    return true;
}

void tLog::SetLogFile(bool on, const std::string& fileName)
{
    tOptexLock lock(&fLock);
    // OpenLogFile stands first in the condition, so the file is named and given its start line
    // even when on is false.
    fFileOn = (OpenLogFile(fileName) && on) ? 1 : 0;
}

void tLog::SetErrorsOnlyFile(bool on, const std::string& fileName)
{
    tOptexLock lock(&fLock);
    fErrorsOnlyOn = (OpenLogFile(fileName) && on) ? 1 : 0;
}

void tLog::SetEventLog(bool on, const std::string& serverName, const std::string& sourceName)
{
    tOptexLock lock(&fLock);
    // A repeated switch-on returns here, so changing the source name needs a switch-off first.
    if ((fEventLogOn != 0) == on)
        return;
    fEventLogOn = on ? 1 : 0;
    if (on) {
        // With a server name the sink counts as on but has no source, and Write skips it.
        if (serverName.empty()) {
            fEventSource = nPlatform::OpenEventSource(sourceName);
            fEventSourceRegistered = fEventSource != nullptr ? 1 : 0;
        }
    } else if (fEventSourceRegistered != 0) {
        nPlatform::CloseEventSource(fEventSource);
        fEventSource = nullptr;
        fEventSourceRegistered = 0;
    }
}

void tLog::SetConsole(bool on)
{
    tOptexLock lock(&fLock);
    fConsoleOn = on ? 1 : 0;
}

void tLog::SetDebugger(bool on)
{
    tOptexLock lock(&fLock);
    fDebuggerOn = on ? 1 : 0;
}

void tLog::InstallEventSource(const std::string& sourceName, const std::string& messageFile)
{
    (void)sourceName;
    (void)messageFile;
}

}  // namespace nLog
