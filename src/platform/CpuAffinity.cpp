#include "platform/CpuAffinity.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sched.h>
#include <unistd.h>

namespace nPlatform {
namespace {

thread_local int tlCpuAffinityError = 0;

bool ReadMask(cpu_set_t& set)
{
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        tlCpuAffinityError = errno;
        return false;
    }
    return true;
}

// Every thread of the process, read from the task folder; the caller included.
bool PinEveryThread(const cpu_set_t& set)
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return sched_setaffinity(0, sizeof set, &set) == 0 || (tlCpuAffinityError = errno, false);
    bool done = true;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const pid_t task = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        // A thread that ended meanwhile is no failure.
        if (sched_setaffinity(task, sizeof set, &set) != 0 && errno != ESRCH) {
            tlCpuAffinityError = errno;
            done = false;
        }
    }
    closedir(tasks);
    return done;
}

}  // namespace

int32_t AllowedCpuCount()
{
    cpu_set_t set;
    return ReadMask(set) ? CPU_COUNT(&set) : 0;
}

bool IsCpuAllowed(int32_t index)
{
    cpu_set_t set;
    return index >= 0 && index < CPU_SETSIZE && ReadMask(set) && CPU_ISSET(index, &set);
}

int32_t FirstAllowedCpu()
{
    cpu_set_t set;
    if (!ReadMask(set))
        return -1;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set))
            return i;
    return -1;
}

bool PinProcessToFirstCpu()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online <= 1)
        return true;
    // The first processor the process may use: processor 0 unless a processor set
    // given from outside leaves it out.
    const int32_t first = FirstAllowedCpu();
    if (first < 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    return PinEveryThread(set);
}

std::string CpuAffinityErrorText()
{
    return tlCpuAffinityError ? std::strerror(tlCpuAffinityError) : std::string();
}

}  // namespace nPlatform
