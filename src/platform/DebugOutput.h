#pragma once
// Debugger output: the text goes to standard error as it stands.
#include <string_view>

namespace nPlatform {

void DebuggerOutput(std::string_view text);

}  // namespace nPlatform
