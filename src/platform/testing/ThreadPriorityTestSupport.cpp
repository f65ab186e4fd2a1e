/*
 * Reads thread ids and nice values through Linux calls, and gives up the means of raising
 * priorities.
 */
#include "platform/testing/ThreadPriorityTestSupport.h"

#include <cerrno>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nPlatform {

uint32_t CurrentSystemThreadId()
{
    return static_cast<uint32_t>(::gettid());
}

std::optional<int> NiceOfThread(uint32_t threadId)
{
    // A nice value of -1 is valid, so only errno, cleared beforehand, tells it from a failure.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    if (errno != 0)
        return std::nullopt;
    return nice;
}

bool DropTheRightToRaisePriorities()
{
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NICE, &none) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Capabilities lie 32 to a word: CAP_SYS_NICE is 23, hence bit 23 of word 0.
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace nPlatform
