#pragma once
// The clock part: engine time as a double count of microseconds and up to 100
// periodic timers that call back a tTimerResponse on the timer thread.
#include "Vantor/Base/Clock/TimerResponse.h"
#include "Vantor/Base/Part/Part.h"

#include <cstdint>

class tClockPart : public tPart {
public:
    class TimerException {};

    static constexpr int kMaxTimers = 100;

    // Microseconds; never goes backwards. Safe from any thread.
    virtual double mGetTime() = 0;
    // firings 0 = without end. Throws TimerException when kMaxTimers run or the
    // system refuses the timer.
    virtual void mAddTimer(int32_t periodMicros, uint32_t firings, tTimerResponse* response) = 0;
    // Ends the timer of response; nothing happens when no timer has its id. Once it
    // returns, the response is not called again.
    virtual void mRemoveTimer(tTimerResponse* response) = 0;
    virtual void mAddTimerWithResolution(int32_t periodMicros, uint32_t firings, tTimerResponse* response,
                                         uint32_t resolutionMs) = 0;

    static tClockPart* Instance() { return mFindKind<tClockPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tClockPart>(fInstanceCache); }

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};
