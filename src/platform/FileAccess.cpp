/*
 * Wraps Linux file, folder and stream calls in functions that report failure by their result and
 * leave an error code in a per-thread variable, read back through FileAccessError and
 * FileAccessErrorText. Failed and Succeeded copy errno into it; refusals decided here, such as a
 * folder where a file is wanted, supply a code of their own. Success does not reset the code, so
 * it has meaning only straight after a failure on the same thread. Positioned reads and writes
 * share one transfer loop, and whole-file reading is built on a loop that hands out pieces.
 */
#include "platform/FileAccess.h"

#include "platform/ProcessSpawn.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace nPlatform {

namespace {

thread_local int tlFileAccessError = 0;

// Keeps errno as this thread's last failure; false, for the callers to answer.
bool Failed()
{
    // Call this before any cleanup, because closing a descriptor or stream may change errno.
    tlFileAccessError = errno;
    return false;
}

// Keeps the answer of a call that sets errno when it fails (answers non-zero).
bool Succeeded(int result)
{
    return result == 0 || Failed();
}

// Seconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kEpochShift = 11644473600ull;

// Counts 100-nanosecond ticks since 1601. 1970-01-01 00:00:00 gives 116444736000000000; half a
// second earlier is tv_sec -1 with tv_nsec 500000000 and gives 116444735995000000. Times before
// 1601 give 0.
uint64_t ToFileTime(const struct timespec& ts)
{
    if (ts.tv_sec < 0 && static_cast<uint64_t>(-ts.tv_sec) > kEpochShift)
        return 0;
    // The sum is signed so that times before 1970 subtract; the check above keeps it from going
    // below zero.
    uint64_t seconds = static_cast<uint64_t>(static_cast<int64_t>(kEpochShift) + ts.tv_sec);
    return seconds * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

}  // namespace

bool QueryVolume(const std::string& root, tVolumeInfo& info)
{
    struct statvfs vfs {};
    if (statvfs(root.c_str(), &vfs) != 0)
        return Failed();
    struct statfs fs {};
    // The kind is optional: when statfs fails it is 0 and the query still succeeds.
    info.fKind = statfs(root.c_str(), &fs) == 0 ? static_cast<int64_t>(fs.f_type) : 0;
    // Block counts are in units of f_frsize; f_bsize stands in only when that is zero.
    info.fBlockSize = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    info.fTotalBlocks = vfs.f_blocks;
    // f_bavail leaves out blocks reserved for privileged users, so free and used space need not
    // add up to the total.
    info.fFreeBlocks = vfs.f_bavail;
    return true;
}

// Appends to entries without clearing them, in the order the file system gives, leaving out "."
// and "..".
bool ListFolder(const std::string& folder, std::vector<tEntry>& entries)
{
    // Closed however the listing ends, a failed allocation included.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
    if (!dir)
        return Failed();
    int dfd = dirfd(dir.get());
    while (struct dirent* ent = readdir(dir.get())) {
        const char* name = ent->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // The listing says the kind on most file systems; only where it does not is
        // the name asked after.
        if (ent->d_type != DT_UNKNOWN) {
            entries.push_back(tEntry{name, ent->d_type == DT_DIR});
            continue;
        }
        struct stat st {};
        // Links are not followed, so a link to a folder is listed as a non-folder, just as d_type
        // would have it.
        if (fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // vanished since readdir
        entries.push_back(tEntry{name, S_ISDIR(st.st_mode)});
    }
    return true;
}

// Follows links. False also answers for an existing path that is no folder, and then the stored
// error is left as it was.
bool IsFolder(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return Failed();
    return S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return Failed();
    return S_ISLNK(st.st_mode);
}

// Looks at the name itself, so a link whose target is gone still exists. False may also mean that
// the path could not be examined; the stored error tells ENOENT from the rest.
bool NameExists(const std::string& path)
{
    struct stat st {};
    return Succeeded(lstat(path.c_str(), &st));
}

bool MakeFolder(const std::string& path)
{
    return Succeeded(mkdir(path.c_str(), 0777));
}

bool RemoveFolder(const std::string& path)
{
    return Succeeded(rmdir(path.c_str()));
}

bool RemoveName(const std::string& path)
{
    return Succeeded(unlink(path.c_str()));
}

bool ChangeFolder(const std::string& path)
{
    return Succeeded(chdir(path.c_str()));
}

bool FolderWritable(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return Failed();
    if (!S_ISDIR(st.st_mode)) {
        tlFileAccessError = ENOTDIR;
        return false;
    }
    // Adding a name to a folder needs search permission as well as write permission. access checks
    // against the real user, not the effective one.
    return Succeeded(access(path.c_str(), W_OK | X_OK));
}

bool FolderTime(const std::string& path, uint64_t& time)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return Failed();
    time = ToFileTime(st.st_mtim);
    return true;
}

bool SetFileTimes(const std::string& path, int64_t seconds)
{
    // Sets both access and modification time, to the whole second.
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    return Succeeded(utimensat(AT_FDCWD, path.c_str(), times, 0));
}

bool FileSizeAndTime(const std::string& path, uint64_t& size, int64_t& seconds)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return Failed();
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return Failed();
    }
    size = static_cast<uint64_t>(st.st_size);
    seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    return true;
}

