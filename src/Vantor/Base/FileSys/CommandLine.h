#pragma once
// The process's command line as one text (see platform/CommandLine.h), and the program
// file it names.
#include <string>

namespace nCommandLine {

std::string Saved();
// Replaces the saved text (start-up code and tests).
void Save(std::string text);

// The program's file as the command line names it: the text inside a leading double
// quote up to the next one, else the text up to the first space, tab or line feed.
std::string ProgramToken(const std::string& commandLine);

}  // namespace nCommandLine
