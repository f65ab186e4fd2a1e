/*
 * Formats each call's text into a local buffer, then appends it to the named file or, with no name
 * set, passes it to the debugger output. One mutex guards both the name and the file writes.
 */
#include "network/transport/NetDebugLog.h"

#include "platform/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace direct_play {

namespace {

constexpr std::size_t kLogBuffer = 2000;

std::mutex sFileMutex;
iString sNetDebugFile;

}  // namespace

void SetNetDebugFile(const iString& name)
{
    std::lock_guard lock(sFileMutex);
    sNetDebugFile = name;
}

iString NetDebugFile()
{
    std::lock_guard lock(sFileMutex);
    return sNetDebugFile;
}

void NetDebugLog(const char* format, ...)
{
    char buffer[kLogBuffer];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (written < 0)
        return;
    const iString file = NetDebugFile();
    if (file.empty()) {
        nPlatform::DebuggerOutput(std::string(buffer) + "\n");
        return;
    }
    // NetDebugFile has released this mutex by now; std::mutex is not recursive, so holding it
    // across that call would deadlock.
    std::lock_guard lock(sFileMutex);
    if (std::FILE* log = std::fopen(file.c_str(), "a+")) {
        std::fputs(buffer, log);
        std::fclose(log);
    }
}

}  // namespace direct_play
