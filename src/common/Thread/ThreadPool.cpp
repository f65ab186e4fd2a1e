#include "common/Thread/ThreadPool.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/InitPriority.h"
#include "common/Log/LogStream.h"
#include "common/ProcessSwitches.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace {
constinit tGlobalPointer<tThreadPool> gThreadPool;
// Made before the default-priority statics and after the log's holder: destroyed
// after every static object that may use the pool, and before the log.
tCleanupGlobalPointer<tThreadPool> gThreadPoolCleanup
    __attribute__((init_priority(kInitPriorityServices))) (gThreadPool);
}  // namespace

tThreadPool* tThreadPool::Instance()
{
    return gThreadPool.Get();
}

void tThreadPool::ResetInstance()
{
    // Busy workers get five seconds to finish their items.
    Instance()->Shutdown(5000);
    gThreadPool.Reset();
}

// The locations that the pool's checks and refusals report.
constexpr const char* kThreadPoolSource = "Thread/ThreadPool";
constexpr int kValidateNotRunningLine = 68;
constexpr int kValidateMaxThreadCountLine = 140;
constexpr int kQueueAfterShutdownLine = 314;

tThreadPool::tThreadPool() = default;

tThreadPool::~tThreadPool()
{
    std::list<tThread*> threads;
    {
        tOptexLock lock(&fLock);
        QV_VALIDATE_AT(fRunning == false, kThreadPoolSource, kValidateNotRunningLine);
        {
            std::lock_guard<std::mutex> work(fWorkMutex);
            StopWorkers();
        }
        threads.swap(fThreads);
    }
    // Deleted outside the lock: a worker may need it once more to start a helper.
    for (tThread* thread : threads)
        delete thread;
}

void tThreadPool::SetMaxThreadCount(uint32_t count)
{
    tOptexLock lock(&fLock);
    fMaxThreadCount.store(count, std::memory_order_relaxed);
    QV_VALIDATE_AT(fMaxThreadCount == 1 || fMaxThreadCount == kUnlimitedThreads, kThreadPoolSource,
                   kValidateMaxThreadCountLine);
}

uint32_t tThreadPool::GetMaxThreadCount()
{
    return fMaxThreadCount.load(std::memory_order_relaxed);
}

uint32_t tThreadPool::ThreadCount()
{
    tOptexLock lock(&fLock);
    return static_cast<uint32_t>(fThreads.size());
}

uint32_t tThreadPool::LivingThreadCount()
{
    tOptexLock lock(&fLock);
    uint32_t count = 0;
    for (const tThread* thread : fThreads)
        count += thread->IsAlive() ? 1 : 0;
    return count;
}

std::size_t tThreadPool::QueuedCount()
{
    tOptexLock lock(&fLock);
    return fQueue.size();
}

void tThreadPool::Queue(tWorkItem* workItem, int32_t argument)
{
    // Taken before the locks: the capture may be slow.
    std::string callStack;
    if (nCommon::ProcessSwitches().fThreadCallStackTracking != 0)
        callStack = tThread::CallerRecord();
    tEntry entry{workItem, argument, std::move(callStack)};
    if (fMaxThreadCount.load(std::memory_order_relaxed) == 1) {
        tOptexLock lock(&fLock);
        if (fRunning == 0)
            ThrowQueueAfterShutdown();
        if (IsNullItem(workItem))
            return;
        fQueue.push_back(std::move(entry));
        return;
    }
    {
        std::lock_guard<std::mutex> work(fWorkMutex);
        // Set in the same step as running is cleared, and cleared with it again.
        if (fStopWorkers)
            ThrowQueueAfterShutdown();
        if (IsNullItem(workItem))
            return;
        // A free worker, awake or asleep, takes it: producers meet only on the hand-over's
        // mutex, never on the pool's lock.
        if (fFreeWorkers != 0) {
            HandOver(std::move(entry));
            return;
        }
    }
    // Every worker runs an item: one may have to be made, under the pool's lock, so that
    // no shutdown comes between the hand-over and the start.
    tOptexLock lock(&fLock);
    bool start = false;
    {
        std::lock_guard<std::mutex> work(fWorkMutex);
        if (fStopWorkers)
            ThrowQueueAfterShutdown();
        start = HandOver(std::move(entry));
    }
    if (start)
        StartWorker();
}

bool tThreadPool::HandOver(tEntry&& entry)
{
    fHandOver.push_back(std::move(entry));
    return KeepAWorkerComing();
}

void tThreadPool::ThrowQueueAfterShutdown()
{
    throw nException::tBaseException("Someone tried to Que a thread, after the ThreadPool had shutdown",
                                     kThreadPoolSource, kQueueAfterShutdownLine);
}

bool tThreadPool::IsNullItem(const tWorkItem* workItem)
{
    QV_VALIDATE(workItem);
    return workItem == nullptr;
}

