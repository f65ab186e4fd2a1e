/*
 * Holds a list of argument texts beside a copy of the process command line taken at construction.
 * SetFromArgv and Split append to the list, so repeated calls add up, while Contains searches only
 * the captured line.
 */
#include "common/TokenizedStrings/CommandLineArgs.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "platform/CommandLine.h"

namespace {

constinit tGlobalPointer<tCommandLineArgs> gCommandLineArgs;
tCleanupGlobalPointer<tCommandLineArgs> gCleanup(gCommandLineArgs);

}  // namespace

tCommandLineArgs* tCommandLineArgs::Instance()
{
    return gCommandLineArgs.Get();
}

std::string tCommandLineArgs::PlatformCommandLine()
{
    return nPlatform::CommandLine();
}

tCommandLineArgs::tCommandLineArgs() : fCommandLine(PlatformCommandLine()) {}

tCommandLineArgs::~tCommandLineArgs() = default;

void tCommandLineArgs::SetFromArgv(int count, const char* const* texts)
{
    // A null text becomes an empty entry, so the arguments after it keep their positions.
    for (int i = 1; i < count; ++i)
        fArgs.emplace_back(texts[i] != nullptr ? texts[i] : "");
}

void tCommandLineArgs::Split(const std::string& text)
{
    std::size_t position = 0;
    for (;;) {
        const std::size_t space = text.find(' ', position);
        if (space == std::string::npos) {
            // The rest after the last space may be empty, so even an empty text adds one piece.
            fArgs.push_back(text.substr(position));
            return;
        }
        fArgs.push_back(text.substr(position, space - position));
        position = space + 1;
    }
}

const std::string& tCommandLineArgs::Get(uint8_t index) const
{
    // A reference into the list holds only until the next append.
    return index < fArgs.size() ? fArgs[index] : fEmpty;
}

bool tCommandLineArgs::Contains(const std::string& text) const
{
    return fCommandLine.find(text) != std::string::npos;
}
