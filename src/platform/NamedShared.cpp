/*
 * Wraps POSIX shared memory and semaphores in heap-allocated handles. The caller's name is turned
 * into a per-user system name, the object is opened or created, and its owner and mode are checked
 * before a handle is returned. Failures leave a text for the calling thread, and a later success
 * does not clear it. Closing a handle gives up only this process's use; a named object stays in
 * the system until RemoveNamedObjects unlinks it.
 */
#include "platform/NamedShared.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nPlatform {

// The size is kept because munmap needs the same length again on closing.
struct tSharedMappingObject {
    void* fView;
    std::size_t fSize;
};

// For a local semaphore fSemaphore points into the object itself, so the object must not be copied
// or moved once set up.
struct tSemaphoreObject {
    sem_t* fSemaphore;  // fLocal, or the named one
    bool fNamed;
    sem_t fLocal;
};

namespace {

constexpr mode_t kMode = 0600;
constexpr std::size_t kNamedSharedMaxErrorText = 256;

thread_local std::string tlNamedSharedError;

// An error of 0 means there is no system reason to append. The text is cut to 256 characters.
void NamedSharedSetError(std::string_view what, int error)
{
    std::string text(what);
    if (error != 0)
        text += std::string(": ") + std::strerror(error);
    tlNamedSharedError.assign(text, 0, std::min(text.size(), kNamedSharedMaxErrorText));
}

// The mask 077 covers group and others: mode 0600 passes, while 0640 leaves 040 and is refused.
bool IsOurs(const struct stat& info)
{
    return info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

// Slashes are escaped because a POSIX object name may hold only the leading one. Escaping '%' as
// well keeps names distinct: for user 1000, "a/b" becomes "/qv.1000.a%2Fb" and "a%2Fb" becomes
// "/qv.1000.a%252Fb".
std::string NamedObjectSystemName(std::string_view name)
{
    std::string result = "/qv." + std::to_string(geteuid()) + ".";
    for (char c : name) {
        if (c == '/')
            result += "%2F";
        else if (c == '%')
            result += "%25";
        else
            result += c;
    }
    return result;
}

tSharedMapping OpenSharedMapping(std::string_view name, std::size_t size)
{
    const std::string systemName = NamedObjectSystemName(name);
    const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT, kMode);
    if (fd < 0) {
        NamedSharedSetError("The shared memory cannot be opened", errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !IsOurs(info)) {
        NamedSharedSetError("The shared memory belongs to another user or is open to others", 0);
        close(fd);
        return nullptr;
    }
    // A new object has size 0 and is grown here, filled with zeros. A larger one is left as it is,
    // since shrinking it would take pages away from processes that have them mapped.
    if (static_cast<std::size_t>(info.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        NamedSharedSetError("The shared memory cannot be grown", errno);
        close(fd);
        return nullptr;
    }
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // Saved first because close may overwrite errno. The mapping itself stays valid without the
    // descriptor.
    const int error = errno;
    close(fd);
    if (view == MAP_FAILED) {
        NamedSharedSetError("The shared memory cannot be mapped", error);
        return nullptr;
    }
    auto* mapping = new (std::nothrow) tSharedMappingObject{view, size};
    if (mapping == nullptr) {
        munmap(view, size);
        NamedSharedSetError("Not enough memory is available to complete this operation.", 0);
    }
    return mapping;
}

void* SharedMappingView(tSharedMapping mapping)
{
    return mapping != nullptr ? mapping->fView : nullptr;
}

std::size_t SharedMappingSize(tSharedMapping mapping)
{
    return mapping != nullptr ? mapping->fSize : 0;
}

void CloseSharedMapping(tSharedMapping mapping)
{
    if (mapping == nullptr)
        return;
    munmap(mapping->fView, mapping->fSize);
    delete mapping;
}

tSemaphore CreateLocalSemaphore()
{
    auto* semaphore = new (std::nothrow) tSemaphoreObject{nullptr, false, {}};
    if (semaphore == nullptr) {
        NamedSharedSetError("Not enough memory is available to complete this operation.", 0);
        return nullptr;
    }
    // Private to this process with a count of 0, so the first wait blocks until a post.
    if (sem_init(&semaphore->fLocal, 0, 0) != 0) {
        NamedSharedSetError("The semaphore cannot be made", errno);
        delete semaphore;
        return nullptr;
    }
    semaphore->fSemaphore = &semaphore->fLocal;
    return semaphore;
}

tSemaphore OpenNamedSemaphore(std::string_view name)
{
    const std::string systemName = NamedObjectSystemName(name);
    // The count of 0 applies only when the semaphore is created; an existing one keeps its current
    // count.
    sem_t* named = sem_open(systemName.c_str(), O_CREAT, kMode, 0u);
    if (named == SEM_FAILED) {
        NamedSharedSetError("The named semaphore cannot be opened", errno);
        return nullptr;
    }
    // Named semaphores live in /dev/shm as "sem." plus the name without its '/'.
    struct stat info {};
    const std::string path = "/dev/shm/sem." + systemName.substr(1);
    if (stat(path.c_str(), &info) == 0 && !IsOurs(info)) {
        NamedSharedSetError("The named semaphore belongs to another user or is open to others", 0);
        sem_close(named);
        return nullptr;
    }
    auto* semaphore = new (std::nothrow) tSemaphoreObject{named, true, {}};
    if (semaphore == nullptr) {
        sem_close(named);
        NamedSharedSetError("Not enough memory is available to complete this operation.", 0);
    }
    return semaphore;
}

bool WaitSemaphore(tSemaphore semaphore)
{
    if (semaphore == nullptr) {
        NamedSharedSetError("The handle is invalid.", 0);
        return false;
    }
    // A signal handler can interrupt the wait with EINTR, which is no failure, so the wait starts
    // again.
    while (sem_wait(semaphore->fSemaphore) != 0) {
        if (errno != EINTR) {
            NamedSharedSetError("The semaphore wait failed", errno);
            return false;
        }
    }
    return true;
}

bool PostSemaphore(tSemaphore semaphore)
{
    if (semaphore == nullptr) {
        NamedSharedSetError("The handle is invalid.", 0);
        return false;
    }
    if (sem_post(semaphore->fSemaphore) != 0) {
        NamedSharedSetError("The semaphore cannot be raised", errno);
        return false;
    }
    return true;
}

void CloseSemaphore(tSemaphore semaphore)
{
    if (semaphore == nullptr)
        return;
    // A local semaphore must have no waiting threads when it is destroyed.
    if (semaphore->fNamed)
        sem_close(semaphore->fSemaphore);
    else
        sem_destroy(&semaphore->fLocal);
    delete semaphore;
}

// Only the names go: handles already open keep working, and the next open under this name creates
// a new object. Missing names are ignored.
void RemoveNamedObjects(std::string_view name)
{
    const std::string systemName = NamedObjectSystemName(name);
    shm_unlink(systemName.c_str());
    sem_unlink(systemName.c_str());
}

std::string NamedSharedErrorText()
{
    return tlNamedSharedError;
}

}  // namespace nPlatform
