/*
 * Runs the process's polled timers. A timer gets a slot index when it is made and keeps it for
 * life; the slot holds its address while it runs and null otherwise. The start methods go through
 * Begin, which stamps the clock and fills the slot, and Heartbeat compares the time since that
 * stamp with the delay or period before it fires. fLock guards the table, the clock and the
 * timing, and nested calls such as Now inside Begin take it again; fPumpLock guards the background
 * thread.
 */
#include "common/Timer/HeartbeatTimer.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/InitPriority.h"
#include "common/Thread/Thread.h"

#include <chrono>
#include <thread>

namespace {
// Constant initialization makes the pointer usable by static timers whose constructors run before
// this file's dynamic initialization.
constinit tGlobalPointer<tHeartbeatData> gHeartbeatData;
// Made before the default-priority statics and after the log's holder: destroyed
// after every static timer and before the log.
tCleanupGlobalPointer<tHeartbeatData> gHeartbeatDataCleanup
    __attribute__((init_priority(kInitPriorityServices))) (gHeartbeatData);
}  // namespace

tHeartbeatData* tHeartbeatData::Instance()
{
    return gHeartbeatData.Get();
}

tHeartbeatData::tHeartbeatData() : fClock(std::make_unique<tWinClock>()), fPumpWorkItem(&tHeartbeatData::BackgroundPump)
{
}

tHeartbeatData::~tHeartbeatData()
{
    // StopPump takes fPumpLock itself and std::mutex is not recursive, so the call must finish
    // before the guard below is made.
    StopPump();
    std::lock_guard<std::mutex> guard(fPumpLock);
    delete fPumpThread;
    fPumpThread = nullptr;
}

uint32_t tHeartbeatData::Now()
{
    tOptexLock lock(&fLock);
    return fClock->GetTime();
}

std::unique_ptr<tClock> tHeartbeatData::ReplaceClock(std::unique_ptr<tClock> clock)
{
    // Under the lock no Now can be using the clock while it is swapped out.
    tOptexLock lock(&fLock);
    std::swap(fClock, clock);
    return clock;
}

std::size_t tHeartbeatData::SlotCount()
{
    tOptexLock lock(&fLock);
    return fTimers.size();
}

tHeartbeatTimer::tHeartbeatTimer() : fHBData(tHeartbeatData::Instance())
{
    tOptexLock lock(&fHBData->fLock);
    // The index is the table's length before the push: with 3 slots the new timer gets 3. Slots
    // are never erased, so indices stay valid.
    fTimerIndex = static_cast<uint32_t>(fHBData->fTimers.size());
    fHBData->fTimers.push_back(nullptr);
}

tHeartbeatTimer::~tHeartbeatTimer()
{
    // Waits for a pump on another thread to finish its walk; once the slot is null, no later pump
    // can reach this timer.
    tOptexLock lock(&fHBData->fLock);
    fHBData->fTimers[fTimerIndex] = nullptr;
}

void tHeartbeatTimer::Begin(uint32_t delay, uint32_t period)
{
    SetTiming(delay, period);
    // Both times begin at one reading, but firing moves only fReferenceTime, so Elapsed keeps
    // counting from the start.
    fReferenceTime = fHeartbeatStartTime = fHBData->Now();
    ++fGeneration;
    fHBData->fTimers[fTimerIndex] = this;
}

void tHeartbeatTimer::StartCallback(uint32_t delay, uint32_t period, tTimerCallback* callback, uint32_t userValue)
{
    // Held across both steps, so a pump cannot fire the new target on the old timing.
    tOptexLock lock(&fHBData->fLock);
    SetCallbackObject(callback, userValue);
    Begin(delay, period);
}

void tHeartbeatTimer::StartFunction(uint32_t delay, uint32_t period, tFunction function, uint32_t userValue)
{
    tOptexLock lock(&fHBData->fLock);
    SetFunction(function, userValue);
    Begin(delay, period);
}

void tHeartbeatTimer::StartListener(uint32_t delay, uint32_t period, tTimerListener* listener)
{
    tOptexLock lock(&fHBData->fLock);
    SetListener(listener);
    Begin(delay, period);
}

// The location that a restart of a timer out of its slot reports.
constexpr const char* kHeartbeatTimerSource = "Timer/HeartbeatTimer";
constexpr int kValidateInSlotLine = 124;

void tHeartbeatTimer::Restart(uint32_t delay, uint32_t period)
{
    tOptexLock lock(&fHBData->fLock);
    QV_VALIDATE_TEXT_AT(fHBData->fTimers[fTimerIndex] != nullptr, "fHBData->fTimers[fTimerIndex]",
                        kHeartbeatTimerSource, kValidateInSlotLine);
    // Stop empties the slot and zeroes the times, so it has to come before Begin. The target is
    // not passed again: the one set by the last start stays.
    Stop();
    Begin(delay, period);
}