bool SetStreamTimes(std::FILE* stream, int64_t seconds)
{
    // Flushed first, because buffered data written out later would move the modification time
    // again.
    if (std::fflush(stream) != 0)
        return Failed();
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    return Succeeded(futimens(fileno(stream), times));
}

bool GetMode(const std::string& path, uint32_t& mode)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return Failed();
    mode = static_cast<uint32_t>(st.st_mode & 07777);
    return true;
}

bool SetMode(const std::string& path, uint32_t mode)
{
    // The mask drops the file type bits, so a whole st_mode may be passed in.
    return Succeeded(chmod(path.c_str(), static_cast<mode_t>(mode & 07777)));
}

bool ModeIsReadOnly(uint32_t mode)
{
    return (mode & S_IWUSR) == 0;
}

uint32_t ModeWithReadOnly(uint32_t mode, bool readOnly)
{
    // Going read-only clears write for everyone, but going back restores it for the owner only:
    // 0664 becomes 0444, then 0644.
    return readOnly ? (mode & ~static_cast<uint32_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
}

// Returns a descriptor that the caller must close, or -1. kReadWrite creates a missing file,
// kUpdate requires one, and kCreateNew fails if the name is taken.
int OpenFile(const std::string& path, tOpen how)
{
    int flags = O_CLOEXEC;
    switch (how) {
    case tOpen::kQuery:
        // An O_PATH descriptor serves for queries such as fstat; reading or writing through it
        // fails.
        flags |= O_PATH;
        break;
    case tOpen::kRead:
        flags |= O_RDONLY;
        break;
    case tOpen::kReadWrite:
        flags |= O_RDWR | O_CREAT;
        break;
    case tOpen::kUpdate:
        flags |= O_RDWR;
        break;
    case tOpen::kCreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    int fd;
    do {
        fd = open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Failed();
        return -1;
    }
    tFileDescriptor owner(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        Failed();
        return -1;
    }
    // Folders open without error under O_PATH or O_RDONLY, so they are turned away here.
    if (S_ISDIR(st.st_mode)) {
        tlFileAccessError = EISDIR;
        return -1;
    }
    return owner.Release();
}

void CloseFile(int fd)
{
    tFileDescriptor(fd).Close();
}

bool SyncFile(int fd)
{
    return Succeeded(fsync(fd));
}

bool SyncFileData(int fd)
{
    // Unlike fsync, this may leave out metadata not needed to read the data back, such as the
    // modification time.
    return Succeeded(fdatasync(fd));
}

bool FileSize(int fd, uint64_t& size)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return Failed();
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool TruncateFile(int fd, uint64_t size)
{
    int result;
    do {
        result = ftruncate(fd, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    return Succeeded(result);
}

bool FileTime(int fd, uint64_t& time)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return Failed();
    time = ToFileTime(st.st_mtim);
    return true;
}

namespace {

// Repeats the transfer call until count bytes moved, the end came or it failed.
template <class tBuffer, class tCall>
int64_t TransferAt(tBuffer* buffer, uint32_t count, int64_t offset, tCall call)
{
    // With count 100, a call that moves 60 bytes is followed by one for 40 at offset + 60. If that
    // one meets the end or fails, the answer is 60; -1 means that nothing moved before the
    // failure. A short count after a failure also leaves the error stored.
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = call(buffer + done, count - done, static_cast<off_t>(offset) + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Failed();
            return done ? static_cast<int64_t>(done) : -1;
        }
        if (n == 0)
            break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

}  // namespace

int64_t ReadAt(int fd, void* buffer, uint32_t count, int64_t offset)
{
    // pread leaves the descriptor's file position alone, so reads at different offsets do not
    // disturb each other.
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
    // StartReaped returns its error code, so that is stored instead of errno.
    if (const int error = StartReaped(program, args, false)) {
        tlFileAccessError = error;
        return false;
    }
    return true;
}

tFileDescriptor OpenUnshared(const std::string& path, tUnsharedOpen how)
{
    // O_TRUNC is left out on purpose: open would empty the file before the lock is asked for. The
    // lock is advisory and not waited for, so a file locked elsewhere fails at once.
    const int flags = O_RDWR | O_CLOEXEC | (how.fCreate ? O_CREAT : 0);
    int fd;
    do {
        fd = open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    tFileDescriptor file(fd);
    if (!file) {
        Failed();
        return file;
    }
    // Emptied or moved only once the lock is held, so another holder's file stays whole.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || (how.fTruncate && ftruncate(fd, 0) != 0) ||
        (how.fAppend && lseek(fd, 0, SEEK_END) < 0)) {
        Failed();
        file.Reset();
    }
    return file;
}

std::FILE* OpenPrivateStream(const std::string& path)
{
    // O_NOFOLLOW refuses a link as the last part of the path. The mode given here applies only to
    // a file that open creates.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Failed();
        return nullptr;
    }
    // A file that was there before keeps its bits otherwise.
    if (::fchmod(fd, 0600) != 0) {
        Failed();
        ::close(fd);
        return nullptr;
    }
    // Once this succeeds the stream owns the descriptor and fclose closes it; on failure it must
    // still be closed by hand.
    std::FILE* file = ::fdopen(fd, "w");
    if (!file) {
        Failed();
        ::close(fd);
    }
    return file;
}

tReadResult ReadFilePieces(const std::string& path, size_t pieceSize, const tTakePiece& take)
{
    tReadResult result;
    // Returns the result as filled so far, so a failure midway still tells how many bytes were
    // handed out.
    const auto fail = [&result](tReadStep step, int error) {
        tlFileAccessError = error;
        result.fStep = step;
        result.fError = error;
        return result;
    };
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    tFileDescriptor file(fd);
    if (!file)
        return fail(errno == ENOENT ? tReadStep::kMissing : tReadStep::kOpen, errno);
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return fail(tReadStep::kRead, errno);
    if (!S_ISREG(info.st_mode))
        return fail(tReadStep::kNotRegular, EINVAL);
    result.fSizeAtOpen = static_cast<uint64_t>(info.st_size);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A read of zero bytes returns 0, which the loop would take for the end of the file.
    const size_t size = pieceSize == 0 ? 1 : pieceSize;
    const std::unique_ptr<uint8_t[]> piece(new uint8_t[size]);
    for (;;) {
        const ssize_t got = read(fd, piece.get(), size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(tReadStep::kRead, errno);
        if (got == 0)
            return result;
        // The buffer is reused, so take must copy what it wants to keep. Pieces come in order and
        // may be short: 150000 bytes in pieces of 65536 typically arrive as 65536, 65536 and
        // 18928.
        take(piece.get(), static_cast<size_t>(got));
        result.fBytesRead += static_cast<uint64_t>(got);
    }
}

tReadResult ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Earlier contents go even if the open fails; after a failed read, bytes holds what came
    // before it.
    bytes.clear();
    return ReadFilePieces(
        path, 65536, [&bytes](const uint8_t* piece, size_t size) { bytes.insert(bytes.end(), piece, piece + size); });
}

std::FILE* OpenStream(const std::string& path, const char* mode)
{
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file) {
        Failed();
        return nullptr;
    }
    // A folder opens as a stream here; it is not a file.
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        // Stored after fclose and without errno, since no call failed here.
        tlFileAccessError = EISDIR;
        return nullptr;
    }
    return file;
}

int FileAccessError()
{
    return tlFileAccessError;
}

std::string FileAccessErrorText()
{
    if (tlFileAccessError == 0)
        return {};
    char text[256];
    // This strerror_r returns the text, which may lie outside the buffer, so its result is used
    // and not the array.
    return strerror_r(tlFileAccessError, text, sizeof text);
}

}  // namespace nPlatform
