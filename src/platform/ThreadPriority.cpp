#include "platform/ThreadPriority.h"

#include <sys/resource.h>

namespace nPlatform {
namespace {

constexpr int kNiceValues[kThreadPriorityLevels] = {19, 10, 5, 0, -5, -10, -20};

}  // namespace

int NiceValue(tThreadPriority level)
{
    const auto index = static_cast<uint32_t>(level);
    return index < kThreadPriorityLevels ? kNiceValues[index] : 0;
}

bool SetThreadPriority(uint32_t threadId, tThreadPriority level)
{
    // Id 0 would name the caller; a thread id is never 0.
    if (static_cast<uint32_t>(level) >= kThreadPriorityLevels || threadId == 0 || threadId > 0x7FFFFFFFu)
        return false;
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), NiceValue(level)) == 0;
}

}  // namespace nPlatform
