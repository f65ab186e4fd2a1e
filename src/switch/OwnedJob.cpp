/*
 * Passes ownership of a job from Queue's caller to the pool, and from there to Call, which ends
 * it.
 */
#include "switch/OwnedJob.h"

#include "common/Thread/ThreadPool.h"

#include <memory>

namespace nSwitch {

void tOwnedJob::Call(int32_t)
{
    const std::unique_ptr<tOwnedJob> self(this);
    Run();
}

void tOwnedJob::Queue(tOwnedJob* job)
{
    std::unique_ptr<tOwnedJob> owned(job);
    tThreadPool::Instance()->Queue(owned.get(), 0);
    // Let go only after the pool has accepted the job; until then a throw deletes it.
    owned.release();
}

}  // namespace nSwitch
