#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/WriteAll.h"

namespace nPlatform {
namespace {

std::atomic<uint32_t> gTemporaryCount{0};

// The file a replacement goes to: what a link names, else path itself.
std::string TargetOf(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Makes a new empty file beside target under a name no file has, with target's
// permissions when it exists; its path, or empty.
std::string CreateTemporaryBeside(const std::string& target)
{
    struct stat info;
    const bool exists = ::stat(target.c_str(), &info) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(gTemporaryCount++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool ready = !exists || ::fchmod(fd, info.st_mode & 07777) == 0;
        ::close(fd);
        if (!ready) {
            ::unlink(name.c_str());
            return {};
        }
        return name;
    }
    return {};
}

// Flushes the written temporary file to disk and renames it over target.
bool Commit(const std::string& temporary, const std::string& target)
{
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.c_str(), target.c_str()) != 0)
        return false;
    // The new name reaches the disk with its folder; the file is in place either way.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The buffer reports a failed read (a folder opens, then cannot be read) by throwing.
    try {
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

std::vector<std::string> ReadLines(const std::string& path, tCarriageReturn carriageReturn)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (carriageReturn == tCarriageReturn::kDrop && !line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view ending)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += ending;
    }
    return text;
}

bool ReplaceFile(const std::string& path, const tFileWriter& write)
{
    if (path.empty() || !write)
        return false;
    const std::string target = TargetOf(path);
    const std::string temporary = CreateTemporaryBeside(target);
    if (temporary.empty())
        return false;
    if (write(temporary) && Commit(temporary, target))
        return true;
    ::unlink(temporary.c_str());
    return false;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    return ReplaceFile(path, [bytes](const std::string& temporary) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return false;
        bool written = WriteAll(fd, bytes);
        if (::close(fd) != 0)
            written = false;
        return written;
    });
}

}  // namespace nPlatform
