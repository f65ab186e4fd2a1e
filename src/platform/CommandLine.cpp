/*
 * Builds the command line's text and keeps one copy for the process behind a mutex. The first read
 * takes it from /proc, unless a text was saved earlier; then /proc is not read at all. A later
 * save replaces the text in either case.
 */
#include "platform/CommandLine.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace nPlatform {
namespace {

std::string FromProc()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return JoinCommandLine(raw);
}

struct tSaved {
    std::mutex fLock;
    bool fKnown = false;
    std::string fText;
};

tSaved& Saved()
{
    static tSaved saved;
    return saved;
}

}  // namespace

std::string JoinCommandLine(std::string_view arguments)
{
    std::string text;
    size_t pos = 0;
    while (pos < arguments.size()) {
        size_t end = arguments.find('\0', pos);
        if (end == std::string_view::npos)
            end = arguments.size();
        const std::string_view argument = arguments.substr(pos, end - pos);
        // Testing the text rather than the position means empty arguments at the front add no
        // blank.
        if (!text.empty())
            text += ' ';
        if (argument.find_first_of(" \t") != std::string_view::npos) {
            text += '"';
            text += argument;
            text += '"';
        } else {
            text += argument;
        }
        // Steps over the NUL, so the one that ends the last argument does not yield another, empty
        // argument.
        pos = end + 1;
    }
    return text;
}

std::string CommandLine()
{
    tSaved& saved = Saved();
    std::lock_guard<std::mutex> guard(saved.fLock);
    // A flag marks the text as known, since an empty text is a valid result too.
    if (!saved.fKnown) {
        saved.fText = FromProc();
        saved.fKnown = true;
    }
    return saved.fText;
}

void SaveCommandLine(std::string text)
{
    tSaved& saved = Saved();
    std::lock_guard<std::mutex> guard(saved.fLock);
    saved.fText = std::move(text);
    saved.fKnown = true;
}

}  // namespace nPlatform