bool tThreadPool::KeepAWorkerComing()
{
    const std::size_t awake = fFreeWorkers - fSleepers.size();
    if (fHandOver.empty() || awake != 0)
        return false;
    if (fSleepers.empty()) {
        if (fStopWorkers)
            return false;  // the workers there are drain the queue
        // Counted at once: it is free and awake from now on.
        ++fWorkers;
        ++fFreeWorkers;
        return true;
    }
    // The latest sleeper: the others are the first to time out when work is scarce.
    tSleeper* sleeper = fSleepers.back();
    fSleepers.pop_back();
    sleeper->fCalled = true;
    // Woken under the mutex: the sleeper's record lives on its thread's stack, and the
    // sleeper cannot leave before the mutex is free again.
    sleeper->fWake.notify_one();
    return false;
}

void tThreadPool::StartWorker()
{
    {
        // Stopped meanwhile: the thread list is the stopper's now, and the workers there
        // are drain the queue.
        std::lock_guard<std::mutex> work(fWorkMutex);
        if (fStopWorkers) {
            --fWorkers;
            --fFreeWorkers;
            return;
        }
    }
    for (;;) {
        // Ended threads go first: a thread chosen and then found ended could be deleted.
        RemoveEndedThreads();
        tThread* chosen = nullptr;
        for (tThread* thread : fThreads) {
            if (!thread->IsBusy() && thread->IsAlive()) {
                chosen = thread;
                break;
            }
        }
        if (chosen == nullptr) {
            chosen = new tThread;
            fThreads.push_back(chosen);
        }
        if (chosen->Start(&fWorkerLoop, 0))
            return;
        nLog::GeneralStream << nLog::Warning
                            << "A Thread died before I could use it, I will try to get another out of the pool"
                            << nLog::EndMessage;
    }
}

void tThreadPool::StopWorkers()
{
    fStopWorkers = true;
    for (tSleeper* sleeper : fSleepers) {
        sleeper->fCalled = true;
        sleeper->fWake.notify_one();
    }
    fSleepers.clear();
}

void tThreadPool::tWorkerLoop::Call(int32_t)
{
    fPool.RunWorker();
}

void tThreadPool::RunWorker()
{
    tThread* const thread = tThread::Current();
    std::unique_lock<std::mutex> lock(fWorkMutex);
    tSleeper sleeper;
    for (;;) {
        if (fHandOver.empty()) {
            if (fStopWorkers)
                break;
            sleeper.fCalled = false;
            fSleepers.push_back(&sleeper);
            const auto idle = std::chrono::milliseconds(nCommon::ProcessSwitches().fThreadIdleTimeoutMs.load());
            sleeper.fWake.wait_for(lock, idle, [&] { return sleeper.fCalled; });
            if (sleeper.fCalled)
                continue;  // awake again, counted so by the caller
            // Idle too long and not called: the thread times out in its turn.
            fSleepers.erase(std::find(fSleepers.begin(), fSleepers.end(), &sleeper));
            break;
        }
        tEntry entry = std::move(fHandOver.front());
        fHandOver.pop_front();
        --fFreeWorkers;
        // What is left must not wait for this item to end.
        const bool start = KeepAWorkerComing();
        lock.unlock();
        if (start) {
            tOptexLock threads(&fLock);
            StartWorker();
        }
        const bool tracked = !entry.fCallStack.empty() && thread != nullptr;
        if (tracked)
            thread->SetCallStack(std::move(entry.fCallStack));
        try {
            entry.fWorkItem->Call(entry.fArgument);
        } catch (...) {
            // The thread's guard reports it; this loop ends and the thread may be used again.
            lock.lock();
            --fWorkers;
            throw;
        }
        if (tracked)
            thread->SetCallStack(std::string());
        lock.lock();
        ++fFreeWorkers;
    }
    --fFreeWorkers;
    --fWorkers;
}

void tThreadPool::RemoveEndedThreads()
{
    // A stopped thread that is still busy finishes its item first; it is removed by a
    // later pass (deleting it here would wait for the item under the pool's lock).
    for (auto it = fThreads.begin(); it != fThreads.end();) {
        tThread* thread = *it;
        if (!thread->IsAlive() && !thread->IsBusy()) {
            it = fThreads.erase(it);
            delete thread;
        } else {
            ++it;
        }
    }
}

namespace {

// How many queued items the calling thread is running now (items may pump the pool).
thread_local uint32_t gRunningItems = 0;

}  // namespace

tThreadPool::tRunningItem::tRunningItem()
{
    ++gRunningItems;
}

tThreadPool::tRunningItem::~tRunningItem()
{
    --gRunningItems;
}

bool tThreadPool::IsRunningItem() const
{
    return gRunningItems != 0;
}

uint32_t tThreadPool::Now() const
{
    return static_cast<uint32_t>(fClock.Elapsed());
}

