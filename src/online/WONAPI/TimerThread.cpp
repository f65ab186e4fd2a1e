/*
 * Keeps operations ordered by due tick in two queues and runs them from the thread's loop.
 * AddTimerOp files an operation under fLock and signals, which wakes ThreadRun to pump and then
 * work out a new wait. PumpTimers takes out what is due and runs it. The free functions reach the
 * current TimerThread through an atomic pointer that does not own it.
 */
#include "online/WONAPI/TimerThread.h"

#include "online/WONAPI/Tick.h"

#include <atomic>
#include <vector>

namespace WONAPI {

namespace {

std::atomic<TimerThread*> gTimerThread{nullptr};

}  // namespace

TimerThread* GetTimerThread()
{
    return gTimerThread.load(std::memory_order_acquire);
}

void SetTimerThread(TimerThread* thread)
{
    gTimerThread.store(thread, std::memory_order_release);
}

void AddTimerOp(const AsyncOpPtr& op, uint32_t ms)
{
    if (TimerThread* thread = GetTimerThread())
        thread->AddTimerOp(op, ms);
    else
        op->Kill();
}

void RemoveTimerOp(const AsyncOpPtr& op)
{
    if (TimerThread* thread = GetTimerThread())
        thread->RemoveTimerOp(op);
}

void TimerThread::Queue::Add(uint32_t key, const AsyncOpPtr& op)
{
    // An operation already queued is dropped first, or its old fByTick entry would stay with
    // nothing in fIndex to find it.
    Remove(op.Get());
    fIndex[op.Get()] = fByTick.emplace(key, op);
}

bool TimerThread::Queue::Remove(AsyncOp* op)
{
    const auto found = fIndex.find(op);
    if (found == fIndex.end())
        return false;
    fByTick.erase(found->second);
    fIndex.erase(found);
    return true;
}

AsyncOpPtr TimerThread::Queue::PopFirst()
{
    auto first = fByTick.begin();
    AsyncOpPtr op = std::move(first->second);
    fIndex.erase(op.Get());
    fByTick.erase(first);
    return op;
}

TimerThread::~TimerThread()
{
    // Stopped here, while the queues and the ThreadRun override still exist; the base destructor
    // would be too late.
    Stop();
    std::vector<AsyncOpPtr> left;
    {
        AutoCrit lock(fLock);
        for (auto& [key, op] : fFirst.fByTick)
            left.push_back(op);
        for (auto& [key, op] : fSecond.fByTick)
            left.push_back(op);
        fFirst = Queue{};
        fSecond = Queue{};
    }
    for (AsyncOpPtr& op : left)
        op->Kill();
}

void TimerThread::AddTimerOp(const AsyncOpPtr& op, uint32_t ms)
{
    {
        AutoCrit lock(fLock);
        const uint32_t now = GetTickCount();
        // With now at 0xFFFFFF00, room is 0xFF: 0x80 ms gets key 0xFFFFFF80 in the first queue,
        // 0x200 ms gets key 0x101 in the second.
        const uint32_t room = 0xFFFFFFFFu - now;
        op->SetMode(OP_MODE_ASYNC);
        fFirst.Remove(op.Get());
        fSecond.Remove(op.Get());
        if (ms > room)
            fSecond.Add(ms - room, op);
        else
            fFirst.Add(now + ms, op);
    }
    Signal();
}

void TimerThread::RemoveTimerOp(const AsyncOpPtr& op)
{
    AutoCrit lock(fLock);
    if (!fFirst.Remove(op.Get()))
        fSecond.Remove(op.Get());
}

uint32_t TimerThread::GetWaitTime()
{
    AutoCrit lock(fLock);
    uint32_t wait = (0xFFFFFFFFu - fLastTick) + 10;
    if (!fFirst.fByTick.empty()) {
        const uint32_t key = fFirst.fByTick.begin()->first;
        // A key already reached gives 0, as the unsigned difference would wrap to a huge wait.
        wait = key > fLastTick ? key - fLastTick : 0;
    }
    return wait;
}

void TimerThread::PumpTimers()
{
    std::vector<AsyncOpPtr> due;
    {
        AutoCrit lock(fLock);
        const uint32_t now = GetTickCount();
        // A tick smaller than the last one means the counter wrapped, so whatever is left in the
        // first queue is overdue.
        if (now < fLastTick) {
            while (!fFirst.fByTick.empty())
                due.push_back(fFirst.PopFirst());
            // Moving the maps keeps the iterators held in fIndex valid.
            fFirst = std::move(fSecond);
            fSecond = Queue{};
        }
        fLastTick = now;
        while (!fFirst.fByTick.empty() && fFirst.fByTick.begin()->first <= fLastTick)
            due.push_back(fFirst.PopFirst());
    }
    // Run after the lock is released, so other threads can add and remove operations meanwhile.
    for (AsyncOpPtr& op : due)
        op->RunAsync(op->GetTimeout());
}

size_t TimerThread::FirstQueueSize() const
{
    AutoCrit lock(fLock);
    return fFirst.fByTick.size();
}

size_t TimerThread::SecondQueueSize() const
{
    AutoCrit lock(fLock);
    return fSecond.fByTick.size();
}

void TimerThread::SetLastTick(uint32_t tick)
{
    AutoCrit lock(fLock);
    fLastTick = tick;
}

void TimerThread::ThreadRun()
{
    SetLastTick(GetTickCount());
    for (;;) {
        WaitForSignal(GetWaitTime());
        if (IsStopped())
            return;
        PumpTimers();
    }
}

}  // namespace WONAPI
