#pragma once
// The abstract timer: after a delay, and then every period, it calls back one of three
// kinds of target. A period of 0 makes it fire once. The timer owns none of them.
#include "common/Thread/Callback.h"

#include <cstdint>

class tTimer;

// Kind 1 target: an object told about the timer that fired.
class tTimerListener {
public:
    virtual ~tTimerListener() = default;
    virtual void OnTimer(tTimer* timer) = 0;
};

class tTimer {
public:
    enum tCallbackKind : uint32_t { kNoCallback = 0, kListener = 1, kFunction = 2, kCallbackObject = 3 };
    using tFunction = void (*)(tTimer* timer, uint32_t userValue);
    using tTimerCallback = tCallback<uint32_t>;

    tTimer() = default;
    virtual ~tTimer() = default;

    virtual void StartCallback(uint32_t delay, uint32_t period, tTimerCallback* callback, uint32_t userValue) = 0;
    virtual void StartFunction(uint32_t delay, uint32_t period, tFunction function, uint32_t userValue) = 0;
    virtual void StartListener(uint32_t delay, uint32_t period, tTimerListener* listener) = 0;
    // New delay and period, counted from now.
    virtual void Restart(uint32_t delay, uint32_t period) = 0;
    virtual void Stop() = 0;
    // Milliseconds since the last start.
    virtual uint32_t Elapsed() = 0;
    // Calls the stored target.
    virtual void Fire();

    uint32_t GetCallbackKind() const { return fCallbackKind; }
    uint32_t GetUserValue() const { return fUserValue; }
    uint32_t GetDelay() const { return fDelay; }
    uint32_t GetPeriod() const { return fPeriod; }
    bool HasFired() const { return fFired != 0; }

    tTimer(const tTimer&) = delete;
    tTimer& operator=(const tTimer&) = delete;

protected:
    void SetListener(tTimerListener* listener);
    void SetFunction(tFunction function, uint32_t userValue);
    void SetCallbackObject(tTimerCallback* callback, uint32_t userValue);
    // New delay and period; the timer waits for its delay again.
    void SetTiming(uint32_t delay, uint32_t period);

    uint32_t fCallbackKind = kNoCallback;
    tTimerListener* fListener = nullptr;
    tFunction fFunction = nullptr;
    tTimerCallback* fCallback = nullptr;
    uint32_t fUserValue = 0;
    uint32_t fStartTime = 0;
    uint8_t fFired = 0;
    uint32_t fDelay = 0;
    uint32_t fPeriod = 0;
};
