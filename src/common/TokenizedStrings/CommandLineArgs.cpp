#include "common/TokenizedStrings/CommandLineArgs.h"

#include "common/DataStore/CleanupGlobalPointer.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace {

constinit tCommandLineArgs* gCommandLineArgs = nullptr;
std::mutex gCreation;
tCleanupGlobalPointer<tCommandLineArgs> gCleanup(gCommandLineArgs);

}  // namespace

tCommandLineArgs* tCommandLineArgs::Instance()
{
    std::lock_guard<std::mutex> guard(gCreation);
    if (gCommandLineArgs == nullptr)
        gCommandLineArgs = new tCommandLineArgs;
    return gCommandLineArgs;
}

std::string tCommandLineArgs::PlatformCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string line;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        const std::string argument = raw.substr(start, end - start);
        if (!line.empty())
            line += ' ';
        if (argument.find_first_of(" \t") != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
        start = end + 1;
    }
    return line;
}

tCommandLineArgs::tCommandLineArgs() : fCommandLine(PlatformCommandLine()) {}

tCommandLineArgs::~tCommandLineArgs() = default;

void tCommandLineArgs::SetFromArgv(int count, const char* const* texts)
{
    for (int i = 1; i < count; ++i)
        fArgs.emplace_back(texts[i] != nullptr ? texts[i] : "");
}

void tCommandLineArgs::Split(const std::string& text)
{
    std::size_t position = 0;
    for (;;) {
        const std::size_t space = text.find(' ', position);
        if (space == std::string::npos) {
            fArgs.push_back(text.substr(position));
            return;
        }
        fArgs.push_back(text.substr(position, space - position));
        position = space + 1;
    }
}

const std::string& tCommandLineArgs::Get(uint8_t index) const
{
    return index < fArgs.size() ? fArgs[index] : fEmpty;
}

bool tCommandLineArgs::Contains(const std::string& text) const
{
    return fCommandLine.find(text) != std::string::npos;
}
