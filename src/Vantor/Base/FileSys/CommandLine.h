#pragma once
// The process's command line as one text, as the program was started: the program
// first, then its arguments, separated by blanks; an argument with a blank or a tab
// is enclosed in double quotes. Taken from /proc/self/cmdline on first use.
#include <string>

namespace nCommandLine {

std::string Saved();
// Replaces the saved text (start-up code and tests).
void Save(std::string text);

// The program's file as the command line names it: the text inside a leading double
// quote up to the next one, else the text up to the first space, tab or line feed.
std::string ProgramToken(const std::string& commandLine);

}  // namespace nCommandLine
