/*
 * Cuts path texts at one separator and takes the program path from the front of the command line.
 * GetDirectory and GetFileName use the same search, so their parts meet at one place and the
 * separator belongs to neither.
 */
#include "common/TokenizedStrings/Extractor.h"

#include "common/TokenizedStrings/CommandLineArgs.h"

namespace {

std::size_t LastSeparator(const std::string& path)
{
    const std::size_t backslash = path.rfind('\\');
    return backslash != std::string::npos ? backslash : path.rfind('/');
}

}  // namespace

std::string tExtractor::GetDirectory(const std::string& path) const
{
    const std::size_t separator = LastSeparator(path);
    return separator == std::string::npos ? std::string("C:\\") : path.substr(0, separator);
}

std::string tExtractor::GetFileName(const std::string& path) const
{
    const std::size_t separator = LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string tExtractor::GetProgramPath() const
{
    return FirstToken(tCommandLineArgs::PlatformCommandLine());
}

std::string tExtractor::FirstToken(const std::string& commandLine)
{
    if (!commandLine.empty() && commandLine[0] == '"') {
        const std::size_t quote = commandLine.find('"', 1);
        // The quote's position counts the opening one: in "ab" it is 3, so 2 characters are taken.
        return commandLine.substr(1, quote == std::string::npos ? std::string::npos : quote - 1);
    }
    // Without a blank, find gives npos and substr takes the whole text.
    return commandLine.substr(0, commandLine.find(' '));
}
