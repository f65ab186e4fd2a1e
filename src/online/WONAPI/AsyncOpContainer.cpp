/*
 * Hands operations from the threads that run or finish them to the one that pumps. Queue appends
 * an entry under fLock, and Pump takes entries off one by one, starting or delivering each with
 * the lock released. Two thread-local pointers tell a thread what it is starting and which queue
 * it is pumping, which spares needless entries and wake-ups.
 */
#include "online/WONAPI/AsyncOpContainer.h"

#include <atomic>

namespace WONAPI {

namespace {

std::atomic<AsyncOpContainer*> gContainer{nullptr};
// The operation this thread is starting in a pump pass.
thread_local AsyncOp* tlStarting = nullptr;
// The queue this thread is processing: what it queues there is seen before it waits.
thread_local const AsyncOpContainer* tlPumping = nullptr;

}  // namespace

AsyncOpContainer* GetOpContainer()
{
    return gContainer.load(std::memory_order_acquire);
}

void SetOpContainer(AsyncOpContainer* container)
{
    gContainer.store(container, std::memory_order_release);
}

void QueueOp(AsyncOp* op, AsyncOpContainer::Step step, uint32_t run)
{
    // Pump calls Deliver right after StartAsync, so an operation that finishes inside its own
    // start needs no entry.
    if (step == AsyncOpContainer::Step::kDeliver && op == tlStarting)
        return;
    if (AsyncOpContainer* container = GetOpContainer())
        container->Queue(AsyncOpPtr(op), step, run);
}

void PumpOps(uint32_t ms)
{
    if (AsyncOpContainer* container = GetOpContainer())
        container->Pump(ms);
}

AsyncOpContainer::~AsyncOpContainer()
{
    Shutdown();
}

void AsyncOpContainer::Queue(const AsyncOpPtr& op, Step step, uint32_t run)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        fList.push_back(Entry{op, step, run});
        first = fList.size() == 1 && tlPumping != this;
    }
    if (first)
        fEvent.Set();
}

void AsyncOpContainer::Pump(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(fLock);
    if (fList.empty()) {
        lock.unlock();
        fEvent.WaitFor(ms);
        lock.lock();
    }
    const AsyncOpContainer* const outerPump = tlPumping;
    tlPumping = this;
    while (!fList.empty()) {
        Entry entry = std::move(fList.front());
        fList.pop_front();
        lock.unlock();
        if (entry.fStep == Step::kStart) {
            // Saved and put back because a hook may pump again on this thread and start another
            // operation.
            AsyncOp* const outer = tlStarting;
            tlStarting = entry.fOp.Get();
            entry.fOp->StartAsync(entry.fRun);
            tlStarting = outer;
        }
        entry.fOp->Deliver(entry.fRun);
        entry.fOp.Reset();
        lock.lock();
    }
    tlPumping = outerPump;
}

void AsyncOpContainer::Shutdown()
{
    std::unique_lock<std::mutex> lock(fLock);
    while (!fList.empty()) {
        Entry entry = std::move(fList.front());
        fList.pop_front();
        lock.unlock();
        // While this container is still the registered one, the kill queues a delivery here, which
        // needs fLock free. Deliver below serves the run first, and the later entry then finds
        // nothing finished.
        if (entry.fOp->IsPending())
            entry.fOp->Kill();
        entry.fOp->Deliver();
        entry.fOp.Reset();
        lock.lock();
    }
}

size_t AsyncOpContainer::QueuedCount() const
{
    std::lock_guard<std::mutex> lock(fLock);
    return fList.size();
}

}  // namespace WONAPI
