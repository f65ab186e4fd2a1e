/*
 * Carries an operation from Run through Finish to Deliver. Each step decides under fDataLock what
 * to do, then calls hooks, queue, timers and completion with the lock released. A blocking run
 * passes through RunHook and Deliver on the caller's thread, while an asynchronous one goes by way
 * of QueueOp to StartAsync and Deliver. A finite time-out adds a TimeoutOp that finishes its
 * target, and a tracking parent hears of its children through the completion that Track installs
 * on them.
 */
#include "online/WONAPI/AsyncOp.h"

#include "online/WONAPI/AsyncOpContainer.h"
#include "online/WONAPI/Tick.h"
#include "online/WONAPI/TimerThread.h"

namespace WONAPI {

void AsyncOp::SetMode(uint32_t mode)
{
    AutoCrit lock(fDataLock);
    if (fStatus != WS_Pending)
        fMode = mode;
}

void AsyncOp::SetTimeout(uint32_t ms)
{
    AutoCrit lock(fDataLock);
    if (fStatus != WS_Pending)
        fTimeout = ms;
}

void AsyncOp::SetCompletion(const OpCompletionPtr& completion)
{
    AutoCrit lock(fDataLock);
    fCompletion = completion;
}

OpCompletionPtr AsyncOp::SwapCompletion(const OpCompletionPtr& completion)
{
    AutoCrit lock(fDataLock);
    OpCompletionPtr old = fCompletion;
    fCompletion = completion;
    return old;
}

uint32_t AsyncOp::GetTimeout() const
{
    AutoCrit lock(fDataLock);
    return fTimeout;
}

WONStatus AsyncOp::GetStatus() const
{
    AutoCrit lock(fDataLock);
    return fStatus;
}

bool AsyncOp::IsAwaitingCompletion() const
{
    AutoCrit lock(fDataLock);
    return fFinished;
}

bool AsyncOp::IsAsync() const
{
    AutoCrit lock(fDataLock);
    return fMode == OP_MODE_ASYNC;
}

uint32_t AsyncOp::TimeLeft() const
{
    AutoCrit lock(fDataLock);
    if (fMode == OP_MODE_ASYNC)
        return 0;
    // Unsigned subtraction stays right when the tick count wraps: a start at 0xFFFFFFF0 read at
    // 0x10 gives 0x20, so 32 milliseconds have passed.
    const uint32_t elapsed = GetTickCount() - fStartTick;
    return elapsed >= fTimeout ? 0 : fTimeout - elapsed;
}

WONStatus AsyncOp::Run(uint32_t mode, uint32_t timeout)
{
    uint32_t run = 0;
    {
        AutoCrit lock(fDataLock);
        if (fStatus == WS_Pending)
            return WS_Pending;
        if (fFinished)
            return WS_AwaitingCompletion;
        fStatus = WS_Pending;
        run = ++fRun;
        // Zero is skipped when the counter wraps because Deliver takes run 0 as any run and Finish
        // takes it as never run.
        if (fRun == 0)
            run = fRun = 1;
        fStartTick = GetTickCount();
        fTimeout = timeout;
        fMode = mode;
    }
    // The caller's handle keeps the operation alive through the hook.
    if (mode == OP_MODE_BLOCK) {
        // A blocking run has to finish inside its hook: if it does not, Deliver returns at once
        // and Run answers WS_Pending.
        RunHook();
        Deliver(run);
    } else {
        QueueOp(this, AsyncOpContainer::Step::kStart, run);
    }
    return GetStatus();
}

void AsyncOp::Finish(WONStatus status)
{
    uint32_t run = 0;
    bool async = false;
    {
        AutoCrit lock(fDataLock);
        if (fFinished || status == WS_Pending)
            return;
        // After a delivered run only a new run can be finished.
        if (fStatus != WS_Pending && fRun != 0)
            return;
        fStatus = status;
        fFinished = true;
        run = fRun;
        async = fMode == OP_MODE_ASYNC;
    }
    if (async)
        QueueOp(this, AsyncOpContainer::Step::kDeliver, run);
}

void AsyncOp::StartAsync(uint32_t run)
{
    {
        AutoCrit lock(fDataLock);
        if (fStatus != WS_Pending || fRun != run)
            return;
    }
    RunHook();
    AsyncOpPtr armed;
    uint32_t timeout = 0;
    bool timedOut = false;
    {
        AutoCrit lock(fDataLock);
        // The hook or another thread may have finished the run meanwhile, and then no timer may be
        // armed for it.
        if (fStatus != WS_Pending || fRun != run)
            return;
        timeout = fTimeout;
        if (timeout == 0) {
            timedOut = true;
        } else if (timeout != OP_TIMEOUT_INFINITE) {
            // The time-out operation and its target hold each other; Deliver or TakeTarget breaks
            // that circle.
            fTimeoutOp.Reset(new TimeoutOp(AsyncOpPtr(this)));
            armed = fTimeoutOp;
        }
    }
    if (timedOut)
        Finish(WS_TimedOut);
    else if (armed)
        AddTimerOp(armed, timeout);
}

void AsyncOp::Deliver(uint32_t run)
{
    AsyncOpPtr timeout;
    OpCompletionPtr completion;
    {
        AutoCrit lock(fDataLock);
        if (!fFinished || (run != 0 && fRun != run))
            return;
        // Clearing the flag under the lock claims the delivery, so a second caller returns above.
        fFinished = false;
        timeout = std::move(fTimeoutOp);
        fTimeoutOp.Reset();
    }
    if (timeout) {
        RemoveTimerOp(timeout);
        timeout.Reset();
    }
    CleanupHook();
    {
        AutoCrit lock(fDataLock);
        // Read only now, so a completion swapped in during the clean-up hook is the one called.
        completion = fCompletion;
    }
    if (completion)
        completion->Complete(AsyncOpPtr(this));
}

TimeoutOp::TimeoutOp(const AsyncOpPtr& target) : fTarget(target)
{
    // Keeps Finish from queueing a delivery of this operation on the pump.
    SetMode(OP_MODE_BLOCK);
}

AsyncOpPtr TimeoutOp::TakeTarget()
{
    // Moving the target out under the lock lets just one of the two hooks act on it.
    AutoCrit lock(fDataLock);
    AsyncOpPtr target = std::move(fTarget);
    fTarget.Reset();
    return target;
}

void TimeoutOp::RunHook()
{
    if (AsyncOpPtr target = TakeTarget())
        target->Finish(WS_TimedOut);
}

void TimeoutOp::CleanupHook()
{
    if (AsyncOpPtr target = TakeTarget())
        target->Kill();
}

void AsyncOpWithTracker::Track(const AsyncOpPtr& child, uint32_t tag)
{
    // Takes the place of any completion the child had, and keeps the parent alive for as long as
    // the child holds it.
    child->SetCompletion(OpCompletionPtr(new TrackerCompletion(SmartPtr<AsyncOpWithTracker>(this), tag)));
    AutoCrit lock(fTrackerLock);
    Untrack(child.Get());
    fTrackedIndex[child.Get()] = fTracked.emplace(tag, child);
}

bool AsyncOpWithTracker::Untrack(AsyncOp* child)
{
    const auto found = fTrackedIndex.find(child);
    if (found == fTrackedIndex.end())
        return false;
    fTracked.erase(found->second);
    fTrackedIndex.erase(found);
    return true;
}

void AsyncOpWithTracker::TrackerCallback(const AsyncOpPtr& child, uint32_t tag)
{
    bool tracked = false;
    {
        AutoCrit lock(fTrackerLock);
        tracked = Untrack(child.Get());
    }
    if (tracked && IsPending())
        ChildOpCompleted(child, tag);
}

void AsyncOpWithTracker::KillAllTracked()
{
    std::multimap<uint32_t, AsyncOpPtr> children;
    {
        AutoCrit lock(fTrackerLock);
        // Emptied before the kills, so the children's callbacks find them untracked and
        // ChildOpCompleted is not called.
        children.swap(fTracked);
        fTrackedIndex.clear();
    }
    for (auto& [tag, child] : children)
        child->Kill();
}

size_t AsyncOpWithTracker::TrackedCount() const
{
    AutoCrit lock(fTrackerLock);
    return fTracked.size();
}

}  // namespace WONAPI
