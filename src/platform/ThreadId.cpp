#include "platform/ThreadId.h"

#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace nPlatform::nThreadIdCache {

namespace {

// The child of a fork runs on a copy of the forking thread, cache included: clear it.
void ClearInChild()
{
    tlThreadId = 0;
}

std::once_flag gAtForkOnce;

}  // namespace

uint32_t Fill()
{
    std::call_once(gAtForkOnce, [] { pthread_atfork(nullptr, nullptr, &ClearInChild); });
    tlThreadId = static_cast<uint32_t>(gettid());
    return tlThreadId;
}

}  // namespace nPlatform::nThreadIdCache
