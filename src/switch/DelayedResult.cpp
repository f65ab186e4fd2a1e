/*
 * Keeps the completion flag, the value and the waiting callbacks under one lock. Set raises the
 * flag and takes the callbacks in the same locked step in which OnComplete tests the flag and
 * queues, so a callback is either in the list Set takes or runs at once in OnComplete; none is
 * lost or called twice.
 */
#include "switch/DelayedResult.h"

#include "common/Debug/Validate.h"
#include "common/Thread/ThreadPool.h"

#include <chrono>
#include <utility>

namespace nSwitch {

bool tDelayedResult::Set(const std::string& value)
{
    std::vector<tCompletion> completions;
    {
        std::scoped_lock lock(fLock);
        if (fComplete)
            return false;
        fComplete = true;
        fValue = value;
        completions.swap(fCompletions);
    }
    fSignal.notify_all();
    for (const tCompletion& completion : completions)
        completion(value);
    return true;
}

bool tDelayedResult::IsComplete() const
{
    std::scoped_lock lock(fLock);
    return fComplete;
}

std::string tDelayedResult::Get(uint32_t timeoutMs) const
{
    // The thread that runs a one-thread pool's items would wait for work only it can
    // run: it gets the value as it is now.
    tThreadPool* pool = tThreadPool::Instance();
    const bool mayWait = !(pool->GetMaxThreadCount() == 1 && pool->IsRunningItem());
    QV_VALIDATE_TEXT(mayWait || timeoutMs == 0, "Get does not wait on the thread that runs the pool's items");
    std::unique_lock lock(fLock);
    if (!mayWait)
        return fValue;
    // The flag is tested before and after each wake-up, so a finished result returns at once and a
    // spurious wake-up does not end the wait early.
    fSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return fComplete; });
    return fValue;
}

void tDelayedResult::OnComplete(tCompletion completion)
{
    std::string value;
    {
        std::scoped_lock lock(fLock);
        if (!fComplete) {
            fCompletions.push_back(std::move(completion));
            return;
        }
        value = fValue;
    }
    completion(value);
}

}  // namespace nSwitch