bool tThreadPool::TakeFront(tEntry& entry)
{
    tOptexLock lock(&fLock);
    if (fQueue.empty())
        return false;
    entry = std::move(fQueue.front());
    fQueue.pop_front();
    return true;
}

void tThreadPool::RunItem(const tEntry& entry)
{
    const tRunningItem running;
    entry.fWorkItem->Call(entry.fArgument);
}

void tThreadPool::Pump()
{
    const tOptexLock runs(&fRunLock);
    uint32_t start = 0;
    bool drain = false;
    {
        tOptexLock lock(&fLock);
        start = Now();
        if (fPaused != 0 || fRunning == 0 || start - fLastRunEnd < fNextInterval)
            return;
        drain = fQueue.size() > fPacketQueLimit;
    }
    if (drain) {
        RunQueued(true);
        tOptexLock lock(&fLock);
        fNextInterval = 0;
        return;
    }
    for (;;) {
        tEntry entry{};
        {
            tOptexLock lock(&fLock);
            if (fQueue.empty() || Now() - start >= fBlockSize)
                break;
            entry = std::move(fQueue.front());
            fQueue.pop_front();
        }
        RunItem(entry);
    }
    tOptexLock lock(&fLock);
    fLastRunEnd = Now();
    const uint32_t used = fLastRunEnd - start;
    const float interval = static_cast<float>(static_cast<double>(used)) * fDelayMultiple;
    // Clamped before the conversion, which a value out of range would make undefined.
    if (!(interval > 0.0f))
        fNextInterval = 0;
    else if (interval > static_cast<float>(kMaxNextInterval))
        fNextInterval = kMaxNextInterval;
    else
        fNextInterval = static_cast<uint32_t>(interval);
}

void tThreadPool::RunQueued(bool run)
{
    if (!run) {
        tOptexLock lock(&fLock);
        fQueue.clear();
        return;
    }
    const tOptexLock runs(&fRunLock);
    tEntry entry{};
    while (TakeFront(entry))
        RunItem(entry);
}

void tThreadPool::Shutdown(uint32_t timeoutMs)
{
    const tOptexLock runs(&fRunLock);
    std::list<tThread*> threads;
    for (;;) {
        tEntry entry{};
        {
            tOptexLock lock(&fLock);
            // Stopped in the step that finds the queue empty, so nothing queued is left behind.
            if (fQueue.empty()) {
                fRunning = 0;
                // The workers run what was handed over, then leave their loops.
                {
                    std::lock_guard<std::mutex> work(fWorkMutex);
                    StopWorkers();
                }
                threads = fThreads;
                break;
            }
            entry = std::move(fQueue.front());
            fQueue.pop_front();
        }
        RunItem(entry);
    }
    // Stopped outside the pool's lock, which a worker may want for a helper. Threads leave
    // the list only when a worker is started, which stopped workers are not, until the
    // Start that this shutdown's caller has not made yet.
    for (tThread* thread : threads)
        thread->Stop(timeoutMs);
}

void tThreadPool::Start()
{
    tOptexLock lock(&fLock);
    fRunning = 1;
    std::lock_guard<std::mutex> work(fWorkMutex);
    fStopWorkers = false;
}

bool tThreadPool::AllThreadsStopped()
{
    std::lock_guard<std::mutex> work(fWorkMutex);
    // Workers asleep or on their way to an empty queue are not busy.
    return fHandOver.empty() && fFreeWorkers == fWorkers;
}

void tThreadPool::Pause()
{
    tOptexLock lock(&fLock);
    fPaused = 1;
}

void tThreadPool::Resume()
{
    tOptexLock lock(&fLock);
    fPaused = 0;
}

void tThreadPool::SetOption(uint8_t option)
{
    tOptexLock lock(&fLock);
    fOption = option;
}

void tThreadPool::SetDelayMultiple(float multiple)
{
    tOptexLock lock(&fLock);
    fDelayMultiple = multiple;
}

void tThreadPool::SetBlockSize(uint32_t microseconds)
{
    tOptexLock lock(&fLock);
    fBlockSize = microseconds;
}

void tThreadPool::SetPacketQueLimit(uint32_t entries)
{
    tOptexLock lock(&fLock);
    fPacketQueLimit = entries;
}

float tThreadPool::GetDelayMultiple()
{
    tOptexLock lock(&fLock);
    return fDelayMultiple;
}

uint32_t tThreadPool::GetBlockSize()
{
    tOptexLock lock(&fLock);
    return fBlockSize;
}

void tThreadPool::SetClockSource(tPerformanceCounter::tCountSource source)
{
    tOptexLock lock(&fLock);
    fClock = tPerformanceCounter(1000000, source, tPerformanceCounter::kPlatformFrequency);
    fLastRunEnd = 0;
    fNextInterval = 0;
}
