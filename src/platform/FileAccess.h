#pragma once
// Files and folders by native path ('/'-separated, passed whole, never cut): listing,
// making and removing names, permission bits, open files moved by offset, the current
// folder, and starting a program. Failures answer false (or -1, or null) and leave
// the system's error number and its text for this thread in FileAccessError and
// FileAccessErrorText.
#include "platform/FileDescriptor.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace nPlatform {

// Free-space figures of the file system that holds a folder (statvfs).
struct tVolumeInfo {
    uint64_t fBlockSize = 0;  // fragment size in bytes
    uint64_t fTotalBlocks = 0;
    uint64_t fFreeBlocks = 0;  // available to an unprivileged user
    int64_t fKind = 0;         // statfs f_type
};
bool QueryVolume(const std::string& root, tVolumeInfo& info);

// One entry of a folder listing: never "." or "..". A symbolic link is never a
// folder here, whatever it points at (lstat).
struct tEntry {
    std::string fName;
    bool fIsFolder = false;
};
// False when the folder cannot be opened; the entries come in readdir order.
bool ListFolder(const std::string& folder, std::vector<tEntry>& entries);

bool IsFolder(const std::string& path);      // follows links
bool IsLink(const std::string& path);        // the name itself is a link
bool NameExists(const std::string& path);    // any kind, a dangling link too
bool MakeFolder(const std::string& path);    // the parent must exist
bool RemoveFolder(const std::string& path);  // must be empty
bool RemoveName(const std::string& path);    // unlink: a link goes, never its target
bool ChangeFolder(const std::string& path);  // the process's current folder
// A folder in which this process may make names (write and search permission).
bool FolderWritable(const std::string& path);

// Last-write time in 100-nanosecond units since 1601-01-01 UTC; false on failure.
bool FolderTime(const std::string& path, uint64_t& time);

// Sets the last-access and last-write times to seconds since 1970-01-01 UTC: of a name
// (follows links), or of the file under an open C stream, flushed first so that its
// buffered bytes are not written after the times are set.
bool SetFileTimes(const std::string& path, int64_t seconds);
// The size in bytes and the last-write time in whole seconds since 1970-01-01 UTC of a
// regular file (follows links); false when it is missing or not a regular file.
bool FileSizeAndTime(const std::string& path, uint64_t& size, int64_t& seconds);
bool SetStreamTimes(std::FILE* stream, int64_t seconds);

// Permission bits of a name (follows links); false when it is missing.
bool GetMode(const std::string& path, uint32_t& mode);
bool SetMode(const std::string& path, uint32_t mode);
// Read-only in the Windows sense: the owner may not write.
bool ModeIsReadOnly(uint32_t mode);
uint32_t ModeWithReadOnly(uint32_t mode, bool readOnly);

// Open files. -1 is no handle.
enum class tOpen { kQuery, kRead, kReadWrite, kUpdate, kCreateNew };
// kQuery, kRead and kUpdate (read and write) need an existing file; kReadWrite creates
// a missing one; kCreateNew (read and write) creates the file and fails when the name
// exists, as any kind, a link too (EEXIST). None truncates. A folder never opens as a file. The handle is closed
// on exec.
int OpenFile(const std::string& path, tOpen how);
void CloseFile(int fd);
bool SyncFile(int fd);
bool SyncFileData(int fd);  // the bytes, not every time stamp
bool FileSize(int fd, uint64_t& size);
// Cuts or extends the file to the size (ftruncate); the position stays where it was.
bool TruncateFile(int fd, uint64_t size);
bool FileTime(int fd, uint64_t& time);

// Moves up to count bytes at offset; retries short transfers and interrupts.
// Returns the bytes moved, or -1 when the first transfer call failed.
int64_t ReadAt(int fd, void* buffer, uint32_t count, int64_t offset);
int64_t WriteAt(int fd, const void* buffer, uint32_t count, int64_t offset);

// A file that this process alone holds: a second open of it, under any name and from
// any process, fails while this one is open (an advisory whole-file lock). create makes
// a missing file (a missing one fails otherwise); truncate empties it; append puts the
// position at its end. Writes go through WriteAll.
struct tUnsharedOpen {
    bool fCreate = false;
    bool fTruncate = false;
    bool fAppend = false;
};
tFileDescriptor OpenUnshared(const std::string& path, tUnsharedOpen how);

// Reading a whole regular file from its start to its end, in pieces.
enum class tReadStep {
    kNone,        // read to the end
    kMissing,     // no such file (ENOENT)
    kOpen,        // it exists but did not open
    kNotRegular,  // a folder, device or pipe (EINVAL)
    kRead,        // a read failed
};
struct tReadResult {
    tReadStep fStep = tReadStep::kNone;
    int fError = 0;            // errno of the failing step
    uint64_t fSizeAtOpen = 0;  // the file's size when it opened
    uint64_t fBytesRead = 0;   // differs from fSizeAtOpen when the file changed meanwhile

    explicit operator bool() const { return fStep == tReadStep::kNone; }
};
// Hands the bytes to take in order, at most pieceSize (at least 1) at a time.
using tTakePiece = std::function<void(const uint8_t* piece, size_t size)>;
tReadResult ReadFilePieces(const std::string& path, size_t pieceSize, const tTakePiece& take);
// The whole file in bytes (emptied first).
tReadResult ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

// A C stream as fopen gives it, except that a folder never opens (null).
std::FILE* OpenStream(const std::string& path, const char* mode);
// A text stream for writing, emptied, that only its owner may read or write (mode
// 0600, also when the file was there before); never through a symbolic link.
std::FILE* OpenPrivateStream(const std::string& path);

// Starts a program with an argument vector (no shell); true when it started.
bool Spawn(const std::string& program, const std::vector<std::string>& args);

// The error number and text of this thread's last failure above.
int FileAccessError();
std::string FileAccessErrorText();

}  // namespace nPlatform
