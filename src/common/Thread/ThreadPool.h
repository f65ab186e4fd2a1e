#pragma once
// The process-wide dispatcher of work items. Single-threaded (maximum thread count 1):
// items are queued and run on the thread that pumps the pool. Unlimited (0): items go to
// one hand-over queue that the pool's workers take from, front first. A worker with
// nothing to take sleeps on a condition of its own until the pool calls it for work or
// it has been idle for the idle time-out. The pool counts the free workers that are
// awake (not running an item and not asleep uncalled): whenever items wait, at least
// one of them is on its way to the queue, called from the sleepers or made when every
// worker runs an item. So an item never waits for another item to end, and a worker
// called for an item that another took only goes back to sleep.
// Queueing to the unlimited pool takes only the hand-over queue's mutex while a free
// worker (awake or asleep) is there for the item; the pool's lock is taken only when every
// worker runs an item and one may have to be made. The pool's lock guards the rest of its
// state and is never held while an item runs: an item that
// waits on a thread which is queueing work (holding a lock the item wants) would
// otherwise wait for ever. Items that the pool runs itself run one at a time under a
// second, recursive lock (taken before the pool's), so a one-thread pool's items never
// overlap and an item may pump the pool again. The pool's lock is always taken before
// a thread's lock.
#include "common/Thread/Optex.h"
#include "common/Thread/Thread.h"
#include "common/Timer/PerformanceCounter.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <vector>

class tThreadPool {
public:
    static constexpr uint32_t kUnlimitedThreads = 0;
    static constexpr uint32_t kMaxNextInterval = 1000000;  // microseconds

    static tThreadPool* Instance();
    // Shuts the process-wide pool down and deletes it; the next Instance makes a new one.
    static void ResetInstance();

    tThreadPool();
    ~tThreadPool();

    // 1 or kUnlimitedThreads; any other value is reported, kept, and works as unlimited.
    void SetMaxThreadCount(uint32_t count);
    uint32_t GetMaxThreadCount();
    uint32_t ThreadCount();

    // Throws nException::tBaseException once the pool has shut down.
    void Queue(tWorkItem* workItem, int32_t argument);
    // Runs queued items for at most the block size, then rests for the time used
    // times the delay multiple (at most a second); past the queue limit it drains all.
    void Pump();
    // Takes every entry off the queue, front first, and runs it when run is true.
    void RunQueued(bool run);
    void Shutdown(uint32_t timeoutMs);
    void Start();
    bool AllThreadsStopped();
    void Pause();
    void Resume();
    void SetOption(uint8_t option);

    void SetDelayMultiple(float multiple);
    void SetBlockSize(uint32_t microseconds);
    void SetPacketQueLimit(uint32_t entries);
    float GetDelayMultiple();
    uint32_t GetBlockSize();

    // True on a thread that is running an item the pool queued (the pumping thread of
    // a one-thread pool): such a thread must not wait for work that the pool runs.
    bool IsRunningItem() const;
    std::size_t QueuedCount();
    uint32_t LivingThreadCount();
    // Replaces the pool's microsecond clock (counts are microseconds) and starts it anew.
    void SetClockSource(tPerformanceCounter::tCountSource source);

    tThreadPool(const tThreadPool&) = delete;
    tThreadPool& operator=(const tThreadPool&) = delete;

private:
    struct tEntry {
        tWorkItem* fWorkItem;
        int32_t fArgument;
        // The queuer's call-stack record, while call-stack tracking is on.
        std::string fCallStack;
    };

    // Marks the calling thread as running a queued item while it lives.
    struct tRunningItem {
        tRunningItem();
        ~tRunningItem();
    };

    uint32_t Now() const;
    [[noreturn]] static void ThrowQueueAfterShutdown();
    // Reports a null item, which could never be run or handed over.
    static bool IsNullItem(const tWorkItem* workItem);
    // Takes the front entry off the queue; false when it is empty.
    bool TakeFront(tEntry& entry);
    static void RunItem(const tEntry& entry);
    void RemoveEndedThreads();

    // The loop that a pool worker runs on its thread: takes hand-over entries until the
    // pool stops its workers or the worker has been idle for the idle time-out.
    class tWorkerLoop : public tWorkItem {
    public:
        explicit tWorkerLoop(tThreadPool& pool) : fPool(pool) {}
        void Call(int32_t) override;

    private:
        tThreadPool& fPool;
    };
    // An idle worker asleep on its own condition. fCalled, under fWorkMutex, is set by
    // the one that takes the sleeper off the list: that worker wakes and no other.
    struct tSleeper {
        std::condition_variable fWake;
        bool fCalled = false;
    };

    // With fWorkMutex held: while items wait, makes sure a free worker that is awake will
    // take them, by calling a sleeper or, when there is none, counting a new worker that
    // the caller starts (true) once it has let go of fWorkMutex.
    bool KeepAWorkerComing();
    // With fWorkMutex held: appends the entry, then KeepAWorkerComing.
    bool HandOver(tEntry&& entry);
    // With fLock held and not fWorkMutex: puts the worker counted for it on a thread.
    void StartWorker();
    // With fWorkMutex held: tells every worker to leave its loop once nothing is handed over.
    void StopWorkers();
    void RunWorker();

    std::deque<tEntry> fQueue;
    uint32_t fNextInterval = 0;
    uint32_t fLastRunEnd = 0;
    tPerformanceCounter fClock{1000000};
    float fDelayMultiple = 1.0f;
    uint32_t fBlockSize = 10000;
    uint32_t fPacketQueLimit = 75;
    uint8_t fRunning = 1;
    uint8_t fPaused = 0;
    uint8_t fOption = 0;
    tOptex fLock{4000};  // taken before fWorkMutex
    // Held while the pool runs items (Pump, RunQueued, Shutdown); never needed to queue.
    tOptex fRunLock{4000};
    // Written under fLock; read without it by Queue to choose the queue.
    std::atomic<uint32_t> fMaxThreadCount{kUnlimitedThreads};
    std::list<tThread*> fThreads;
    // The unlimited pool's hand-over queue and its workers, all under fWorkMutex, which
    // is held only for a few steps and never while a thread is made.
    std::mutex fWorkMutex;
    std::deque<tEntry> fHandOver;
    tWorkerLoop fWorkerLoop{*this};
    std::vector<tSleeper*> fSleepers;  // asleep and not yet called, the latest last
    uint32_t fWorkers = 0;             // threads running the worker loop
    uint32_t fFreeWorkers = 0;         // of those, the ones not running an item (sleepers too)
    // Set while the pool is shut down or destroyed: set with running cleared and cleared
    // with it set, so the unlimited pool's Queue refuses by it.
    bool fStopWorkers = false;
};
