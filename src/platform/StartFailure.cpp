/*
 * Holds one process-wide cause under a mutex; an empty cause records nothing, so a later one can
 * still become the first.
 */
#include "platform/StartFailure.h"

#include <mutex>

namespace nPlatform {

namespace {

std::mutex gStartFailureLock;
std::string gCause;

}  // namespace

void NoteStartFailure(const std::string& cause)
{
    const std::lock_guard<std::mutex> hold(gStartFailureLock);
    if (gCause.empty())
        gCause = cause;
}

std::string TakeStartFailureCause()
{
    const std::lock_guard<std::mutex> hold(gStartFailureLock);
    std::string cause;
    cause.swap(gCause);
    return cause;
}

}  // namespace nPlatform
