/*
 * Runs a timer on the platform's timer service in two stages: one service timer for the delay and
 * then, when the period is not 0, a second one that repeats. A start kills the old service timer
 * first, then stores target and timing and sets the new one under fHandleLock. fTimerHandle names
 * the service timer in force, 0 meaning none. OnEvent compares the id it receives with that
 * handle, so an event of a replaced timer is dropped.
 */
#include "common/Timer/WinTimer.h"

#include "common/Debug/Validate.h"
#include "platform/TimerService.h"

namespace {
nPlatform::tTimerService& Service()
{
    return nPlatform::tTimerService::Instance();
}
// The locations that a timer without a handle reports.
constexpr const char* kWinTimerSource = "Timer/WinTimer";
constexpr int kValidateListenerStartLine = 89;
constexpr int kValidateFunctionStartLine = 115;
constexpr int kValidateCallbackStartLine = 141;
constexpr int kValidateRunningLine = 148;
constexpr int kValidateRestartLine = 157;
constexpr int kValidatePeriodLine = 210;

}  // namespace

tWinTimer::tWinTimer() : fClock(std::make_unique<tWinClock>()) {}

tWinTimer::tWinTimer(uint32_t delay, uint32_t period, tTimerListener* listener) : tWinTimer()
{
    StartListener(delay, period, listener);
}

tWinTimer::tWinTimer(uint32_t delay, uint32_t period, tFunction function, uint32_t userValue) : tWinTimer()
{
    StartFunction(delay, period, function, userValue);
}

tWinTimer::tWinTimer(uint32_t delay, uint32_t period, tTimerCallback* callback, uint32_t userValue) : tWinTimer()
{
    StartCallback(delay, period, callback, userValue);
}

tWinTimer::~tWinTimer()
{
    // The service's callback holds this object's address, so the service timer has to go before
    // the members do.
    Stop();
}

bool tWinTimer::SetFirstCall(uint32_t delay)
{
    // The caller's lock makes OnEvent wait until the new handle is stored; with a very short delay
    // the first event could otherwise be taken for a stale one.
    const uint32_t handle = Service().Start(delay, false, [this](uint32_t id) { OnEvent(id); });
    fTimerHandle = handle;
    return handle != 0;
}

void tWinTimer::Begin(uint32_t delay, uint32_t period, int validateLine)
{
    // A delay of 0 becomes 1, while a period of 0 is kept because it means no repetition.
    SetTiming(delay == 0 ? 1 : delay, period);
    fStartTime = fClock->GetTime();
    const bool set = SetFirstCall(fDelay);
    QV_VALIDATE_TEXT_AT(set, "fTimerHandle", kWinTimerSource, validateLine);
}

void tWinTimer::StartCallback(uint32_t delay, uint32_t period, tTimerCallback* callback, uint32_t userValue)
{
    // Stop locks fHandleLock itself and the mutex is not recursive, so it has to run before the
    // guard is taken.
    Stop();
    std::lock_guard<std::mutex> guard(fHandleLock);
    SetCallbackObject(callback, userValue);
    Begin(delay, period, kValidateCallbackStartLine);
}

void tWinTimer::StartFunction(uint32_t delay, uint32_t period, tFunction function, uint32_t userValue)
{
    Stop();
    std::lock_guard<std::mutex> guard(fHandleLock);
    SetFunction(function, userValue);
    Begin(delay, period, kValidateFunctionStartLine);
}

void tWinTimer::StartListener(uint32_t delay, uint32_t period, tTimerListener* listener)
{
    Stop();
    std::lock_guard<std::mutex> guard(fHandleLock);
    SetListener(listener);
    Begin(delay, period, kValidateListenerStartLine);
}

void tWinTimer::Restart(uint32_t delay, uint32_t period)
{
    // A stopped timer is only reported; the restart still goes ahead with the stored target.
    QV_VALIDATE_TEXT_AT(IsRunning(), "fTimerHandle", kWinTimerSource, kValidateRunningLine);
    Stop();
    std::lock_guard<std::mutex> guard(fHandleLock);
    SetTiming(delay, period);
    const bool set = SetFirstCall(delay);
    QV_VALIDATE_TEXT_AT(set, "fTimerHandle", kWinTimerSource, kValidateRestartLine);
}

void tWinTimer::Stop()
{
    uint32_t handle = 0;
    {
        std::lock_guard<std::mutex> guard(fHandleLock);
        // Once the handle is 0, an event that arrives late fails the id check in OnEvent.
        handle = fTimerHandle.exchange(0);
    }
    // Outside the lock: a running callback of the timer may need it to end.
    if (handle != 0)
        Service().Kill(handle);
}

uint32_t tWinTimer::Elapsed()
{
    return fClock->GetTime() - fStartTime;
}

void tWinTimer::OnEvent(uint32_t timerId)
{
    {
        std::lock_guard<std::mutex> guard(fHandleLock);
        if (fTimerHandle.load() != timerId)
            return;  // stopped or set anew meanwhile
    }
    // Runs without the lock, since the target may call Stop or a start method on this timer, and
    // those take it.
    Fire();
    std::lock_guard<std::mutex> guard(fHandleLock);
    // The target may have stopped or restarted the timer.
    if (fTimerHandle.load() != timerId || fFired != 0)
        return;
    // Only the first event gets this far. With delay 20 and period 5 it kills the delay timer and
    // sets a repeating one; later events carry the new id, find fFired at 1 and return above,
    // which leaves the repeating timer running.
    Service().Kill(timerId);
    fFired = 1;
    fTimerHandle = 0;
    if (fPeriod != 0) {
        fTimerHandle = Service().Start(fPeriod, true, [this](uint32_t id) { OnEvent(id); });
        QV_VALIDATE_TEXT_AT(fTimerHandle.load() != 0, "winTimer->fTimerHandle", kWinTimerSource, kValidatePeriodLine);
    }
}
