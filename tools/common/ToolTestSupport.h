#pragma once
// Test support for the data tools: running a built tool as a program (its exit code and
// what it printed on both streams) and catching the located error of a tool's work.
#include "platform/testing/ProcessTestSupport.h"
#include "tools/common/ToolSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace nToolTest {

struct tProgramRun {
    int fExitCode = -1;
    std::string fOutput;
};

inline tProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    auto quote = [](const std::string& text) {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    };
    std::string line = quote(program);
    for (const std::string& arg : args)
        line += " " + quote(arg);
    const nPlatform::tCommandRun run = nPlatform::RunCommand(line + " 2>&1");
    return {run.fEnd.fExited ? run.fEnd.fExitCode : -1, run.fOutput};
}

// The text of the tToolError that body throws, or "no error".
inline std::string ErrorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const nTools::tToolError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace nToolTest
