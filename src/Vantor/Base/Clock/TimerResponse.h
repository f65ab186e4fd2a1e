#pragma once
// Callback interface of the clock part's timers. mRespond runs on the timer thread,
// not on the thread that added the timer.
#include <cstdint>

class tTimerResponse {
public:
    tTimerResponse() = default;
    tTimerResponse(const tTimerResponse&) = delete;
    tTimerResponse& operator=(const tTimerResponse&) = delete;

    // Called on every firing of the timer; the base does nothing.
    virtual void mRespond() {}
    virtual uint32_t mGetTimerId() const { return fTimerId; }
    virtual void mSetTimerId(uint32_t id) { fTimerId = id; }
    virtual ~tTimerResponse() = default;

private:
    uint32_t fTimerId = 0;
};
