#include "common/Thread/ThreadId.h"

#include <pthread.h>
#include <unistd.h>

#include <mutex>

namespace nThreadId {

namespace {

thread_local uint32_t tlCachedId = 0;

// A forked child keeps the forking thread's cache: clear it there.
void ClearInChild()
{
    tlCachedId = 0;
}

std::once_flag gAtForkOnce;

}  // namespace

uint32_t Current()
{
    if (tlCachedId == 0) {
        std::call_once(gAtForkOnce, [] { pthread_atfork(nullptr, nullptr, &ClearInChild); });
        tlCachedId = static_cast<uint32_t>(gettid());
    }
    return tlCachedId;
}

}  // namespace nThreadId
