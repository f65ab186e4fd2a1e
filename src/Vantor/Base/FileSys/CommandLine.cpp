/*
 * Passes the command line text to and from the platform layer and cuts the program's name from its
 * front.
 */
#include "Vantor/Base/FileSys/CommandLine.h"

#include "platform/CommandLine.h"

namespace nCommandLine {

std::string Saved()
{
    return nPlatform::CommandLine();
}

void Save(std::string text)
{
    nPlatform::SaveCommandLine(std::move(text));
}

std::string ProgramToken(const std::string& commandLine)
{
    if (!commandLine.empty() && commandLine.front() == '"') {
        size_t close = commandLine.find('"', 1);
        // Without a closing quote, everything after the opening one is taken.
        return commandLine.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return commandLine.substr(0, commandLine.find_first_of(" \t\n"));
}

}  // namespace nCommandLine
