/*
 * Thin wrappers over POSIX calls for volume figures, folders, permission bits, file descriptors
 * and starting programs. Failure is reported through the return value (false or -1), and
 * out-parameters that carry a single result are written only once the call behind them succeeded.
 * A descriptor from OpenFile belongs to the caller, who hands it to the size, time, sync and
 * transfer functions and finally to CloseFile. Both time queries share ToFileTime, and both
 * transfers share TransferAt, so their rules on range and on partial results are the same.
 */
#include "Vantor/Base/FileSys/PosixAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace nPosixAccess {

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kEpochShift = 11644473600ull;

// Adds the epoch shift to the seconds, then counts in 100 ns units: 1970-01-01 00:00:00 gives
// 11644473600 * 10000000 = 116444736000000000. Times before 1601 have no unsigned value and answer
// 0.
uint64_t ToFileTime(const struct timespec& ts)
{
    if (ts.tv_sec < 0 && static_cast<uint64_t>(-ts.tv_sec) > kEpochShift)
        return 0;
    uint64_t seconds = static_cast<uint64_t>(static_cast<int64_t>(kEpochShift) + ts.tv_sec);
    return seconds * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

}  // namespace

bool QueryVolume(const std::string& root, tVolumeInfo& info)
{
    struct statvfs vfs {};
    if (statvfs(root.c_str(), &vfs) != 0)
        return false;
    struct statfs fs {};
    // A failing statfs does not fail the query: the kind becomes 0 and the size figures stay
    // usable.
    info.fKind = statfs(root.c_str(), &fs) == 0 ? static_cast<int64_t>(fs.f_type) : 0;
    // statvfs counts blocks in units of f_frsize, so that is the size to multiply by; f_bsize
    // serves only when f_frsize is 0.
    info.fBlockSize = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    info.fTotalBlocks = vfs.f_blocks;
    info.fFreeBlocks = vfs.f_bavail;
    return true;
}

bool ListFolder(const std::string& folder, std::vector<tEntry>& entries)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    // This descriptor belongs to dir and is closed by closedir, so it must not be closed
    // separately.
    int dfd = dirfd(dir);
    while (struct dirent* ent = readdir(dir)) {
        const char* name = ent->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st {};
        // Looking the name up relative to the open folder avoids building a path and keeps to the
        // same folder even if it is renamed during the listing.
        if (fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // vanished since readdir
        // Entries are appended, so whatever the caller's vector already held stays in front.
        entries.push_back(tEntry{name, S_ISDIR(st.st_mode)});
    }
    closedir(dir);
    return true;
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool RemoveFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool RemoveName(const std::string& path) { return unlink(path.c_str()) == 0; }

bool FolderTime(const std::string& path, uint64_t& time)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    time = ToFileTime(st.st_mtim);
    return true;
}

bool GetMode(const std::string& path, uint32_t& mode)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    // st_mode also holds the file type; the mask keeps the permission, set-id and sticky bits.
    mode = static_cast<uint32_t>(st.st_mode & 07777);
    return true;
}

bool SetMode(const std::string& path, uint32_t mode)
{
    return chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
}

bool ModeIsReadOnly(uint32_t mode) { return (mode & S_IWUSR) == 0; }

uint32_t ModeWithReadOnly(uint32_t mode, bool readOnly)
{
    // Not symmetric: setting read-only clears write for owner, group and others, while lifting it
    // gives write back to the owner alone. 0666 becomes 0444, and then 0644.
    return readOnly ? (mode & ~static_cast<uint32_t>(S_IWUSR | S_IWGRP | S_IWOTH))
                    : (mode | S_IWUSR);
}

int OpenFile(const std::string& path, tOpen how)
{
    int flags = O_CLOEXEC;
    switch (how) {
    // An O_PATH descriptor answers fstat, which is enough for FileSize and FileTime, but cannot be
    // read or written.
    case tOpen::kQuery: flags |= O_PATH; break;
    case tOpen::kRead: flags |= O_RDONLY; break;
    case tOpen::kReadWrite: flags |= O_RDWR | O_CREAT; break;
    }
    int fd;
    do {
        // The 0666 matters only when O_CREAT makes a new file, and the process umask still takes
        // bits away from it.
        fd = open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    // Opening a folder with O_PATH or O_RDONLY succeeds, so folders have to be turned away after
    // the open.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

void CloseFile(int fd)
{
    if (fd >= 0)
        close(fd);
}

bool SyncFile(int fd) { return fd >= 0 && fsync(fd) == 0; }

bool FileSize(int fd, uint64_t& size)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool FileTime(int fd, uint64_t& time)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    time = ToFileTime(st.st_mtim);
    return true;
}

namespace {

// Repeats the transfer call until count bytes moved, the end came or it failed.
template <class tBuffer, class tCall>
int64_t TransferAt(tBuffer* buffer, uint32_t count, int64_t offset, tCall call)
{
    uint32_t done = 0;
    while (done < count) {
        // After a short transfer the next call goes on where the last one stopped: with 4096 of
        // 10000 bytes done at offset 100, it asks for 5904 bytes at 4196.
        ssize_t n = call(buffer + done, count - done, static_cast<off_t>(offset) + done);
        if (n < 0 && errno == EINTR)
            continue;
        // An error after some bytes have moved reports those bytes, so a caller must compare the
        // result with count and not just test for -1.
        if (n < 0)
            return done ? static_cast<int64_t>(done) : -1;
        if (n == 0)
            break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

}  // namespace

// pread takes the position as an argument and leaves the descriptor's own file offset alone;
// WriteAt does the same with pwrite.
int64_t ReadAt(int fd, void* buffer, uint32_t count, int64_t offset)
{
    return TransferAt(static_cast<char*>(buffer), count, offset,
                      [fd](char* at, size_t n, off_t pos) { return pread(fd, at, n, pos); });
}

int64_t WriteAt(int fd, const void* buffer, uint32_t count, int64_t offset)
{
    return TransferAt(static_cast<const char*>(buffer), count, offset,
                      [fd](const char* at, size_t n, off_t pos) { return pwrite(fd, at, n, pos); });
}

bool Spawn(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // The argument vector wants char*, but posix_spawn does not write to the strings. They stay
    // owned by program and args, which outlive the call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn takes the program as a path and does not search PATH. The child inherits this
    // process's environment.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // The program runs on its own; a reaper keeps it from lingering as a zombie.
    std::thread([pid] {
        int status = 0;
        // Waits again when a signal interrupts it; the exit status is dropped.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace nPosixAccess
