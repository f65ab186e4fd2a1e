/*
 * Callers put requests into a list sorted by due block, and the loop thread turns that list into
 * blocks: it waits for a request, moves what the block will run into a list of its own, then
 * alternates gaps and jobs, tells the listeners and raises the block number. Settings, jobs,
 * requests and listeners each have their own lock. The jobs' lock stays held while a job runs, so
 * calls from other threads that need it wait for that job, while RequestJob gets by without it.
 */
#include "common/Thread/JobManager.h"

#include "common/Debug/Validate.h"
#include "common/Thread/ThreadState.h"
#include "platform/Clock.h"

#include <algorithm>
#include <iostream>

namespace {

// a comes no later than b, over block numbers that wrap.
bool NotLater(uint32_t a, uint32_t b)
{
    // Right while the two are less than 2^31 blocks apart: for a = 0xFFFFFFFF and b = 1 the
    // difference is -2, so a comes first.
    return static_cast<int32_t>(a - b) <= 0;
}

// Microseconds toward zero, kept within what the 32-bit result can hold.
uint32_t ToMicros(float value)
{
    constexpr float kLargest = 4294967040.0f;  // the largest float below 2^32
    // Negated so that NaN gives 0 as well; converting NaN or a negative number to unsigned is
    // undefined.
    if (!(value > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(value, kLargest));
}

uint32_t WorkBudget(uint32_t blockLength, float noOpPercent)
{
    // The min matters when the product exceeds the block: a negative share does that, and so does
    // float rounding (16777219 becomes 16777220).
    return std::min(blockLength, ToMicros(static_cast<float>(blockLength) * (1.0f - noOpPercent)));
}

float ExpectedDuration(const std::vector<tJob>& jobs, uint32_t jobIndex)
{
    // An average of 0 and an unknown index both end up as the 10000 µs default.
    const uint32_t average = jobIndex < jobs.size() ? jobs[jobIndex].fAverageDuration : 0;
    return static_cast<float>(average != 0 ? average : tJobManager::kUnmeasuredDuration);
}

}  // namespace

tJob::tJob(tWorkItem* callback, tPerformanceCounter::tCountSource source)
    : fCallback(callback),
      fCounter(1000000, source, tPerformanceCounter::kPlatformFrequency)
{
}

uint32_t PlanTimeBlock(std::list<tJobRequest>& requests, std::list<tJobRequest>& taken, const std::vector<tJob>& jobs,
                       uint32_t currentBlock, const tJobTiming& timing)
{
    float total = 0.0f;
    uint32_t count = 0;
    for (auto it = requests.begin(); it != requests.end();) {
        // Due now (or overdue: requested while the last block ran) is always taken.
        const bool due = NotLater(it->fDueBlock, currentBlock);
        // The total is compared before the job is added, so the last job taken may overrun the
        // budget. With a budget of 0 only due requests pass. As the list is sorted, nothing behind
        // the first refusal can be due.
        if (!due && !(static_cast<float>(timing.fWorkBudget) > total))
            break;
        total += ExpectedDuration(jobs, it->fJobIndex);
        // The iterator moves on before its node changes lists; afterwards it would walk the wrong
        // one.
        taken.splice(taken.end(), requests, it++);
        ++count;
    }
    uint32_t gap = timing.fBlockLength;
    if (count != 0) {
        // No no-op share means no gaps (the inverse of 0 would make the idle time endless).
        const float idle = timing.fNoOpPercent > 0.0f ? total * timing.fInversePercent - total : 0.0f;
        // n jobs have n + 1 gaps around them. For 20000 µs of work at a share of 0.5, idle is
        // 40000 - 20000, each gap is 6666 µs, and the return cuts that to 6 ms.
        gap = ToMicros(idle / static_cast<float>(count + 1));
    }
    return gap / 1000;
}

tJobManager::tJobManager(uint32_t blockLengthMs, float noOpPercent, uint32_t mode)
    : fSettingsLock(tThreadState::Instance()->GetValue()),
      fMode(mode),
      fListeners(new std::vector<tWorkItem*>),
      fBlockLoopItem(this, &tJobManager::BlockLoop),
      fJobs(new std::vector<tJob>),
      fRequests(new std::list<tJobRequest>),
      fCountSource(&nPlatform::MonotonicMicros)
{
    // The share is still 0 here, so the budget is the whole block until SetMode computes it again.
    // Both calls must come before the thread starts planning.
    SetBlockLength(blockLengthMs);
    SetMode(noOpPercent, kOptimizeToNoOpPercent);
    // Assigned before Start, because the loop asks fThread whether it is still running.
    fThread = new tThread;
    fThread->Start(&fBlockLoopItem, 0);
}

tJobManager::~tJobManager()
{
    // Stopping comes before the events, so that the loop finds the thread stopped when they wake
    // it from a rest or from waiting for requests.
    fThread->Stop(0);
    fStopEvent.Set();
    fWakeEvent.Set();
    // Deleting the thread waits for the block loop to end.
    delete fThread;
}

void tJobManager::SetBlockLength(uint32_t milliseconds)
{
    tOptexLock lock(&fSettingsLock);
    fBlockLength = milliseconds * 1000;
    fWorkBudget = WorkBudget(fBlockLength, fNoOpPercent);
}

// The locations that the manager's checks report.
constexpr const char* kJobManagerSource = "Thread/JobManager";
constexpr int kValidateModeLine = 168;
constexpr int kValidateRunListEmptyLine = 298;

// The check only reports: an unknown mode is stored all the same, and planning does not look at
// it.
void tJobManager::SetMode(float noOpPercent, uint32_t mode)
{
    tOptexLock lock(&fSettingsLock);
    QV_VALIDATE_AT(mode == kOptimizeToNoOpPercent, kJobManagerSource, kValidateModeLine);
    fMode = mode;
    fNoOpPercent = noOpPercent;
    // A share of 0 makes this infinite; PlanTimeBlock does not use the inverse in that case.
    fInversePercent = 1.0f / noOpPercent;
    fWorkBudget = WorkBudget(fBlockLength, fNoOpPercent);
}

// Copies all four values under one hold, so a plan cannot mix old and new settings.
tJobTiming tJobManager::Timing()
{
    tOptexLock lock(&fSettingsLock);
    return tJobTiming{fBlockLength, fWorkBudget, fNoOpPercent, fInversePercent};
}

uint32_t tJobManager::GetBlockLength()
{
    return Timing().fBlockLength;
}

uint32_t tJobManager::GetWorkBudget()
{
    return Timing().fWorkBudget;
}

uint32_t tJobManager::GetMode()
{
    tOptexLock lock(&fSettingsLock);
    return fMode;
}

float tJobManager::GetNoOpPercent()
{
    return Timing().fNoOpPercent;
}

uint32_t tJobManager::AddJob(tWorkItem* callback)
{
    auto jobs = fJobs.LockAndGetPointer();
    jobs->emplace_back(callback, fCountSource.load());
    // Raised after the job is in place, so RequestJob cannot accept an index that has no job yet.
    // Jobs are not removed, which keeps an index valid for the manager's lifetime.
    ++fJobCount;
    return static_cast<uint32_t>(jobs->size() - 1);
}

uint32_t tJobManager::GetAverageDuration(uint32_t jobIndex)
{
    auto jobs = fJobs.LockAndGetPointer();
    return jobIndex < jobs->size() ? (*jobs)[jobIndex].fAverageDuration : 0;
}

void tJobManager::SetClockSource(tPerformanceCounter::tCountSource source)
{
    auto jobs = fJobs.LockAndGetPointer();
    // Changed under the jobs' lock, where AddJob reads it; otherwise a job added meanwhile could
    // keep the old source.
    fCountSource = source;
    for (tJob& job : *jobs)
        job.fCounter = tPerformanceCounter(1000000, source, tPerformanceCounter::kPlatformFrequency);
}

void tJobManager::RequestJob(uint32_t jobIndex, uint32_t blocksFromNow, int32_t argument)
{
    // An index that was never added would have no job to run. The count is read
    // without the jobs' lock, which a running job holds.
    QV_VALIDATE(jobIndex < fJobCount.load());
    if (jobIndex >= fJobCount.load())
        return;
    auto requests = fRequests.LockAndGetPointer();
    // The block number rises only at a block's end. A request for 0 blocks ahead made while the
    // jobs of block 7 run is due in 7, and the plan for block 8 takes it as overdue.
    const tJobRequest request{jobIndex, fCurrentBlock.load() + blocksFromNow, argument};
    // Before the first request due no earlier: a new one goes before older ones of
    // the same block.
    auto at = std::find_if(requests->begin(), requests->end(),
                           [&](const tJobRequest& other) { return NotLater(request.fDueBlock, other.fDueBlock); });
    requests->insert(at, request);
    // The flag is read under the requests' lock, which the loop holds while it
    // decides to wait: a request is never missed.
    if (fWaiting != 0)
        fWakeEvent.Set();
}

void tJobManager::AddBlockListener(tWorkItem* listener)
{
    auto listeners = fListeners.LockAndGetPointer();
    listeners->push_back(listener);
}

// The loop holds this lock while it calls the listeners, so on another thread this returns only
// when no such round is under way. One entry is removed per call; an unknown listener is ignored.
void tJobManager::RemoveBlockListener(tWorkItem* listener)
{
    auto listeners = fListeners.LockAndGetPointer();
    auto found = std::find(listeners->begin(), listeners->end(), listener);
    if (found != listeners->end())
        listeners->erase(found);
}

bool tJobManager::WaitForRequests()
{
    for (;;) {
        {
            auto requests = fRequests.LockAndGetPointer();
            if (!requests->empty())
                return true;
            fWaiting = 1;
        }
        // Waits without the requests' lock, which RequestJob needs to insert. Waking up proves
        // nothing by itself: the list is looked at again.
        WaitForSingle(fWakeEvent.GetHandle(), kWaitInfinite);
        {
            auto requests = fRequests.LockAndGetPointer();
            fWaiting = 0;
        }
        if (!Running())
            return false;
    }
}

void tJobManager::PlanBlock()
{
    QV_VALIDATE_AT(fJobsToRunInTimeBlock.size() == 0, kJobManagerSource, kValidateRunListEmptyLine);
    const tJobTiming timing = Timing();
    auto requests = fRequests.LockAndGetPointer();
    auto jobs = fJobs.LockAndGetPointer();
    fGap = PlanTimeBlock(*requests, fJobsToRunInTimeBlock, *jobs, fCurrentBlock.load(), timing);
}

void tJobManager::Rest(uint32_t milliseconds)
{
    WaitForSingle(fStopEvent.GetHandle(), milliseconds);
}

void tJobManager::RunJob(const tJobRequest& request)
{
    // The lock can be entered again by the thread that owns it, so the job itself may call AddJob.
    auto jobs = fJobs.LockAndGetPointer();
    // Indexed anew after the call: a job may add jobs, which can move the others.
    (*jobs)[request.fJobIndex].fCounter.Start();
    (*jobs)[request.fJobIndex].fCallback->Call(request.fArgument);
    tJob& job = (*jobs)[request.fJobIndex];
    const uint32_t took = static_cast<uint32_t>(job.fCounter.Elapsed());
    std::cout << "\tJob took: " << took << std::endl;
    // The newest measurement weighs half: 3000 then 5000 gives 4000, and a further 8000 gives
    // 6000.
    job.fAverageDuration = job.fAverageDuration == 0 ? took : (job.fAverageDuration + took) / 2;
}

void tJobManager::BlockLoop(int32_t)
{
    while (Running()) {
        if (!WaitForRequests())
            return;
        PlanBlock();
        std::cout << "Start a block" << std::endl;
        while (!fJobsToRunInTimeBlock.empty() && Running()) {
            std::cout << "\tGap length: " << fGap << std::endl;
            Rest(fGap);
            // Copied, because pop_front destroys the element.
            const tJobRequest request = fJobsToRunInTimeBlock.front();
            fJobsToRunInTimeBlock.pop_front();
            RunJob(request);
        }
        if (!Running())
            return;
        std::cout << "\tGap length: " << fGap << std::endl;
        // The gap after the last job; in a block without jobs it is the whole block.
        Rest(fGap);
        {
            auto listeners = fListeners.LockAndGetPointer();
            for (tWorkItem* listener : *listeners)
                listener->Call(static_cast<int32_t>(fCurrentBlock.load()));
        }
        std::cout << "End block" << std::endl;
        // Raised after the listeners have run, so they get the number of the block that just
        // ended, starting at 0.
        ++fCurrentBlock;
    }
}
