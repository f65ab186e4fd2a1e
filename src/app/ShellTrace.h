#pragma once
// Where the shell's start-up reports go: the engine trace (the debugger output) and the
// standard error stream. Tests put their own sinks in place to read the texts.
#include <string_view>

namespace nShell {

using tTextSink = void (*)(std::string_view text);

void WriteTrace(std::string_view text);
void WriteError(std::string_view text);

// Null puts the default back.
void SetTraceSinks(tTextSink trace, tTextSink error);

}  // namespace nShell
