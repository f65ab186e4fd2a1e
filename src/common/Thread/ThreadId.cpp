#include "common/Thread/ThreadId.h"

#include <pthread.h>
#include <unistd.h>

#include <mutex>

namespace nThreadId {

namespace {

thread_local uint32_t tCachedId = 0;

// A forked child keeps the forking thread's cache: clear it there.
void ClearInChild()
{
    tCachedId = 0;
}

std::once_flag gAtForkOnce;

}  // namespace

uint32_t Current()
{
    if (tCachedId == 0) {
        std::call_once(gAtForkOnce, [] { pthread_atfork(nullptr, nullptr, &ClearInChild); });
        tCachedId = static_cast<uint32_t>(gettid());
    }
    return tCachedId;
}

}  // namespace nThreadId
