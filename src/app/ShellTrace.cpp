/*
 * Passes each text to the sink set for its stream, or to that stream's default while the pointer
 * is null.
 */
#include "app/ShellTrace.h"

#include "platform/DebugOutput.h"

#include <cstdio>

namespace nShell {
namespace {

void ToStandardError(std::string_view text)
{
    // Written by length, as a string_view need not end in a zero.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

tTextSink gTrace = nullptr;
tTextSink gError = nullptr;

}  // namespace

void WriteTrace(std::string_view text)
{
    (gTrace ? gTrace : nPlatform::DebuggerOutput)(text);
}

void WriteError(std::string_view text)
{
    (gError ? gError : ToStandardError)(text);
}

void SetTraceSinks(tTextSink trace, tTextSink error)
{
    gTrace = trace;
    gError = error;
}

}  // namespace nShell
