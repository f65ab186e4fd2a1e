#include "platform/Folders.h"

#include <limits.h>
#include <unistd.h>

#include <vector>

namespace nPlatform {

std::string ProgramFolder()
{
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return CurrentFolder();
    std::string path(buf.data(), static_cast<size_t>(n));
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return CurrentFolder();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string CurrentFolder()
{
    std::vector<char> buf(PATH_MAX + 1);
    if (!getcwd(buf.data(), buf.size()))
        return ".";
    return std::string(buf.data());
}

}  // namespace nPlatform
