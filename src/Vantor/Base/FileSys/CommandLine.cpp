#include "Vantor/Base/FileSys/CommandLine.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace nCommandLine {
namespace {

std::string FromProc()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    size_t pos = 0;
    while (pos < raw.size()) {
        size_t end = raw.find('\0', pos);
        if (end == std::string::npos)
            end = raw.size();
        std::string arg = raw.substr(pos, end - pos);
        if (!text.empty())
            text += ' ';
        if (arg.find_first_of(" \t") != std::string::npos)
            text += '"' + arg + '"';
        else
            text += arg;
        pos = end + 1;
    }
    return text;
}

struct tState {
    std::mutex fLock;
    bool fKnown = false;
    std::string fText;
};

tState& State()
{
    static tState state;
    return state;
}

}  // namespace

std::string Saved()
{
    tState& s = State();
    std::lock_guard<std::mutex> guard(s.fLock);
    if (!s.fKnown) {
        s.fText = FromProc();
        s.fKnown = true;
    }
    return s.fText;
}

void Save(std::string text)
{
    tState& s = State();
    std::lock_guard<std::mutex> guard(s.fLock);
    s.fText = std::move(text);
    s.fKnown = true;
}

std::string ProgramToken(const std::string& commandLine)
{
    if (!commandLine.empty() && commandLine.front() == '"') {
        size_t close = commandLine.find('"', 1);
        return commandLine.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return commandLine.substr(0, commandLine.find_first_of(" \t\n"));
}

}  // namespace nCommandLine
