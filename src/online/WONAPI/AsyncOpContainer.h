#pragma once
// The process-wide queue of operations waiting for the pump: asynchronous starts and
// deliveries, in arrival order. Each entry says which it asks for and for which run.
// A delivery asked for on the pump thread while it starts that very operation is not
// queued: the pass that starts it delivers it. Asked for from any other thread it is
// queued, and the operation's finished flag decides, under its lock, who delivers: so a
// completion is delivered exactly once. The container's lock is never held while an
// operation is started or delivered. The event wakes a waiting pump; what a pass queues
// itself sets none, since the pass takes it before it ends.
// Shutdown kills every pending operation still queued and delivers what is finished,
// on the calling thread, until nothing is left.
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/Sync.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace WONAPI {

class AsyncOpContainer : public RefCount {
public:
    enum class Step { kStart, kDeliver };

    AsyncOpContainer() = default;
    ~AsyncOpContainer() override;

    void Queue(const AsyncOpPtr& op, Step step, uint32_t run);
    void Pump(uint32_t ms);
    void Shutdown();
    size_t QueuedCount() const;

private:
    struct Entry {
        AsyncOpPtr fOp;
        Step fStep;
        uint32_t fRun;
    };

    mutable std::mutex fLock;
    Event fEvent{false, false};
    std::deque<Entry> fList;
};

// The queue of the running core; none when the library is not running.
AsyncOpContainer* GetOpContainer();
void SetOpContainer(AsyncOpContainer* container);

// Queues a step for the running core's pump (nothing when none runs).
void QueueOp(AsyncOp* op, AsyncOpContainer::Step step, uint32_t run);
// Processes the queue, waiting at most ms for the first entry.
void PumpOps(uint32_t ms);

}  // namespace WONAPI
