#include "platform/ProcessSpawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/TextCase.h"

extern char** environ;

namespace nPlatform {
namespace {

thread_local std::string tlError;

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

}  // namespace

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args)
{
    tlError.clear();
    if (program.empty()) {
        tlError = "no program";
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)) {
        tlError = std::strerror(error);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool IsOpenableUrl(const std::string& url)
{
    size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() <= scheme)
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

bool OpenUrl(const std::string& browser, const std::string& url)
{
    if (!IsOpenableUrl(url)) {
        tlError = "not an http or https address";
        return false;
    }
    return SpawnDetached(browser, {url});
}

std::string ProcessSpawnErrorText()
{
    return tlError;
}

}  // namespace nPlatform
