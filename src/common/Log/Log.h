#pragma once
// The process-wide log: formats each message and sends it to the sinks that are on
// (a text file, an errors-only filter on that file, the system log, standard output,
// the debugger output). Every sink is off at first.
#include "common/Thread/Optex.h"
#include "platform/EventLog.h"

#include <cstdint>
#include <string>

namespace nLog {

enum tLevel : uint32_t {
    kNone = 0,
    kError = 1,
    kWarning = 2,
    kInfo = 3,
    kDebug = 4,
    kAuditSuccess = 5,
    kAuditFailed = 6,
};

// "Error!", "Warning", ...; empty for 0 and unknown levels.
const char* LevelName(uint32_t level);

class tLog {
public:
    static constexpr uint32_t kDefaultEventId = 0x400F0001u;

    static tLog* Instance();

    tLog();
    ~tLog();
    // Copying a log is refused with nException::tInvalidAccess.
    tLog(const tLog&);
    tLog& operator=(const tLog&);

    void Write(uint32_t level, std::string text, uint16_t category, uint32_t eventId, uint32_t reserved);

    // Names the file, opens it for appending and writes the start line; the file sink
    // is on when the file opened and on is true.
    void SetLogFile(bool on, const std::string& fileName);
    // The same for the errors-only filter: level 1 messages alone go to the file.
    void SetErrorsOnlyFile(bool on, const std::string& fileName);
    // The event-log sink, backed by the platform's event log (the system log). Only
    // this machine's log (an empty server name) can be registered.
    void SetEventLog(bool on, const std::string& serverName, const std::string& sourceName);
    void SetConsole(bool on);
    void SetDebugger(bool on);
    // The system log needs no registration of a source: nothing to do.
    void InstallEventSource(const std::string& sourceName, const std::string& messageFile);

private:
    bool OpenLogFile(const std::string& fileName);
    void WriteFileLine(uint32_t level, const std::string& text);

    tOptex fLock;
    uint8_t fEventLogOn = 0;
    uint8_t fEventSourceRegistered = 0;
    nPlatform::tEventSource fEventSource = nullptr;
    uint8_t fConsoleOn = 0;
    std::string fLogFileName;
    uint8_t fFileOn = 0;
    uint8_t fErrorsOnlyOn = 0;
    uint8_t fDebuggerOn = 0;
};

}  // namespace nLog
