/*
 * Asks Linux for the executable's path and the working folder, and cuts folder parts out of path
 * text. A failed call gives an empty string or "." as its result.
 */
#include "platform/Folders.h"

#include <limits.h>
#include <unistd.h>
#include <vector>

namespace nPlatform {

std::string ProgramPath()
{
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no terminating zero, so the length it returned bounds the string.
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string ProgramFolder()
{
    const std::string path = ProgramPath();
    // The empty path of a failed read also lands here.
    if (path.find('/') == std::string::npos)
        return CurrentFolder();
    return FolderOf(path);
}

std::string CurrentFolder()
{
    std::vector<char> buf(PATH_MAX + 1);
    if (!getcwd(buf.data(), buf.size()))
        return ".";
    return std::string(buf.data());
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace nPlatform
