#pragma once
// The file-system records reach the disk only through these few POSIX calls.
// Paths are native ('/'-separated, absolute) and are passed whole, never cut.
#include <cstdint>
#include <string>
#include <vector>

namespace nPosixAccess {

// Free-space figures of the file system that holds a folder (statvfs).
struct tVolumeInfo {
    uint64_t fBlockSize = 0;     // fragment size in bytes
    uint64_t fTotalBlocks = 0;
    uint64_t fFreeBlocks = 0;    // available to an unprivileged user
    int64_t fKind = 0;           // statfs f_type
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

bool IsFolder(const std::string& path);        // follows links
bool IsLink(const std::string& path);          // the name itself is a link
bool MakeFolder(const std::string& path);      // the parent must exist
bool RemoveFolder(const std::string& path);    // must be empty
bool RemoveName(const std::string& path);      // unlink: a link goes, never its target

// Last-write time in 100-nanosecond units since 1601-01-01 UTC; false on failure.
bool FolderTime(const std::string& path, uint64_t& time);

// Permission bits of a name (follows links); false when it is missing.
bool GetMode(const std::string& path, uint32_t& mode);
bool SetMode(const std::string& path, uint32_t mode);
// Read-only in the Windows sense: the owner may not write.
bool ModeIsReadOnly(uint32_t mode);
uint32_t ModeWithReadOnly(uint32_t mode, bool readOnly);

// Open files. -1 is no handle.
enum class tOpen { kQuery, kRead, kReadWrite };
// kQuery and kRead need an existing file; kReadWrite creates a missing one and never
// truncates. A folder never opens as a file. The handle is closed on exec.
int OpenFile(const std::string& path, tOpen how);
void CloseFile(int fd);
bool SyncFile(int fd);
bool FileSize(int fd, uint64_t& size);
bool FileTime(int fd, uint64_t& time);

// Moves up to count bytes at offset; retries short transfers and interrupts.
// Returns the bytes moved, or -1 when the first transfer call failed.
int64_t ReadAt(int fd, void* buffer, uint32_t count, int64_t offset);
int64_t WriteAt(int fd, const void* buffer, uint32_t count, int64_t offset);

// Starts a program with an argument vector (no shell); true when it started.
bool Spawn(const std::string& program, const std::vector<std::string>& args);

}  // namespace nPosixAccess
