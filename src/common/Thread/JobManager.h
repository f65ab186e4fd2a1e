#pragma once
// Spreads recurring background jobs over fixed time blocks on a thread of its own, so
// that a set share of every block (the no-op percent) stays idle, as equal gaps
// between the jobs. Jobs are registered once and requested for a block (now or a
// number of blocks ahead); each block takes the requests that are due and, while the
// expected work fits the block's budget, requests of later blocks. Expected durations
// are the running averages of measured ones. Progress lines go to standard output.
#include "common/Thread/LockedPtr.h"
#include "common/Thread/Optex.h"
#include "common/Thread/Thread.h"
#include "common/Thread/ThreadEvent.h"
#include "common/Timer/PerformanceCounter.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <vector>

struct tJob {
    tJob(tWorkItem* callback, tPerformanceCounter::tCountSource source);

    tWorkItem* fCallback;           // not owned
    uint32_t fAverageDuration = 0;  // microseconds; 0 until first measured
    tPerformanceCounter fCounter;
};

struct tJobRequest {
    uint32_t fJobIndex;
    uint32_t fDueBlock;
    int32_t fArgument;
};

// The block timing a plan follows.
struct tJobTiming {
    uint32_t fBlockLength;  // microseconds
    uint32_t fWorkBudget;   // microseconds
    float fNoOpPercent;
    float fInversePercent;  // 1 / fNoOpPercent
};

// Moves the requests that the block runs, in order, from requests (sorted by due
// block) to taken, and returns the gap in milliseconds: equal gaps before, between
// and after the jobs make up the no-op share; without jobs the gap is the block.
uint32_t PlanTimeBlock(std::list<tJobRequest>& requests, std::list<tJobRequest>& taken, const std::vector<tJob>& jobs,
                       uint32_t currentBlock, const tJobTiming& timing);

class tJobManager {
public:
    enum tMode : uint32_t { kOptimizeToNoOpPercent = 0 };
    static constexpr uint32_t kUnmeasuredDuration = 10000;  // microseconds

    // Starts the block loop on its own thread at once.
    tJobManager(uint32_t blockLengthMs, float noOpPercent, uint32_t mode);
    virtual ~tJobManager();

    void SetBlockLength(uint32_t milliseconds);
    void SetMode(float noOpPercent, uint32_t mode);

    // Returns the job's index.
    uint32_t AddJob(tWorkItem* callback);
    void RequestJob(uint32_t jobIndex, uint32_t blocksFromNow, int32_t argument);
    // Listeners get the number of each finished block.
    void AddBlockListener(tWorkItem* listener);
    void RemoveBlockListener(tWorkItem* listener);

    uint32_t GetBlockLength();
    uint32_t GetWorkBudget();
    uint32_t GetMode();
    float GetNoOpPercent();
    uint32_t GetCurrentBlock() const { return fCurrentBlock.load(); }
    uint32_t GetAverageDuration(uint32_t jobIndex);
    // Replaces the count source that measures jobs (counts are microseconds).
    void SetClockSource(tPerformanceCounter::tCountSource source);

    tJobManager(const tJobManager&) = delete;
    tJobManager& operator=(const tJobManager&) = delete;

private:
    void BlockLoop(int32_t unused);
    // False once no request is pending and the thread was stopped while waiting.
    bool WaitForRequests();
    void PlanBlock();
    void RunJob(const tJobRequest& request);
    void Rest(uint32_t milliseconds);
    bool Running() const { return fThread->IsAlive(); }
    tJobTiming Timing();

    tOptex fSettingsLock;
    uint32_t fMode = kOptimizeToNoOpPercent;
    uint32_t fBlockLength = 0;
    uint32_t fWorkBudget = 0;
    float fNoOpPercent = 0.0f;
    float fInversePercent = 0.0f;
    tLockedPtr<std::vector<tWorkItem*>> fListeners;
    tThread* fThread = nullptr;
    tMemberCallback<tJobManager, int32_t> fBlockLoopItem;
    tThreadEvent fWakeEvent;
    // Set by the destructor: ends the rests between jobs at once.
    tThreadEvent fStopEvent{false, true};
    tLockedPtr<std::vector<tJob>> fJobs;
    tLockedPtr<std::list<tJobRequest>> fRequests;
    uint8_t fWaiting = 0;  // under the requests' lock
    std::atomic<uint32_t> fCurrentBlock{0};
    uint32_t fGap = 0;
    std::list<tJobRequest> fJobsToRunInTimeBlock;
    std::atomic<tPerformanceCounter::tCountSource> fCountSource;
    std::atomic<uint32_t> fJobCount{0};
};
