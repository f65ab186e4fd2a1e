/*
 * Sends typed messages either to an installed sink or to syslog. A source is a heap object holding
 * its name; opening one makes it syslog's current source, and ReportEvent picks the destination on
 * each call. One lock covers the sink, the current source and the delivery itself, while error
 * texts are kept per thread.
 */
#include "platform/EventLog.h"

#include <mutex>
#include <new>
#include <syslog.h>

namespace nPlatform {

struct tEventSourceObject {
    std::string fName;  // the system log keeps a pointer to this text while open
};

namespace {

thread_local std::string tlEventLogError;

// Guards the sink and the system log's current source. Plain pointers, so that reports
// made while the program's statics are destroyed still find them.
constinit std::mutex gEventLogLock;
constinit tEventSink* gSink = nullptr;
constinit const tEventSourceObject* gOpenSource = nullptr;

int Priority(tEventType type)
{
    switch (type) {
    case tEventType::kError:
        return LOG_ERR;
    case tEventType::kWarning:
        return LOG_WARNING;
    case tEventType::kAuditSuccess:
    case tEventType::kAuditFailure:
        return LOG_NOTICE;
    case tEventType::kInformation:
        break;
    }
    return LOG_INFO;
}

}  // namespace

tEventSource OpenEventSource(std::string_view name)
{
    auto* source = new (std::nothrow) tEventSourceObject{std::string(name)};
    if (source == nullptr) {
        tlEventLogError = "Not enough memory is available to complete this operation.";
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(gEventLogLock);
    // openlog keeps the pointer it is given, so the name must stay in place until closelog or
    // another openlog.
    openlog(source->fName.c_str(), LOG_PID, LOG_USER);
    gOpenSource = source;
    return source;
}

bool ReportEvent(tEventSource source, tEventType type, uint16_t category, uint32_t eventId, std::string_view text)
{
    if (source == nullptr) {
        tlEventLogError = "The handle is invalid.";
        return false;
    }
    std::lock_guard<std::mutex> guard(gEventLogLock);
    // The sink runs with gEventLogLock held, so it must not call back into ReportEvent or the
    // open, close and sink functions: the lock is not recursive.
    if (gSink != nullptr) {
        (*gSink)(tEventRecord{source->fName, type, category, eventId, std::string(text)});
        return true;
    }
    // The text goes in as an argument, so a "%s" inside it is not expanded, and the precision
    // bounds a view that need not end in a null.
    syslog(Priority(type), "%.*s", static_cast<int>(text.size()), text.data());
    return true;
}

void CloseEventSource(tEventSource source)
{
    if (source == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(gEventLogLock);
        // Closing an older source must leave the log open for the newer one whose name is in use.
        if (gOpenSource == source) {
            closelog();
            gOpenSource = nullptr;
        }
    }
    delete source;
}

std::string EventLogErrorText()
{
    return tlEventLogError;
}

void SetEventSink(tEventSink sink)
{
    tEventSink* next = sink ? new tEventSink(std::move(sink)) : nullptr;
    std::lock_guard<std::mutex> guard(gEventLogLock);
    // Holding the lock means that no report is still inside the old sink when it is deleted.
    delete gSink;
    gSink = next;
}

}  // namespace nPlatform
