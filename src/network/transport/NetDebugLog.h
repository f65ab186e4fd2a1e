#pragma once
// The transport's network debug log: into "dpnetdbg.txt" of the current folder (appended,
// no line break added) when the file is set, else to the debugger output, one line a
// call. The text is formatted printf-style into a buffer of the call's own, cut at 1,999
// characters; a text from outside goes in as an argument ("%s"), never as the format.
#include "network/transport/NetPlayer.h"

#include <string>

namespace direct_play {

void NetDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log file's name; empty: the debugger output.
void SetNetDebugFile(const iString& name);
iString NetDebugFile();

}  // namespace direct_play
