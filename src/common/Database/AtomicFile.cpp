#include "common/Database/AtomicFile.h"

#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nDatabase {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int error, int line)
{
    const std::string message = std::string(what) + " " + path + ": " + std::strerror(error);
    throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, line);
}

// Closes the descriptor when it goes out of scope.
class tDescriptor {
public:
    explicit tDescriptor(int fd) : fFd(fd) {}
    ~tDescriptor()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    int Get() const { return fFd; }
    // Closes now and reports whether the close succeeded.
    int Close()
    {
        const int result = ::close(fFd);
        fFd = -1;
        return result;
    }

    tDescriptor(const tDescriptor&) = delete;
    tDescriptor& operator=(const tDescriptor&) = delete;

private:
    int fFd;
};

void WriteAll(int fd, const uint8_t* data, std::size_t size, const std::string& path)
{
    errno = 0;
    if (!nPlatform::WriteAll(fd, std::string_view(reinterpret_cast<const char*>(data), size)))
        Fail("Could not write", path, errno == 0 || errno == EINTR ? ENOSPC : errno, __LINE__);   // a write that took nothing: no room
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder)
{
    tDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0)
        Fail("Could not open the folder", folder, errno, __LINE__);
    if (::fsync(fd.Get()) != 0 && errno != EINVAL)
        Fail("Could not flush the folder", folder, errno, __LINE__);
}

}  // namespace

bool IsTemporaryFileName(std::string_view name)
{
    const std::size_t at = name.rfind(kTemporaryMarker);
    return at != std::string_view::npos && name.size() - at == kTemporaryMarker.size() + 6;
}

bool ReadWholeFile(const std::string& path, tFileBytes& bytes)
{
    bytes.clear();
    tDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT)
            return false;
        Fail("Could not open", path, errno, __LINE__);
    }
    struct stat info{};
    if (::fstat(fd.Get(), &info) != 0)
        Fail("Could not read", path, errno, __LINE__);
    if (!S_ISREG(info.st_mode))
        Fail("Not a regular file:", path, EINVAL, __LINE__);
    uint8_t piece[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Fail("Could not read", path, errno, __LINE__);
        if (got == 0)
            break;
        bytes.insert(bytes.end(), piece, piece + got);
    }
    return true;
}

void WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size)
{
    std::string temporary = path + std::string(kTemporaryMarker) + "XXXXXX";
    tDescriptor fd(::mkstemp(temporary.data()));
    if (fd.Get() < 0)
        Fail("Could not create a temporary file for", path, errno, __LINE__);
    try {
        if (::fchmod(fd.Get(), 0644) != 0) {
            // The temporary file keeps its private mode; the bytes are what matters.
        }
        WriteAll(fd.Get(), data, size, temporary);
        if (::fsync(fd.Get()) != 0)
            Fail("Could not flush", temporary, errno, __LINE__);
        if (fd.Close() != 0)
            Fail("Could not close", temporary, errno, __LINE__);
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            Fail("Could not replace", path, errno, __LINE__);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    SyncFolder(FolderOf(path));
}

void WriteFileAtomically(const std::string& path, std::string_view text)
{
    WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void CopyFileAtomically(const std::string& from, const std::string& to)
{
    tFileBytes bytes;
    if (!ReadWholeFile(from, bytes))
        Fail("Could not open", from, ENOENT, __LINE__);
    WriteFileAtomically(to, bytes);
}

void WriteByteInPlace(const std::string& path, uint64_t wordPosition, uint32_t expectedWord, uint32_t byteIndex,
                      uint8_t value)
{
    tDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.Get() < 0)
        Fail("Could not open", path, errno, __LINE__);
    uint8_t word[4] = {0, 0, 0, 0};
    const ssize_t got = ::pread(fd.Get(), word, 4, static_cast<off_t>(wordPosition));
    if (got < 0)
        Fail("Could not read", path, errno, __LINE__);
    const uint32_t found = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
    if (got != 4 || found != expectedWord || byteIndex > 3) {
        const std::string message = "The file " + path + " does not hold the expected entry at offset " +
                                    std::to_string(wordPosition) + "; it was left unchanged";
        throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, __LINE__);
    }
    for (;;) {
        const ssize_t written = ::pwrite(fd.Get(), &value, 1, static_cast<off_t>(wordPosition + byteIndex));
        if (written == 1)
            break;
        if (written < 0 && errno == EINTR)
            continue;
        Fail("Could not write", path, written < 0 ? errno : ENOSPC, __LINE__);
    }
    if (::fdatasync(fd.Get()) != 0)
        Fail("Could not flush", path, errno, __LINE__);
}

}  // namespace nDatabase
