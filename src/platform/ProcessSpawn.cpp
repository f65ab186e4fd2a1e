/*
 * Starts programs through posix_spawn with an argument vector. Start does the bare launch;
 * StartReaped adds a detached thread that collects the exit, and SpawnDetached and OpenUrl build
 * on that. SpawnAndWait calls Start directly, because a child's exit status can be collected only
 * once and it needs the status itself. The public calls other than StartReaped leave their failure
 * text in a thread-local string.
 */
#include "platform/ProcessSpawn.h"

#include "platform/TextCase.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace nPlatform {
namespace {

thread_local std::string tlProcessSpawnError;

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// Starts program with args; 0 and the child's id, or the error number.
int Start(const std::string& program, const std::vector<std::string>& args, bool searchPath, pid_t& pid)
{
    // Borrows the strings' own storage, so program and args must stay unchanged until the spawn
    // call returns. The casts only fit the C signature.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The null pointer marks the end of the vector for the new program.
    argv.push_back(nullptr);
    // Both calls return the error number instead of setting errno.
    return searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                      : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
}

}  // namespace

int StartReaped(const std::string& program, const std::vector<std::string>& args, bool searchPath)
{
    pid_t pid = 0;
    if (const int error = Start(program, args, searchPath, pid))
        return error;
    // The program runs on its own; a reaper keeps it from lingering as a zombie.
    std::thread([pid] {
        int status = 0;
        // Tries again only when a signal cut the wait short; any other failure ends the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return 0;
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args)
{
    tlProcessSpawnError.clear();
    if (program.empty()) {
        tlProcessSpawnError = "no program";
        return false;
    }
    if (const int error = StartReaped(program, args, true)) {
        tlProcessSpawnError = std::strerror(error);
        return false;
    }
    return true;
}

bool SpawnAndWait(const std::string& program, const std::vector<std::string>& args, int& exitCode)
{
    tlProcessSpawnError.clear();
    // Set first, so that every early return leaves -1.
    exitCode = -1;
    if (program.empty()) {
        tlProcessSpawnError = "no program";
        return false;
    }
    pid_t pid = 0;
    if (const int error = Start(program, args, true, pid)) {
        tlProcessSpawnError = std::strerror(error);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            tlProcessSpawnError = std::strerror(errno);
            // Still true: the program did start, only its exit status could not be had.
            return true;
        }
    }
    // A child ended by a signal has no exit status and gives -1.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

bool IsOpenableUrl(const std::string& url)
{
    // The length of the matched prefix, 8 or 7, or 0 for none; a url no longer than its prefix has
    // nothing after it and is refused.
    size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() <= scheme)
        return false;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8, do not count as negative and get refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

bool OpenUrl(const std::string& browser, const std::string& url)
{
    if (!IsOpenableUrl(url)) {
        tlProcessSpawnError = "not an http or https address";
        return false;
    }
    return SpawnDetached(browser, {url});
}

std::string ProcessSpawnErrorText()
{
    return tlProcessSpawnError;
}

}  // namespace nPlatform