void tHeartbeatTimer::Stop()
{
    tOptexLock lock(&fHBData->fLock);
    fDelay = 0;
    fPeriod = 0;
    fHBData->fTimers[fTimerIndex] = nullptr;
    fReferenceTime = 0;
    fHeartbeatStartTime = 0;
    ++fGeneration;
}

uint32_t tHeartbeatTimer::Elapsed()
{
    tOptexLock lock(&fHBData->fLock);
    // Unsigned subtraction survives one wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms.
    return fHBData->Now() - fHeartbeatStartTime;
}

bool tHeartbeatTimer::IsRunning()
{
    tOptexLock lock(&fHBData->fLock);
    return fHBData->fTimers[fTimerIndex] == this;
}

void tHeartbeatTimer::Heartbeat()
{
    tHeartbeatData* data = tHeartbeatData::Instance();
    tOptexLock lock(&data->fLock);
    // Read once, so the whole walk is judged against the same time.
    const uint32_t now = data->Now();
    // The length is read at each step: slots added by a callback are visited too.
    for (std::size_t i = 0; i < data->fTimers.size(); ++i) {
        tHeartbeatTimer* timer = data->fTimers[i];
        if (timer == nullptr)
            continue;
        const uint32_t elapsed = now - timer->fReferenceTime;
        // The first firing waits for the delay, later ones for the period. Both comparisons are
        // strict: a delay of 100 begun at 1000 is due at 1101, not at 1100.
        if (timer->fFired == 0) {
            if (elapsed <= timer->fDelay)
                continue;
            timer->fFired = 1;
        } else if (elapsed <= timer->fPeriod) {
            continue;
        }
        // Copied before the call because the callback may destroy the timer. Afterwards the slot
        // is compared first: the destructor has nulled it, so a dead timer's generation is never
        // read.
        const uint32_t generation = timer->fGeneration;
        timer->Fire();
        // A callback that stopped, destroyed or started its own timer anew has said
        // what happens next: the timer is left as the callback left it.
        if (data->fTimers[i] != timer || timer->fGeneration != generation)
            continue;
        // The clock is read again so that the period counts from the callback's return: back at
        // 1056 with period 200, it is due at 1257.
        if (timer->fPeriod != 0)
            timer->fReferenceTime = data->Now();
        else
            data->fTimers[i] = nullptr;
    }
}

void tHeartbeatData::BackgroundPump(int32_t frequencyMs)
{
    tThread* self = tThread::Current();
    // The thread's state is looked at once a round, so a stop takes effect after the current pump
    // and its sleep.
    while (self != nullptr && self->IsAlive() && self->IsBusy()) {
        tHeartbeatTimer::Heartbeat();
        std::this_thread::sleep_for(std::chrono::milliseconds(frequencyMs));
    }
}

void tHeartbeatTimer::Autorun(uint32_t frequencyMs)
{
    tHeartbeatData::Instance()->StartPump(frequencyMs);
}

void tHeartbeatTimer::StopAutorun()
{
    tHeartbeatData::Instance()->StopPump();
}

bool tHeartbeatTimer::IsAutorunning()
{
    return tHeartbeatData::Instance()->IsPumping();
}

// The location that a refused second start reports.
constexpr int kAutorunLine = 163;

void tHeartbeatData::StartPump(uint32_t frequencyMs)
{
    std::lock_guard<std::mutex> guard(fPumpLock);
    // A frequency of 0 would leave the pump loop without a pause; both refusals throw the same
    // message.
    if (frequencyMs == 0 || (fPumpThread != nullptr && fPumpThread->IsBusy()))
        throw nException::tBaseException("Autorun called twice, or passed a 0 frequency", kHeartbeatTimerSource,
                                         kAutorunLine);
    fFrequency = frequencyMs;
    for (;;) {
        // A pump thread that was stopped, or ended itself while idle, cannot take
        // work: a fresh one takes its place.
        if (fPumpThread != nullptr && !fPumpThread->IsAlive()) {
            delete fPumpThread;
            fPumpThread = nullptr;
        }
        if (fPumpThread == nullptr)
            fPumpThread = new tThread;
        // An idle thread can end between the check above and this call; a refused start goes round
        // again and checks it anew.
        if (fPumpThread->Start(&fPumpWorkItem, static_cast<int32_t>(frequencyMs)))
            return;
    }
}

void tHeartbeatData::StopPump()
{
    std::lock_guard<std::mutex> guard(fPumpLock);
    // The stop is given ten frequencies, 50 for a frequency of 5. The thread object stays until
    // StartPump or the destructor deletes it.
    if (fPumpThread != nullptr && fPumpThread->IsBusy())
        fPumpThread->Stop(10 * fFrequency);
    fFrequency = 0;
}

bool tHeartbeatData::IsPumping()
{
    std::lock_guard<std::mutex> guard(fPumpLock);
    return fPumpThread != nullptr && fPumpThread->IsBusy();
}
