/*
 * Formats a location record as one line of text, and builds the base exception, which can echo its
 * text to the debugger output.
 */
#include "network/transport/ExpandedExceptions.h"

#include "platform/DebugOutput.h"

#include <ctime>

namespace ExpandedExceptions {

std::string TLocation::Report() const
{
    const std::time_t when = static_cast<std::time_t>(fTime);
    std::tm local{};
    localtime_r(&when, &local);
    return std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + ":" + std::to_string(local.tm_sec) +
           " Exception Occured: " + (fFile != nullptr ? fFile : "") + "(" + std::to_string(fLine) + ")\n";
}

TException::TException(const std::string& text, const TLocation& location) : fLocation(location)
{
    // The text copy is inside the try too: if it fails, the exception still exists, with empty
    // text.
    try {
        fText = text;
        if (fLocation.fTrace != 0)
            nPlatform::DebuggerOutput(fText + "\n");
    } catch (...) {
        // Trace output never stops an exception from being made.
    }
}

}  // namespace ExpandedExceptions
