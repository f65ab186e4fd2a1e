#include "platform/StartFailure.h"

#include <mutex>

namespace nPlatform {

namespace {

std::mutex gLock;
std::string gCause;

}  // namespace

void NoteStartFailure(const std::string& cause)
{
    const std::lock_guard<std::mutex> hold(gLock);
    if (gCause.empty())
        gCause = cause;
}

std::string TakeStartFailureCause()
{
    const std::lock_guard<std::mutex> hold(gLock);
    std::string cause;
    cause.swap(gCause);
    return cause;
}

}  // namespace nPlatform
