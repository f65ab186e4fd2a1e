#pragma once
// A timer driven by the platform's timer service: the first call comes after the
// delay, later calls every period. Callbacks run on the service's thread, concurrently
// with everything else; the target must protect what it touches. Stopping or
// destroying the timer waits for a callback that is running on another thread.
#include "common/Timer/Clock.h"
#include "common/Timer/Timer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class tWinTimer : public tTimer {
public:
    tWinTimer();
    tWinTimer(uint32_t delay, uint32_t period, tTimerListener* listener);
    tWinTimer(uint32_t delay, uint32_t period, tFunction function, uint32_t userValue);
    tWinTimer(uint32_t delay, uint32_t period, tTimerCallback* callback, uint32_t userValue);
    ~tWinTimer() override;

    void StartCallback(uint32_t delay, uint32_t period, tTimerCallback* callback, uint32_t userValue) override;
    void StartFunction(uint32_t delay, uint32_t period, tFunction function, uint32_t userValue) override;
    void StartListener(uint32_t delay, uint32_t period, tTimerListener* listener) override;
    void Restart(uint32_t delay, uint32_t period) override;
    void Stop() override;
    uint32_t Elapsed() override;

    bool IsRunning() const { return fTimerHandle.load() != 0; }

private:
    // Under fHandleLock: sets the service timer for the first call; false without one.
    bool SetFirstCall(uint32_t delay);
    // Under fHandleLock, the target stored: timing, start time and the first call.
    void Begin(uint32_t delay, uint32_t period, int validateLine);
    void OnEvent(uint32_t timerId);

    std::atomic<uint32_t> fTimerHandle{0};
    std::unique_ptr<tWinClock> fClock;
    // Orders the handle changes of the service thread against Start, Restart and Stop.
    std::mutex fHandleLock;
};
