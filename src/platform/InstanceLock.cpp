/*
 * Maps a name to a lock file path and holds an exclusive flock on that file for as long as the
 * descriptor in fFd stays open. Processes exclude each other only if PathFor gives them the same
 * path, so its folder choice, hash and file name format must agree among them. Release closes the
 * descriptor but leaves the file in place.
 */
#include "platform/InstanceLock.h"

#include "platform/Folders.h"
#include "platform/SettingsStore.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nPlatform {

tInstanceLock::~tInstanceLock()
{
    Release();
}

std::string tInstanceLock::PathFor(const std::string& name)
{
    std::string folder;
    // A relative path is passed over, as it would depend on each process's working directory.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        folder = runtime;
    else
        folder = FolderOf(tSettingsStore::Instance().FilePath());
    // Readable part of the name, and a hash of all of it so that names differing only
    // in the characters left out still differ.
    std::string readable;
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 1099511628211ull;
        // The readable part stops at 64 characters while the hash goes on over the full name.
        // "VQX\nGame" reads as "VQX_Game".
        if (readable.size() < 64)
            readable += (std::isalnum(c) ? static_cast<char>(c) : '_');
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
    return folder + "/quorvane-" + readable + suffix + ".lock";
}

tInstanceLockResult tInstanceLock::Acquire(const std::string& name)
{
    // Drops the lock held so far. Without this, taking the same name again would open the file a
    // second time and collide with this object's own lock.
    Release();
    fReason.clear();
    fPath = PathFor(name);
    std::string folder = FolderOf(fPath);
    if (!folder.empty())
        ::mkdir(folder.c_str(), 0700);  // the settings folder may not exist yet
    // Close-on-exec keeps a program started from this process from inheriting the descriptor and,
    // with it, the lock.
    int fd = ::open(fPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        int error = errno;
        fReason = "instance lock " + fPath + ": " +
                  (error == ELOOP ? std::string("is a symbolic link, not followed") : std::strerror(error));
        return tInstanceLockResult::kSkipped;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        // Somebody else holding the lock is a proper answer, so fReason stays empty.
        if (error == EWOULDBLOCK)
            return tInstanceLockResult::kHeldElsewhere;
        fReason = "instance lock " + fPath + ": " + std::strerror(error);
        return tInstanceLockResult::kSkipped;
    }
    fFd = fd;
    return tInstanceLockResult::kAcquired;
}

void tInstanceLock::Release()
{
    if (fFd >= 0) {
        ::close(fFd);
        // Makes a second Release, or the destructor after it, do nothing.
        fFd = -1;
    }
}

}  // namespace nPlatform
