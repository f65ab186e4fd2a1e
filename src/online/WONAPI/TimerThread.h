#pragma once
// The timer thread: runs operations (in practice time-out operations) when their time
// comes. Two queues, each ordered by due tick: the first holds what is due before the
// millisecond tick wraps at 2^32, the second what is due after it; at the wrap the first
// is run out and the second takes its place. An operation is in a queue at most once.
// Destroying the thread kills every operation still registered.
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/Thread.h"

#include <cstdint>
#include <map>

namespace WONAPI {

class TimerThread : public Thread {
public:
    TimerThread() = default;
    ~TimerThread() override;

    void AddTimerOp(const AsyncOpPtr& op, uint32_t ms);
    void RemoveTimerOp(const AsyncOpPtr& op);
    uint32_t GetWaitTime();
    void PumpTimers();

    // For the tests: how many wait before and after the wrap, and the last tick seen.
    size_t FirstQueueSize() const;
    size_t SecondQueueSize() const;
    void SetLastTick(uint32_t tick);

protected:
    void ThreadRun() override;

private:
    struct Queue {
        std::multimap<uint32_t, AsyncOpPtr> fByTick;
        std::map<AsyncOp*, std::multimap<uint32_t, AsyncOpPtr>::iterator> fIndex;

        void Add(uint32_t key, const AsyncOpPtr& op);
        bool Remove(AsyncOp* op);
        AsyncOpPtr PopFirst();
    };

    mutable CriticalSection fLock;
    Queue fFirst;
    Queue fSecond;
    uint32_t fLastTick = 0;
};

// The running core's timer thread (none when the library is not running). Without one,
// an operation registered is killed at once.
TimerThread* GetTimerThread();
void SetTimerThread(TimerThread* thread);
void AddTimerOp(const AsyncOpPtr& op, uint32_t ms);
void RemoveTimerOp(const AsyncOpPtr& op);

}  // namespace WONAPI
