/*
 * Turns a caller's name into a per-user system name and opens shared memory or a semaphore under
 * it. Opening also creates, so the object may already exist with another owner or wider
 * permissions; that is examined after opening, and a refused object is closed again and reported
 * as null.
 */
#include "common/Thread/NamedShared.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace nNamedShared {

namespace {

constexpr mode_t kMode = 0600;

// The mask covers every group and other permission bit: mode 0640 leaves 040 and is refused.
bool IsOurs(const struct stat& info)
{
    return info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string SystemName(std::string_view name)
{
    std::string result = "/qv." + std::to_string(geteuid()) + ".";
    for (char c : name) {
        // A slash may only lead such a name. The percent sign is escaped too, so that "a/b" and
        // "a%2Fb" stay different names.
        if (c == '/')
            result += "%2F";
        else if (c == '%')
            result += "%25";
        else
            result += c;
    }
    return result;
}

void* OpenMapping(std::string_view name, std::size_t size)
{
    const std::string systemName = SystemName(name);
    const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT, kMode);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !IsOurs(info)) {
        close(fd);
        return nullptr;
    }
    // Only ever grows the object; shrinking it would take pages away from processes that have
    // mapped more.
    if (static_cast<std::size_t>(info.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        return nullptr;
    }
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping stays valid without the descriptor.
    close(fd);
    return view == MAP_FAILED ? nullptr : view;
}

void CloseMapping(void* view, std::size_t size)
{
    if (view != nullptr)
        munmap(view, size);
}

sem_t* OpenSemaphore(std::string_view name)
{
    const std::string systemName = SystemName(name);
    sem_t* semaphore = sem_open(systemName.c_str(), O_CREAT, kMode, 0u);
    if (semaphore == SEM_FAILED)
        return nullptr;
    // Named semaphores live in /dev/shm as "sem." plus the name without its '/'.
    struct stat info {};
    const std::string path = "/dev/shm/sem." + systemName.substr(1);
    if (stat(path.c_str(), &info) == 0 && !IsOurs(info)) {
        sem_close(semaphore);
        return nullptr;
    }
    return semaphore;
}

void CloseSemaphore(sem_t* semaphore)
{
    if (semaphore != nullptr)
        sem_close(semaphore);
}

void Remove(std::string_view name)
{
    const std::string systemName = SystemName(name);
    // The results are ignored, so a name with just one kind of object, or none, is fine.
    shm_unlink(systemName.c_str());
    sem_unlink(systemName.c_str());
}

}  // namespace nNamedShared
