#include "common/Thread/ThreadPool.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/InitPriority.h"
#include "common/Log/LogStream.h"

namespace {
constinit tGlobalPointer<tThreadPool> gThreadPool;
// Made before the default-priority statics and after the log's holder: destroyed
// after every static object that may use the pool, and before the log.
tCleanupGlobalPointer<tThreadPool> gThreadPoolCleanup __attribute__((init_priority(kInitPriorityServices)))
(gThreadPool);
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
    tOptexLock lock(&fLock);
    QV_VALIDATE_AT(fRunning == false, kThreadPoolSource, kValidateNotRunningLine);
    for (tThread* thread : fThreads)
        delete thread;
    fThreads.clear();
}

void tThreadPool::SetMaxThreadCount(uint32_t count)
{
    tOptexLock lock(&fLock);
    fMaxThreadCount = count;
    QV_VALIDATE_AT(fMaxThreadCount == 1 || fMaxThreadCount == kUnlimitedThreads, kThreadPoolSource,
                   kValidateMaxThreadCountLine);
}

uint32_t tThreadPool::GetMaxThreadCount()
{
    tOptexLock lock(&fLock);
    return fMaxThreadCount;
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
    tOptexLock lock(&fLock);
    if (fRunning == 0)
        throw nException::tBaseException("Someone tried to Que a thread, after the ThreadPool had shutdown",
                                         kThreadPoolSource, kQueueAfterShutdownLine);
    // A null item could never be run or handed over.
    QV_VALIDATE(workItem);
    if (workItem == nullptr)
        return;
    if (fMaxThreadCount == 1)
        fQueue.push_back(tEntry{workItem, argument});
    else
        HandOver(workItem, argument);
}

void tThreadPool::HandOver(tWorkItem* workItem, int32_t argument)
{
    bool sawEnded = false;
    for (;;) {
        tThread* chosen = nullptr;
        for (tThread* thread : fThreads) {
            if (thread->IsBusy())
                continue;
            if (thread->IsAlive()) {
                chosen = thread;
                break;
            }
            sawEnded = true;
        }
        if (chosen == nullptr) {
            chosen = new tThread;
            fThreads.push_back(chosen);
        }
        if (chosen->Start(workItem, argument))
            break;
        nLog::GeneralStream << nLog::Warning
                            << "A Thread died before I could use it, I will try to get another out of the pool"
                            << nLog::EndMessage;
    }
    if (sawEnded)
        RemoveEndedThreads();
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

tThreadPool::tRunningItem::tRunningItem() { ++gRunningItems; }

tThreadPool::tRunningItem::~tRunningItem() { --gRunningItems; }

bool tThreadPool::IsRunningItem() const { return gRunningItems != 0; }

uint32_t tThreadPool::Now() const
{
    return static_cast<uint32_t>(fClock.Elapsed());
}

bool tThreadPool::TakeFront(tEntry& entry)
{
    tOptexLock lock(&fLock);
    if (fQueue.empty())
        return false;
    entry = fQueue.front();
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
            entry = fQueue.front();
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
    for (;;) {
        tEntry entry{};
        {
            tOptexLock lock(&fLock);
            // Stopped in the step that finds the queue empty, so nothing queued is left behind.
            if (fQueue.empty()) {
                fRunning = 0;
                for (tThread* thread : fThreads)
                    thread->Stop(timeoutMs);
                return;
            }
            entry = fQueue.front();
            fQueue.pop_front();
        }
        RunItem(entry);
    }
}

void tThreadPool::Start()
{
    tOptexLock lock(&fLock);
    fRunning = 1;
}

bool tThreadPool::AllThreadsStopped()
{
    tOptexLock lock(&fLock);
    for (const tThread* thread : fThreads)
        if (thread->IsBusy())
            return false;
    return true;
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
