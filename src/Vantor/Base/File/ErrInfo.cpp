/*
 * Builds an error report from a source location and a printf-style message, in fixed buffers.
 */
#include "Vantor/Base/File/ErrInfo.h"

#include <cstdarg>
#include <cstdio>

tErrInfo& FormatLocatedMessage(tErrInfo& info, const char* module, int32_t line, const char* format, ...)
{
    std::snprintf(info.fLocation, sizeof info.fLocation, "Line: %5d, Module: %s\n", static_cast<int>(line),
                  module ? module : "");
    // Cleared first, so that a null format leaves an empty message and not uninitialised bytes.
    info.fMessage[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(info.fMessage, sizeof info.fMessage, format, args);
        va_end(args);
    }
    return info;
}
