#pragma once
// The process's command line as one text, as the program was started: the program
// first, then its arguments, separated by blanks; an argument with a blank or a tab is
// enclosed in double quotes. Read from /proc/self/cmdline on first use.
#include <string>
#include <string_view>

namespace nPlatform {

// The saved command line (read on first use).
std::string CommandLine();
// Replaces the saved command line (start-up code and tests).
void SaveCommandLine(std::string text);

// The joined text of NUL-separated arguments as /proc/self/cmdline holds them.
std::string JoinCommandLine(std::string_view arguments);

}  // namespace nPlatform
