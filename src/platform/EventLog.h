#pragma once
// The system's event log (syslog on this system): a program opens a source under its
// name and reports typed messages through it, each with a category and an event id
// (which syslog does not keep; both audit types reach it as notices). The system keeps one source per process,
// so opening a second one replaces the first as the name the reports carry. Failures are
// reported by result and leave a text that EventLogErrorText gives, per thread.
//
// A sink can take the place of the system log (for tests): while one is installed,
// every report goes to it and none to the system.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nPlatform {

enum class tEventType : uint8_t {
    kError,
    kWarning,
    kInformation,
    kAuditSuccess,
    kAuditFailure,
};

struct tEventSourceObject;
using tEventSource = tEventSourceObject*;

// Opens a source of that name; null on failure.
tEventSource OpenEventSource(std::string_view name);
// Sends one message; false for a null source.
bool ReportEvent(tEventSource source, tEventType type, uint16_t category, uint32_t eventId, std::string_view text);
// Closes the source; the handle is invalid afterwards. Null does nothing.
void CloseEventSource(tEventSource source);

// Text of this thread's last failure of the calls above (at most 256 characters).
std::string EventLogErrorText();

// What a report would have sent to the system log.
struct tEventRecord {
    std::string fSource;
    tEventType fType;
    uint16_t fCategory;
    uint32_t fEventId;
    std::string fText;
};
using tEventSink = std::function<void(const tEventRecord&)>;

// Installs a sink in place of the system log; an empty one puts the system log back.
// Once this returns, the previous sink is called no more.
void SetEventSink(tEventSink sink);

}  // namespace nPlatform
